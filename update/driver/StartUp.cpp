/*
 * Turns the command line into one of four runs: the status window over the listed data sets (or
 * only the current one), the language refresh, one data set under a comma switch's settings, or
 * the help box. Main resets the session's run flags before it chooses. The comma path runs
 * SetLanguageSwitch, then UpdateDataSet, then RestoreLanguageSettings, so the switch's overrides
 * last for that one data set only. ShowStatus writes to the session's status window and does
 * nothing while there is none.
 */
#include "update/driver/StartUp.h"

#include "update/driver/DataSetLoop.h"
#include "update/driver/UpdateSequence.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/profile/Paths.h"
#include "platform/suite/Components.h"
#include "platform/suite/Pictures.h"
#include "platform/vb/Conversions.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace update {

QString SwitchHelpText() {
  const QString crlf = QStringLiteral("\r\n");
  // TranslateText fills |1| with the program directory and |0| with the data root, so the example
  // shows this installation's own folders.
  return QStringLiteral("Valid switches are:- ") + crlf + crlf +
         QStringLiteral("ALL to run language queries on the current dataset.") + crlf + crlf +
         QStringLiteral("CURRENT to just update the current set of data") + crlf + crlf +
         QStringLiteral("LanguagePhone,datapath,newmdbPath to run update on a particular data set") + crlf +
         TranslateText(QStringLiteral("eg EN64,|1|,|0| to update data on |1| to English(NZ) from files on |0|"),
                       {GetProgramDirectory(), GetDataRoot()});
}

std::optional<int> Main(UpdateSession& session, const QString& command) {
  try {
    QCoreApplication::setApplicationName(kAppTitle);
    session.EditionCode = suite::InstalledEdition();
    session.CurrentOnly = false;
    session.SwitchRun = false;
    session.StopOnConflict = false;
    const QString upper = command.toUpper();
    // The switches are compared upper-cased, so "current" and "Current" also pick the status
    // window. Only the spelled-out switch sets CurrentOnly.
    if (command.isEmpty() || upper == QLatin1String("CURRENT")) {
      session.CurrentOnly = !command.isEmpty();
      session.StopOnConflict = FixDataEnabled();
      ShowMainWindow(session);
      return std::nullopt;
    }
    if (upper == QLatin1String("ALL")) {
      // An empty folder is passed, and the exit status is 0 whatever the refresh does.
      session.Steps.RefreshLanguage(session, QString());
      return 0;
    }
    // Any comma at all selects a single-data-set run; the text before the first comma is the
    // language and country part.
    if (command.contains(QLatin1Char(','))) {
      // The program folder the switch names, where the update's skeleton files and backups are
      // (an empty one leaves the program directory in its usual place).
      QString programFolder;
      const QString datapath = SetLanguageSwitch(session, command, programFolder);
      // Stays 1 unless UpdateDataSet marks the data set as done, so both missing-folder cases exit
      // with 1.
      int status = 1;
      if (!QFileInfo::exists(profile::NativePath(datapath))) {
        MsgBoxStub(TranslateText(QStringLiteral("The data folder |0| was not found, so nothing has been updated."),
                                 {profile::NativeSpelling(datapath)}),
                   vbOKOnly, GetFirmName(), QStringLiteral("A Problem has Occurred"), QString(), kMsgStyleInformation,
                   false);
      } else if (!programFolder.isEmpty() && !QFileInfo(profile::NativePath(programFolder)).isDir()) {
        // A run by a switch may have no one to answer a box: the log and the standard error tell.
        const QString text = TranslateText(QStringLiteral("The program folder |0| was not found, so nothing has been "
                                                          "updated."),
                                           {profile::NativeSpelling(programFolder)});
        LogError(text, QString(), QStringLiteral(" Main "));
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
      } else {
        session.SwitchRun = true;
        session.DataSetDone = false;
        UpdateDataSet(session, datapath, 0);
        if (session.DataSetDone) status = 0;
      }
      // Runs on every branch, including both missing-folder cases, because SetLanguageSwitch has
      // already put the overrides in force.
      RestoreLanguageSettings(session);
      return status;
    }
    suite::MsgBox(SwitchHelpText(), suite::kButtonsOk + suite::kIconInformation, kAppTitle);
    return 0;
  } catch (const std::exception& e) {
    // A run by a switch may have no one to answer a box: its exit status tells.
    if (session.StatusWindow != nullptr) {
      ReportError(e, QStringLiteral(" Main "));
    } else {
      LogError(e, QStringLiteral(" Main "));
    }
  }
  // The switch's values go with the failed run.
  session.SwitchSettings.reset();
  // After an exception, a run with a status window returns nullopt and lives on in it; otherwise
  // it exits with 1.
  if (session.StatusWindow != nullptr) return std::nullopt;
  return 1;
}

void ShowMainWindow(UpdateSession& session) {
  // Cleared before the window is shown, so ShowStatus writes nothing until the session holds a
  // window again.
  session.StatusWindow = nullptr;
  session.Windows().ShowStatusWindow(session, [&session] { UpdateAllDataSets(session); });
}

void ShowStatus(UpdateSession& session, const QString& Action, const QString& Subject) {
  if (session.StatusWindow == nullptr) return;
  // |0| takes Subject and |1| takes Action, so ShowStatus(s, "Adding", "Wage32.mdb") shows "Adding
  // Wage32.mdb".
  session.StatusWindow->SetAction(TranslateText(QStringLiteral("|1| |0|"), {Subject, Action}));
  session.StatusWindow->Repaint();
}

bool FixDataEnabled() {
  try {
    // A read that throws counts as enabled, and so does any value other than "Y" or "y".
    return ReadIni(QStringLiteral("DEBUG"), QStringLiteral("FixData"), GetIniPath()).toUpper() != QLatin1String("Y");
  } catch (...) {
    return true;
  }
}

QString SetLanguageSwitch(UpdateSession& session, const QString& switchText, QString& programFolder) {
  session.SavedCountry = GetCountryCode();
  session.SavedLanguage = GetLanguage();
  session.SavedProgramDirectory = GetProgramDirectory();
  session.SwitchSettings.reset();
  SettingOverrides& settings = session.SwitchSettings.emplace();

  // For "EN64,C:\Data\,C:\Prog": p1 is 4, languagePhone is "EN64", p2 is 13, datapath is
  // "C:\Data\", and programFolder is "C:\Prog". Main calls this only for text that contains a
  // comma, so p1 is never negative.
  const qsizetype p1 = switchText.indexOf(QLatin1Char(','));
  const QString languagePhone = switchText.left(p1);
  const qsizetype p2 = switchText.indexOf(QLatin1Char(','), p1 + 1);
  QString datapath;
  programFolder.clear();
  if (p2 >= 0) {
    datapath = switchText.mid(p1 + 1, p2 - p1 - 1);
    programFolder = switchText.mid(p2 + 1);
    settings.Set(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), programFolder);
  } else {
    datapath = switchText.mid(p1 + 1);
  }

  const QString letters = languagePhone.left(2).toUpper();
  // Letters other than ES, EN or PT keep the saved language, and Language is overridden only when
  // the chosen one differs from it.
  QString language = session.SavedLanguage;
  if (letters == QLatin1String("ES")) language = QStringLiteral("Spanish");
  if (letters == QLatin1String("EN")) language = QStringLiteral("English");
  if (letters == QLatin1String("PT")) language = QStringLiteral("Portuguese");

  const vb::Variant phone(languagePhone.mid(2));
  // In "EN64" the digits "64" become Country 64; a non-numeric rest such as "ENx" leaves the
  // country as it is.
  if (vb::IsNumeric(phone)) {
    settings.Set(QStringLiteral("WINDOWS"), QStringLiteral("Country"), QString::number(vb::CLng(phone)));
  }
  if (language != session.SavedLanguage) settings.Set(QStringLiteral("WINDOWS"), QStringLiteral("Language"), language);
  // The data set's paths are built from it and written into the configuration.
  return WithoutTrailingSeparator(datapath);
}

void RestoreLanguageSettings(UpdateSession& session) { session.SwitchSettings.reset(); }

}  // namespace update
