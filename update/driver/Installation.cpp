// Installation from the common folder's skeleton files, and the checks around it.
//
// Divisions, in order:
//   helpers ............ sizes, working files, a file's version, the user told of a file left as it is
//   templates .......... CommonFilePath, TemplateFault (a template that is not the template)
//   installation ....... InstallFromSkeleton, IsOlderThanSkeleton, LacksVersionTable, EnsureMapFiles
//   disk and backup .... CheckEnoughDiskSpace, BackupFile, GetFreeSpace, GetFileLength
#include "update/driver/Installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include "CommonCode/KRAPIUtils.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/FileUse.h"
#include "platform/profile/Owners.h"
#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"
#include "update/driver/DataSetBackup.h"
#include "update/driver/FileOps.h"
#include "update/driver/IniFileNames.h"
#include "update/driver/StartUp.h"
#include "update/driver/UpdateSequence.h"

namespace update {

namespace {

constexpr double kMegabyte = 1000000.0;

bool FileExists(const QString& path) { return profile::IsOrdinaryFile(profile::NativePath(path)); }

// Megabytes rounded to the nearest whole number, within 32 bits.
std::int32_t Megabytes(double bytes) {
  const double mb = std::nearbyint(bytes / kMegabyte);
  return mb >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                        : static_cast<std::int32_t>(mb);
}

// The working name a new file is written under before it takes the target's name.
QString InstallPath(const QString& target) { return profile::InsertBeforeExtension(target, QStringLiteral("Install")); }

void RemoveWithLogs(const QString& path) {
  for (const char* side : {"", "-wal", "-shm", "-journal"}) DiscardFile(path + QLatin1String(side));
}

// What a file's Version table says.
struct FileVersion {
  enum State { CannotOpen, NoTable, NoRow, Found } state = CannotOpen;
  double version = 0;
  std::int32_t number = 0;  // why it could not be opened
  QString description;
};

FileVersion ReadVersion(const QString& path) {
  FileVersion result;
  dao::Database db;
  dao::ScopedClose closing(db);
  try {
    db = dao::DBEngine().OpenDatabase(profile::NativePath(path));
    bool hasTable = false;
    const dao::TableDefs tables = db.TableDefs();
    for (int i = 0; i < tables.Count() && !hasTable; ++i)
      hasTable = tables.Item(i).Name().compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0;
    result.state = hasTable ? FileVersion::NoRow : FileVersion::NoTable;
  } catch (const vb::VbError& e) {
    result.number = e.Number();
    result.description = e.Description();
    return result;
  }
  if (result.state == FileVersion::NoRow) {
    dao::Recordset rs;
    dao::ScopedClose closingRows(rs);
    try {
      rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW Version.Version FROM Version;"), dao::dbOpenSnapshot);
      if (!rs.EOF_() && !rs[0].Value().IsNull()) {
        result.version = vb::CDbl(rs[0].Value());
        result.state = FileVersion::Found;
      }
    } catch (const vb::VbError&) {
      // A Version table without a numeric Version field is none.
      result.state = FileVersion::NoTable;
    }
  }
  return result;
}

// The box for a data-set file that cannot be opened; the file stays and the data set ends.
[[noreturn]] void LeaveAsIs(UpdateSession& session, const QString& path, const FileVersion& version) {
  TellLeftAsIs(session, path, version.number, version.description);
  throw DataSetLeftAsIs(path.toStdString());
}

// "Please send your data to Tarvan for updating".
void SendForUpdating() {
  MsgBoxStub(TranslateText(QStringLiteral("Please send your data to |0| for updating"), {QStringLiteral("Tarvan")}),
             vbOKOnly, GetFirmName(), QStringLiteral("A Problem has Occurred"), QString(), kMsgStyleInformation, false);
}

// Files of a folder whose names match the pattern without regard to letter case, by name.
QStringList FilesMatching(const QString& folder, const QString& pattern) {
  const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
  QStringList names;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
    if (wildcard.match(name).hasMatch()) names << name;
  return names;
}

// Whether the running user may make the backup's file in its folder (map\ under the backup
// folder, or the backup folder itself) and replace an earlier one there: the folder, or where it
// would be made, is his to write.
bool MayWriteBackup(const QString& backupFolder, const QString& folder) {
  for (const QString& each : {folder, backupFolder, QFileInfo(backupFolder).absolutePath()}) {
    if (QFileInfo(each).isDir()) return ::access(QFile::encodeName(each).constData(), W_OK | X_OK) == 0;
  }
  return false;
}

}  // namespace

void TellLeftAsIs(UpdateSession& session, const QString& path, std::int32_t number, const QString& description) {
  session.DataSetToldCause = TranslateText(QStringLiteral("|0| could not be opened"), {profile::FileNameOf(path)});
  MsgBoxStub(TranslateText(QStringLiteral("|0| could not be opened (|1|). It has been left as it is, and this data set "
                                          "has not been brought up to date."),
                           {path, description}),
             vbOKOnly, GetFirmName() + QStringLiteral(" Error"), QStringLiteral("An Error has Occurred"),
             QStringLiteral("Error ") + QString::number(number), kMsgStyleInformation, false);
}

QString CommonFilePath(const QString& fileName) {
  return profile::NativeSpelling(GetCommonFolder() + QLatin1Char('\\') + fileName);
}

QString TemplateFault(const QString& templatePath, const QStringList& tables) {
  QStringList lacking;
  try {
    dao::Database db = dao::DBEngine().OpenDatabase(templatePath, false, true);
    QSet<QString> held;
    const dao::TableDefs defs = db.TableDefs();
    for (int i = 0; i < defs.Count(); ++i) held.insert(defs.Item(i).Name().toUpper());
    db.Close();
    for (const QString& table : tables)
      if (!held.contains(table.toUpper())) lacking << table;
  } catch (const vb::VbError& e) {
    return TranslateText(QStringLiteral("|0| could not be opened (|1|)"), {templatePath, e.Description()});
  }
  if (lacking.isEmpty()) return QString();
  constexpr qsizetype kNamed = 5;
  QString named = QStringList(lacking.mid(0, kNamed)).join(QStringLiteral(", "));
  if (lacking.size() > kNamed)
    named += TranslateText(QStringLiteral(" and |0| more"), {QString::number(lacking.size() - kNamed)});
  return TranslateText(lacking.size() == 1 ? QStringLiteral("|0| is not the template it should be: it lacks the table |1|")
                                           : QStringLiteral("|0| is not the template it should be: it lacks the tables |1|"),
                       {templatePath, named});
}

bool InstallFromSkeleton(UpdateSession& session, const QString& DataSetFolder, const QString& fileName,
                         const QString& IniKey, const QString& skeletonName) {
  bool result = false;
  QString step;
  QString work;
  try {
    const QString skeleton = skeletonName.isEmpty() ? fileName : skeletonName;
    const QString source = CommonFilePath(skeleton);
    const QString target = InDataSet(DataSetFolder, fileName);
    if (!FileExists(source)) {
      MsgBoxStub(TranslateText(QStringLiteral("|0| not found"), {source}), vbOKOnly, GetFirmName(),
                 QStringLiteral("File Missing"), skeleton + QStringLiteral(" missing"), kMsgStyleInformation, false);
      return false;
    }
    step = QStringLiteral("CheckEnoughDiskSpace");
    if (!CheckEnoughDiskSpace(session, target, DataSetFolder)) return false;

    const QString nativeTarget = profile::NativePath(target);
    work = InstallPath(nativeTarget);
    step = QStringLiteral("FileCopy: ") + target + QStringLiteral(" to ") + source;
    // A working copy an interrupted run left is no part of the data set.
    RemoveWithLogs(work);
    FaultPoint(session, QStringLiteral("copy ") + QFileInfo(work).fileName());
    profile::CopyPlainFile(profile::NativePath(source), work,
                           {profile::LastLink::FollowOwn, profile::CopyAccess::Private});
    // A skeleton that is no database installs nothing.
    {
      dao::Database db = dao::DBEngine().OpenDatabase(work);
      db.TableDefs().Count();
      db.Close();
    }
    if (CheckIniFileName(IniKey, target)) {
      step = QStringLiteral("Checking language in ") + target;
      result = session.Steps.CheckLanguage(session, work);
    }
    if (profile::IsOrdinaryFile(nativeTarget)) {
      // The new file is read and written by whoever did the old one.
      KeepAccessOfFile(session, nativeTarget, work);
      step = QStringLiteral("CheckEnoughDiskSpace");
      BackupFile(session, fileName, target);
    }
    step = QStringLiteral("FileCopy: ") + target + QStringLiteral(" to ") + source;
    ReplaceDataFile(session, work, nativeTarget);
    return result;
  } catch (const std::exception& e) {
    if (!work.isEmpty()) RemoveWithLogs(work);
    const vb::VbError error = vb::ToVbError(e);
    LogError(error.Description(), error.Source(), step, QString(), 0, false);
    return false;
  }
}

bool IsOlderThanSkeleton(UpdateSession& session, const QString& DataSetFolder, const QString& fileName) {
  const QString target = InDataSet(DataSetFolder, fileName);
  const FileVersion mine = ReadVersion(target);
  if (mine.state == FileVersion::CannotOpen) LeaveAsIs(session, target, mine);
  const QString skeleton = CommonFilePath(fileName);
  const FileVersion theirs = ReadVersion(skeleton);
  if (theirs.state == FileVersion::CannotOpen) {
    LogError(TranslateText(QStringLiteral("|0| could not be opened (|1|), so |2| has not been replaced."),
                           {skeleton, theirs.description, target}),
             QString(), QStringLiteral("IsOlderThanSkeleton"));
    throw DataSetLeftAsIs(skeleton.toStdString());
  }
  if (mine.state == FileVersion::NoTable || theirs.state == FileVersion::NoTable) return true;
  if (mine.state == FileVersion::Found && theirs.state == FileVersion::Found) return mine.version < theirs.version;
  return false;
}

bool LacksVersionTable(UpdateSession& session, const QString& DataSetFolder, const QString& fileName) {
  const QString target = InDataSet(DataSetFolder, fileName);
  const FileVersion version = ReadVersion(target);
  if (version.state == FileVersion::CannotOpen) LeaveAsIs(session, target, version);
  return version.state == FileVersion::NoTable;
}

bool UpdateExportDB(UpdateSession& session, const QString& DataSetFolder, const QString& fileName,
                    const QString& IniKey, const QString& Action, const QString& FilePath) {
  if (!FileExists(InDataSet(DataSetFolder, fileName))) {
    ShowStatus(session, Action, fileName);
    return InstallFromSkeleton(session, DataSetFolder, fileName, IniKey, QString());
  }
  bool result = CheckIniFileName(IniKey, FilePath);
  if (result && IsOlderThanSkeleton(session, DataSetFolder, fileName)) {
    ShowStatus(session, Action, fileName);
    result = InstallFromSkeleton(session, DataSetFolder, fileName, IniKey, QString());
  }
  return result;
}

namespace {

// A file marked read-only: no write permission for anyone. A picture the running user merely
// may not write (the administrator's, in the program folder he installed) is not marked so.
bool MarkedReadOnly(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

void EnsureMapFiles(UpdateSession& session, const QString& DataSetFolder) {
  const QString source = profile::NativePath(GetProgramDirectory() + QStringLiteral("\\") +
                                             QStringLiteral("Templates") + QStringLiteral("\\map\\"));
  const QString target = profile::NativePath(DataSetFolder + QStringLiteral("\\map\\"));
  try {
    if (!QFileInfo(source).isDir()) vb::Raise(vb::kErrPathNotFound);
    for (const QString& name : FilesMatching(source, QStringLiteral("*.bmp"))) {
      const QString from = QDir(source).filePath(name);
      // A hidden or read-only picture is not listed, as the old lookup skipped them.
      if (name.startsWith(QLatin1Char('.')) || MarkedReadOnly(from)) continue;
      if (!QFileInfo(target).isDir()) vb::Raise(vb::kErrPathNotFound);
      CopyReplacing(session, from, QDir(target).filePath(name));
    }
  } catch (const std::exception& e) {
    const vb::VbError error = vb::ToVbError(e);
    LogError(error.Description(), error.Source(), QStringLiteral(" EnsureMapFiles"), QString(), 0, false);
    return;
  }
  for (const QString& name : FilesMatching(source, QStringLiteral("*.vsr"))) {
    if (name.startsWith(QLatin1Char('.'))) continue;
    try {
      CopyReplacing(session, QDir(source).filePath(name), QDir(target).filePath(name));
    } catch (const std::exception&) {
      // The map module's own file; the pictures matter more.
    }
    break;
  }
}

bool CheckEnoughDiskSpace(UpdateSession& session, const QString& FilePath, const QString& DataSetFolder) {
  try {
    const std::int32_t free = session.FreeSpace(DataSetFolder);
    const std::int32_t size = session.FileLength(FilePath);
    if (free > size) return true;
    const std::int32_t answer = MsgBoxStub(
        TranslateText(QStringLiteral("There does not appear to be enough disk space (|0|) to update |1|.\r\n\r\n"
                                     "Do you want ignore this problem?  "),
                      {vb::Format(vb::Variant(free), QStringLiteral("#,###")), FilePath}),
        vbYesNo, GetFirmName(), QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion, false);
    if (answer == vbYes) return true;
  } catch (const std::exception& e) {
    const vb::VbError error = vb::ToVbError(e);
    if (error.Number() == vb::kErrOverflow || error.Number() == vb::kErrFileNotFound) return true;
    const std::int32_t answer = MsgBoxStub(
        QStringLiteral("Description - ") + error.Description() + QStringLiteral("(") + QString::number(error.Number()) +
            QStringLiteral(") was generated in CheckEnoughDiskSpace\r\n\r\n") +
            TranslateText(QStringLiteral("Error |0| while checking disk space before updating |1|.\r\n\r\n"
                                         "Do you want ignore this problem?  "),
                          {error.Description(), FilePath}),
        vbYesNo, GetFirmName() + QStringLiteral(" Error"), QStringLiteral("An Error has Occurred"),
        QStringLiteral("Error ") + QString::number(error.Number()), kMsgStyleInformation, false);
    if (answer == vbYes) return true;
  }
  SendForUpdating();
  return false;
}

void BackupFile(UpdateSession& session, const QString& fileName, const QString& FilePath) {
  const QString backup = profile::NativeSpelling(GetProgramDirectory() + QStringLiteral("\\backup\\") + fileName);
  try {
    const QString native = profile::NativePath(backup);
    const QString folder = QFileInfo(native).absolutePath();
    // The backup folder, and a folder the name brings along (map\), one level each.
    const QString root = profile::NativePath(GetProgramDirectory() + QStringLiteral("\\backup"));
    // Where the running user may not write here (programs an administrator installed, a user
    // updating his own set), the set's backup of this run keeps the earlier copy: made before
    // anything of the set changed, it holds the file as the run found it.
    if (!MayWriteBackup(root, folder) && !session.RunBackup.isEmpty() &&
        WhyBackupLacks(session.RunBackup, session.RunDataSet, FilePath).isEmpty()) {
      return;
    }
    for (const QString& each : {root, folder}) {
      profile::MakeFolder(each, 0777, profile::MadeFor::FolderOwner);
    }
    // The new backup is whole before it takes the place of the earlier one.
    const QString working = QDir(folder).filePath(QStringLiteral(".%1.backup").arg(QFileInfo(native).fileName()));
    RemoveWithLogs(working);
    try {
      FaultPoint(session, QStringLiteral("backup ") + QFileInfo(native).fileName());
      // The copy keeps the file's owner, group and permissions (CopyIntoBackup).
      CopyIntoBackup(profile::NativePath(FilePath), working);
      SyncPath(working);
      FaultPoint(session, QStringLiteral("rename ") + QFileInfo(working).fileName());
      RenameFile(working, native);
      SyncPath(folder);
    } catch (...) {
      RemoveWithLogs(working);
      throw;
    }
  } catch (const std::exception& e) {
    const vb::VbError error = vb::ToVbError(e);
    throw vb::VbError(error.Number(), error.Description() + QStringLiteral(" backing up ") + backup, error.Source());
  }
}

std::int32_t GetFreeSpace(const QString& folder) {
  struct statvfs fs {};
  if (folder.isEmpty() || ::statvfs(QFile::encodeName(profile::NativePath(folder)).constData(), &fs) != 0) return 0;
  return Megabytes(static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize));
}

std::int32_t GetFileLength(const QString& FilePath) {
  const QString native = profile::NativePath(FilePath);
  QFile file(native);
  if (!file.open(QIODevice::ReadOnly) || dao::IsFileInUse(native)) return -1;
  const std::int32_t size = Megabytes(static_cast<double>(file.size()));
  return size == 0 ? -1 : size;
}

}  // namespace update
