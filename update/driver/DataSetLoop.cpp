/*
 * Runs the update over each data set named in the configuration file's [FileList] section, or over
 * the data root alone, and gathers each set's outcome into the session. UpdateAllDataSets clears
 * the session's problem fields, then passes each listed folder to UpdateOne. UpdateOne calls
 * UpdateDataSet and records the result through NoteDataSetResult and ReportedReasons.
 * SummariseResults then shows one box, and a Yes to its re-run question turns off StopOnConflict
 * and repeats the whole pass. UpdateOne reads DataSetDone, ConflictStopped and DataSetToldCause
 * right after UpdateDataSet returns.
 */
#include "update/driver/DataSetLoop.h"

#include "update/driver/UpdateSequence.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/profile/Paths.h"

namespace update {

namespace {

// Only this many distinct reports reach the summary; any beyond are counted, not shown.
constexpr qsizetype kReportsShown = 3;

// What was reported while a data set was updated, each text once, the first few.
QString ReportedReasons(const QStringList& reports) {
  // Trimmed texts are kept once each, in first-seen order. For example, reports "A", " A ", "B",
  // "C", "D" give A, B, C, D, so the result is "A B C (1 more in the error log)".
  QStringList distinct;
  for (const QString& report : reports) {
    const QString text = report.trimmed();
    if (!text.isEmpty() && !distinct.contains(text)) distinct << text;
  }
  QString reasons = QStringList(distinct.mid(0, kReportsShown)).join(QLatin1Char(' '));
  if (distinct.size() > kReportsShown) {
    reasons += TranslateText(QStringLiteral(" (|0| more in the error log)"),
                             {QString::number(distinct.size() - kReportsShown)});
  }
  return reasons;
}

// One data set through its update, with its result noted. A data set whose end a box has told
// is not told again by the summary.
void UpdateOne(UpdateSession& session, const QString& folder, std::int16_t listIndex) {
  // Cleared before the call so only what UpdateDataSet sets for this set counts; a set it does not
  // mark done is counted as failed.
  session.DataSetDone = false;
  session.ConflictStopped = false;
  UpdateDataSet(session, folder, listIndex);
  if (!session.DataSetDone) session.FailedDataSet = true;
  // A set whose cause a box already gave is passed on as done, so it stays out of ProblemList and
  // its reasons stay out of ProblemReasons.
  const bool told = !session.DataSetToldCause.isEmpty();
  NoteDataSetResult(session.ProblemList, session.DataSetDone || told, folder, session.FixableProblem,
                    session.ConflictStopped);
  if (!session.DataSetDone && !told) {
    const QString reasons = ReportedReasons(session.DataSetReports);
    if (!reasons.isEmpty()) session.ProblemReasons.emplace_back(folder, reasons);
  }
}

}  // namespace

void UpdateAllDataSets(UpdateSession& session) {
  do {
    session.ProblemList.clear();
    session.ProblemReasons.clear();
    session.FixableProblem = false;
    // A re-run that deleted the conflicting rows tells the run's end afresh.
    session.FailedDataSet = false;
    // Numbering starts at File1; the first index with no usable entry ends the list, so a gap
    // hides later entries.
    std::int16_t n = 1;
    QString folder = session.CurrentOnly ? QString() : NextListedDataSet(n);
    if (!folder.isEmpty()) {
      while (!folder.isEmpty()) {
        UpdateOne(session, folder, n);
        // n is 16-bit, so stopping at INT16_MAX keeps ++n from overflowing.
        if (n == INT16_MAX) break;
        ++n;
        folder = NextListedDataSet(n);
      }
    } else {
      // The data root is updated under list index 0.
      UpdateOne(session, GetDataRoot(), 0);
    }
  } while (SummariseResults(session));
}

QString GetListedFile(std::int16_t ListIndex) {
  return ReadIni(QStringLiteral("FileList"), QStringLiteral("File") + QString::number(ListIndex), GetIniPath());
}

QString NextListedDataSet(std::int16_t ListIndex) {
  const QString value = GetListedFile(ListIndex);
  if (value.isEmpty()) return QString();
  if (!profile::IsOrdinaryFile(profile::NativePath(value))) return QString();
  return FolderOfPath(value);
}

QString FolderOfPath(const QString& path) { return profile::FolderOf(path); }

QString FixPathSeparators(QString& path) {
  path.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return path;
}

QString FileNameOnly(QString& path) {
  FixPathSeparators(path);
  return profile::FileNameOf(path);
}

void NoteDataSetResult(QString& ProblemList, bool done, const QString& DataSetFolder, bool& FixableProblem,
                       bool conflictStopped) {
  if (!done) {
    if (!ProblemList.isEmpty()) ProblemList += QStringLiteral(", ");
    ProblemList += DataSetFolder;
  }
  if (conflictStopped) FixableProblem = true;
}

bool SummariseResults(UpdateSession& session) {
  // No box when no set was left out of the done ones.
  if (session.ProblemList.isEmpty()) return false;
  QString prompt = TranslateText(QStringLiteral("Problem refreshing databases in |0|."), {session.ProblemList});
  // What went wrong, as the error log has it; by data set when there are several.
  const bool several = session.ProblemReasons.size() > 1 ||
                       (session.ProblemReasons.size() == 1 && session.ProblemReasons[0].first != session.ProblemList);
  for (const auto& [folder, reasons] : session.ProblemReasons)
    prompt += QStringLiteral("\r\n\r\n") + (several ? folder + QStringLiteral(": ") : QString()) + reasons;
  if (!session.FixableProblem) {
    MsgBoxStub(prompt, vbOKOnly, GetFirmName(), QStringLiteral("Update Problem"), QString(), kMsgStyleInformation,
               false);
    return false;
  }
  prompt += QStringLiteral("\r\n\r\nDo you want to run the program again and discard the information in the problem "
                           "tables");
  if (MsgBoxStub(prompt, vbYesNo, GetFirmName(), QStringLiteral("Update Problem"), QString(), kMsgStyleQuestion,
                 false) != vbYes) {
    return false;
  }
  // The next pass discards conflicting rows instead of stopping on them; true makes
  // UpdateAllDataSets loop again.
  session.StopOnConflict = false;
  return true;
}

}  // namespace update
