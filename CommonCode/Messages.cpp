#include "CommonCode/Messages.h"
#include "CommonCode/DataSetOwner.h"
#include "CommonCode/ErrorBox.h"
#include "CommonCode/UpdateAtWork.h"
#include "CommonCode/UpdateRenames.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/DaoErrors.h"
#include "platform/forms/Runtime.h"
#include "platform/profile/Paths.h"
#include "platform/profile/WriteRefused.h"
#include "platform/suite/Components.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <exception>
#include <new>
#include <vector>

namespace {

// The answer of a message box that could not be shown: the choice that changes nothing.
std::int32_t DeclinedAnswer(std::int32_t buttons) {
  switch (buttons) {
    case vbYesNo:
      return vbNo;
    case vbOKCancel:
    case vbYesNoCancel:
      return vbCancel;
    default:
      return vbOK;
  }
}

// The number of the exception being handled by the enclosing catch block (0 outside one, or for
// an exception that is not a runtime error).
int HandledErrorNumber() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return 0;
  try {
    std::rethrow_exception(current);
  } catch (const vb::VbError& e) {
    return e.Number();
  } catch (const std::bad_alloc&) {
    return vb::kErrOutOfMemory;
  } catch (...) {
    return 0;
  }
}

// The code the error reports carry unless the program passes its callers' codes.
constexpr int kReportSeverity = 3;
bool reportCodeFromCaller = false;

// A data set an interrupted update left that the start could not set right, as its box tells it:
// one whose choice is the user's, or one whose renames failed now.
QString UpdateNotCompletedText(const QString& folder, const std::exception& error) {
  const QString text = dynamic_cast<const UpdateRenamesChoiceNeeded*>(&error) != nullptr
                           ? QStringLiteral(
                                 "The last update of |0| was stopped while it renamed the data set's "
                                 "files, and it could not be completed now (|1|).")
                           : QStringLiteral(
                                 "The last update of |0| was stopped before it finished, and it could "
                                 "not be completed now (|1|).");
  return TranslateText(text, {folder, vb::ToVbError(error).Description()});
}

// Tells in one box each data set the update program is at work on (`updating`), each an
// interrupted update left in a set of another user's (`othersSets`, each told whole) and each
// that the start could not set right (`told`), and what to do; where a record of renames stands
// (`opened` false), that nothing was opened.
void TellUpdatesNotCompleted(const QStringList& updating, const QStringList& told, const QStringList& othersSets,
                             bool choiceNeeded, bool opened) {
  const QString crlf = QStringLiteral("\r\n");
  QStringList paragraphs;
  for (const QString& folder : updating) paragraphs << UpdateAtWorkText(folder);
  QString heading = QStringLiteral("Update in Progress");
  if (!othersSets.isEmpty()) {
    heading = QStringLiteral("A Problem has Occurred");
    paragraphs << othersSets;
    if (told.isEmpty())
      paragraphs << QStringLiteral(
          "Nothing has been opened, so that nothing is written to a data set that is partly "
          "updated.");
  }
  if (!told.isEmpty()) {
    heading = QStringLiteral("A Problem has Occurred");
    QString last;
    if (!opened)
      last =
          QStringLiteral("Nothing has been opened, so that nothing is written to a data set that is partly updated. ");
    last += choiceNeeded ? QStringLiteral(
                               "Start the update program: it asks whether to finish that update or to put back the "
                               "backup that update made, where that backup can give the data set back as it was.")
                         : QStringLiteral("Start the update program again once the cause is mended: it finishes that "
                                          "update.");
    paragraphs << told << last;
  }
  MsgBoxStub(paragraphs.join(crlf + crlf), vbOKOnly, GetFirmName(), heading, QString(), kMsgStyleInformation, false);
}

// A failure whose cause is the update program at work on a data set is no fault: it is told as
// the state it is, in the box a program's start tells it in, with no error number. False for any
// other failure.
bool ToldAsUpdateAtWork(int number, const QString& description) {
  const QString text = UpdateAtWorkIn(number, description);
  if (text.isEmpty()) return false;
  MsgBoxStub(text, vbOKOnly, GetFirmName(), QStringLiteral("Update in Progress"), QString(), kMsgStyleInformation,
             false);
  return true;
}

// A path the settings named anew since the program's start (NotTheStartedDataSet) is no fault of
// the act that asked for it: told in its own plain box, as the start tells a set it refuses.
bool ToldAsNotTheStartedDataSet(int number, const QString& description, bool flag) {
  const QString text = NotTheStartedDataSetIn(number, description);
  if (text.isEmpty()) return false;
  MsgBoxStub(text, vbOKOnly, GetFirmName(), QStringLiteral("A Problem has Occurred"), QString(), kMsgStyleInformation,
             flag);
  return true;
}

}  // namespace

std::int32_t MsgBoxStub(const QString& prompt, std::int32_t buttons, const QString& title, const QString& heading,
                        const QString& detail, std::int32_t style, bool flag) {
  try {
    const auto box = suite::CreateMessageBox();
    if (!box) return DeclinedAnswer(buttons);
    // The user knows the files, not the copies a program works on.
    return box->Show(profile::WithFileNames(prompt), buttons, title, heading,
                     EscapeAmpersands(profile::WithFileNames(detail)), style, 0, flag);
  } catch (...) {
    return DeclinedAnswer(buttons);
  }
}

QString InputBx(const QString& prompt, const QString& title, const QString& defaultText, std::int32_t x,
                std::int32_t y, const QString& helpFile, std::int32_t context, std::int32_t maxLength, bool modeFlag,
                const QString& text, bool flag) {
  try {
    const auto box = suite::CreateInputBox();
    if (!box) return QString();
    if (maxLength != 0) return box->ShowLimited(prompt, title, defaultText, x, y, helpFile, context, maxLength, text, flag);
    if (modeFlag) return box->ShowSecond(prompt, title, defaultText, x, y, helpFile, context, text, flag);
    return box->ShowPlain(prompt, title, defaultText, x, y, helpFile, context, text, flag);
  } catch (...) {
    return QString();
  }
}

namespace {

void SendReport(const QString& description, int number, const QString& source, const QString& procedure,
                const QString& extra, std::int32_t code, bool flag) {
  try {
    const auto log = suite::CreateErrorLog();
    if (!log) return;
    log->Report(profile::WithFileNames(description), number,
                profile::WithFileNames(source + QLatin1Char(' ') + procedure), profile::WithFileNames(extra),
                ProgramSource(), reportCodeFromCaller ? code : kReportSeverity, flag);
  } catch (...) {
    // Reporting runs inside an error handler already; a failing log must not add a second error.
  }
}

// Whether a failure is told for the first time in the user's action: a loop that reports the
// same failure again and again shows it once; the next action shows it again.
bool FirstTimeInAction(int number, const QString& description) {
  static std::uint64_t action = 0;
  static QSet<QString> told;
  if (forms::CurrentUserAction() != action) {
    action = forms::CurrentUserAction();
    told.clear();
  }
  const QString failure = QString::number(number) + QLatin1Char('\n') + description;
  if (told.contains(failure)) return false;
  told.insert(failure);  // before the box: its own event loop may report the same failure again
  return true;
}

// A runtime error is reported under its own source, any other exception under the program's.
QString SourceOf(const std::exception& error, const vb::VbError& asRuntimeError) {
  return dynamic_cast<const vb::VbError*>(&error) != nullptr ? asRuntimeError.Source() : ProgramSource();
}

// The user actions in which the callers holding a CallerTellsFailures took it, innermost last.
// A window the user works in meanwhile (a dialog the caller opened) begins actions of its own,
// whose failures are shown.
std::vector<std::uint64_t>& CallersTelling() {
  static std::vector<std::uint64_t> actions;
  return actions;
}

bool CallerTells() { return !CallersTelling().empty() && CallersTelling().back() == forms::CurrentUserAction(); }

void SendAndShow(const QString& description, int number, const QString& source, const QString& procedure,
                 const QString& extra, std::int32_t code, bool flag) {
  // The update program at work is nothing to log.
  if (UpdateAtWorkIn(number, description).isEmpty())
    SendReport(description, number, source, procedure, extra, code, flag);
  if (!CallerTells() && FirstTimeInAction(number, description)) ShowErrorBox(number, description, procedure.trimmed());
}

}  // namespace

void ReportError(const QString& description, const QString& source, const QString& procedure, const QString& extra,
                 std::int32_t code, bool flag) {
  SendAndShow(description, HandledErrorNumber(), source, procedure, extra, code, flag);
}

void ReportError(const std::exception& error, const QString& procedure, const QString& extra, bool flag) {
  const vb::VbError e = vb::ToVbError(error);
  SendAndShow(e.Description(), e.Number(), SourceOf(error, e), procedure, extra, 0, flag);
}

CallerTellsFailures::CallerTellsFailures() { CallersTelling().push_back(forms::CurrentUserAction()); }
CallerTellsFailures::~CallerTellsFailures() { CallersTelling().pop_back(); }

void LogError(const QString& description, const QString& source, const QString& procedure, const QString& extra,
              std::int32_t code, bool flag) {
  SendReport(description, HandledErrorNumber(), source, procedure, extra, code, flag);
}

void LogError(const std::exception& error, const QString& procedure, const QString& extra, bool flag) {
  const vb::VbError e = vb::ToVbError(error);
  SendReport(e.Description(), e.Number(), SourceOf(error, e), procedure, extra, 0, flag);
}

QString ProgramSource() {
  if (QCoreApplication::instance()) {
    const QString name = QCoreApplication::applicationName();
    if (!name.isEmpty()) return name;
  }
  return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), -1);
}

void SetReportCodeFromCaller(bool value) { reportCodeFromCaller = value; }

void ShowErrorBox(std::int32_t number, const QString& description, const QString& place, bool flag) {
  if (ToldAsUpdateAtWork(number, description) || ToldAsNotTheStartedDataSet(number, description, flag)) return;
  MsgBoxStub(QStringLiteral("Description - ") + description + QStringLiteral("(%1) was generated in ").arg(number) +
                 place,
             vbOKOnly, GetFirmName() + QStringLiteral(" Error"), QStringLiteral("An Error has Occurred"),
             QStringLiteral("Error %1").arg(number), kMsgStyleInformation, flag);
}

void ShowErrorMessage(std::int32_t number, const QString& description) {
  if (ToldAsUpdateAtWork(number, description) || ToldAsNotTheStartedDataSet(number, description, false)) return;
  MsgBoxStub(description, vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"),
             QStringLiteral("Error %1").arg(number), kMsgStyleInformation, false);
}

namespace {

bool NoWriteBits(const QFileInfo& info) {
  return (info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) == 0;
}

// The file, or the folder it would be made in, is read-only for this user or by its permissions.
bool ReadOnlyPlace(const QString& path) {
  const QFileInfo file(path);
  if (file.exists()) return profile::IsReadOnlyFile(path) || !file.isWritable() || NoWriteBits(file);
  const QFileInfo folder(file.absolutePath());
  return folder.isDir() && (!folder.isWritable() || NoWriteBits(folder));
}

}  // namespace

namespace {

// The folders whose settings were told as not saved: once for the folder, the settings and the
// error log beside them fail together.
QSet<QString>& ToldFolders() {
  static QSet<QString> told;
  return told;
}

}  // namespace

void TellSettingsNotSaved(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  if (ToldFolders().contains(folder) || !ReadOnlyPlace(path)) return;
  ToldFolders().insert(folder);  // before the box: reading the title may log again
  MsgBoxStub(QStringLiteral("Settings cannot be saved: ") + path +
                 QStringLiteral(" cannot be written.\r\n\r\nChanges to settings and lines of the error log are lost "
                                "until it can be written."),
             vbOKOnly, GetFirmName(), QStringLiteral("Settings Not Saved"), QString(), kMsgStyleInformation, true);
}

void TellSettingsRefused(const QString& path, const QString& why) {
  const QString folder = QFileInfo(path).absolutePath();
  if (ToldFolders().contains(folder)) return;
  ToldFolders().insert(folder);
  MsgBoxStub(QStringLiteral("Settings cannot be saved. ") + why, vbOKOnly, GetFirmName(),
             QStringLiteral("Settings Not Saved"), QString(), kMsgStyleInformation, true);
}

namespace {

// A folder another user owns that the administrator's program would work in (DataSetOwner.h) is
// told in one box and on standard error, and the program opens and writes nothing: no error log,
// and no caption read from a settings file of his (the firm's name there gives way to its default).
bool RefusedFolderOfAnotherUser(const FolderOfAnotherUser& other) {
  if (other.folder.isEmpty()) return false;
  const QString text = StartInFolderOfAnotherUserText(other);
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  MsgBoxStub(text, vbOKOnly, other.commonFolder ? QStringLiteral("Korimo") : GetFirmName(),
             QStringLiteral("A Problem has Occurred"), QString(), kMsgStyleInformation, false);
  return true;
}

}  // namespace

bool StartProgram(const QString& programName, InterruptedUpdates interrupted) {
  if (!programName.isEmpty()) QCoreApplication::setApplicationName(programName);
  profile::SetWriteRefusedHandler(TellSettingsNotSaved);
  forms::SetUnhandledErrorHandler([](const vb::VbError& error, const QString& event) { ReportError(error, event); });
  forms::SetHelpRequestHandler([](const QString& helpFile, int contextId) {
    if (contextId == 0) {
      ShowHelpContents(helpFile);
    } else {
      ShowHelpContext(helpFile, contextId);
    }
  });
  // Run by the administrator, no program works in a common folder another user owns: the settings
  // file that names the data sets is read only once that folder is known to be the administrator's.
  if (RefusedFolderOfAnotherUser(CommonFolderOfAnotherUser())) return false;
  // An update stopped while its copies took their files' names leaves a set that is whole again
  // only once the renames are finished or undone: before any database is opened. While its
  // record stands the set is partly updated, and what a program wrote to it could be lost by the
  // update's finishing or putting back: no program but the update opens anything then.
  // A file of a data set the update program is at work on is told as that wherever it is met.
  TellFilesTheUpdateHolds();
  QStringList updating;
  QStringList told;
  bool choiceNeeded = false;
  bool partlyUpdated = false;
  QStringList othersSets;
  FinishInterruptedUpdates([&](const QString& folder, const std::exception& error) {
    // A set of another user's, left for his own update program: told as that, its record stands.
    if (dynamic_cast<const DataSetOfAnotherUser*>(&error) != nullptr) {
      LogError(error, QStringLiteral("FinishInterruptedUpdates"), folder);
      othersSets << vb::ToVbError(error).Description();
      partlyUpdated = true;
      return;
    }
    // The update program at work on the set (in its last renames, or asking about an earlier
    // update's) is no stopped update: the set is whole once it has finished.
    if (UpdateIsAtWork(folder)) {
      updating << folder;
      return;
    }
    // A set held while its record stood whose record has gone since was made whole meanwhile (the
    // update program, or another program's start, finished it just then).
    if (vb::ToVbError(error).Number() == dao::kErrFileInUse && !QFileInfo::exists(UpdateRenamesPath(folder))) return;
    LogError(error, QStringLiteral("FinishInterruptedUpdates"), folder);
    told << UpdateNotCompletedText(folder, error);
    choiceNeeded = choiceNeeded || dynamic_cast<const UpdateRenamesChoiceNeeded*>(&error) != nullptr;
    partlyUpdated = partlyUpdated || QFileInfo::exists(UpdateRenamesPath(folder));
  });
  // The update program tells each data set it cannot finish when it updates it.
  if (interrupted == InterruptedUpdates::Logged) return true;
  if (!told.isEmpty() || !updating.isEmpty() || !othersSets.isEmpty()) {
    TellUpdatesNotCompleted(updating, told, othersSets, choiceNeeded, !partlyUpdated);
    if (partlyUpdated || !updating.isEmpty()) return false;
  }
  // Nor in a current data set another user owns (one his stopped update left is told above, as
  // that). The update program looks at the owner of each data set it updates, and goes on with
  // the others.
  return !RefusedFolderOfAnotherUser(CurrentDataSetOfAnotherUser());
}

void ShowInvalidExecution(const QString& programName) {
  const QString firm = GetFirmName();
  const QString prompt = QStringLiteral("This Application is designed to run from inside ") + firm +
                         QStringLiteral("\r\n\r\nPlease select the correct menu option from inside ") + firm +
                         QStringLiteral(" to launch ") + programName + QLatin1Char('.');
  MsgBoxStub(prompt, vbOKOnly, firm, QStringLiteral("Invalid Execution"),
             QStringLiteral("Unable to Start ") + programName, kMsgStyleInformation, false);
}
