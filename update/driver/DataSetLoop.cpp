#include "update/driver/DataSetLoop.h"

#include "update/driver/UpdateSequence.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/profile/Paths.h"

namespace update {

namespace {

// One data set through its update, with its result noted.
void UpdateOne(UpdateSession& session, const QString& folder, std::int16_t listIndex) {
  session.DataSetDone = false;
  session.ConflictStopped = false;
  UpdateDataSet(session, folder, listIndex);
  NoteDataSetResult(session.ProblemList, session.DataSetDone, folder, session.FixableProblem,
                    session.ConflictStopped);
}

}  // namespace

void UpdateAllDataSets(UpdateSession& session) {
  do {
    session.ProblemList.clear();
    session.FixableProblem = false;
    std::int16_t n = 1;
    QString folder = session.CurrentOnly ? QString() : NextListedDataSet(n);
    if (!folder.isEmpty()) {
      while (!folder.isEmpty()) {
        UpdateOne(session, folder, n);
        if (n == INT16_MAX) break;
        ++n;
        folder = NextListedDataSet(n);
      }
    } else {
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
  if (session.ProblemList.isEmpty()) return false;
  QString prompt = TranslateText(QStringLiteral("Problem refreshing databases in |0|."), {session.ProblemList});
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
  session.StopOnConflict = false;
  return true;
}

}  // namespace update
