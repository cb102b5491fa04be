#include "CommonCode/UpdateRenames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "CommonCode/DurableFiles.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/FileHold.h"
#include "platform/profile/Folders.h"
#include "platform/profile/Paths.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/vb/VbError.h"

namespace {

const QString kRecordName = QStringLiteral("KorimoUpdate.renames");
const QByteArray kFirstLine = "KorimoUpdate renames 1\n";
const QByteArray kChecksumTag = "sha256\t";
// A record names a data set's databases: far less than this.
constexpr qint64 kLargestRecord = 64 * 1024;
const char* const kLogs[] = {"-wal", "-journal", "-shm"};

[[noreturn]] void Unreadable(const QString& dataSetFolder, const QString& why) {
  vb::Raise(vb::kErrPathFileAccess,
            TranslateText(QStringLiteral("|0| cannot be read (|1|)"), {UpdateRenamesPath(dataSetFolder), why}));
}

// A name of the record: plain folder and file names below the data set's folder.
bool PlainRelative(const QString& path) {
  if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))) return false;
  for (const QString& part : path.split(QLatin1Char('/'))) {
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    for (const QChar c : part)
      if (c.unicode() < 0x20) return false;
  }
  return true;
}

// Whether the path's folder is the data set's folder or one below it, links followed.
bool FolderInside(const QString& root, const QString& path) {
  const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  return !folder.isEmpty() && (folder == root || folder.startsWith(root + QLatin1Char('/')));
}

bool IsLink(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The plain file at a path, not a link: its identity.
bool PlainFile(const QString& path, std::uint64_t* device = nullptr, std::uint64_t* inode = nullptr) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (device != nullptr) *device = static_cast<std::uint64_t>(st.st_dev);
  if (inode != nullptr) *inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

QString CanonicalFolder(const QString& dataSetFolder) {
  return QFileInfo(profile::NativePath(dataSetFolder)).canonicalFilePath();
}

// A path of the record as a native path in the folder; raises for one that leads elsewhere.
QString InFolder(const QString& dataSetFolder, const QString& root, const QString& relative) {
  if (!PlainRelative(relative)) Unreadable(dataSetFolder, QStringLiteral("a name outside the data set: ") + relative);
  const QString path = root + QLatin1Char('/') + relative;
  if (!FolderInside(root, path) || IsLink(path))
    Unreadable(dataSetFolder, QStringLiteral("a name outside the data set: ") + relative);
  return path;
}

QString Relative(const QString& root, const QString& path) {
  const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  if (folder.isEmpty() || (folder != root && !folder.startsWith(root + QLatin1Char('/'))))
    vb::Raise(vb::kErrPathFileAccess, path + QStringLiteral(" is not in the data set's folder"));
  const QString relative = QDir(root).relativeFilePath(folder + QLatin1Char('/') + QFileInfo(path).fileName());
  if (!PlainRelative(relative)) vb::Raise(vb::kErrPathFileAccess, path + QStringLiteral(" is not in the data set's folder"));
  return relative;
}

QByteArray Checksum(const QByteArray& body) {
  return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

// A log beside a file that holds changes: someone wrote to the file after the update stopped.
void CheckNoLoggedChanges(const QString& file) {
  for (const char* log : {"-wal", "-journal"})
    if (QFileInfo(file + QLatin1String(log)).size() > 0) dao::RaiseDao(dao::kErrFileInUse, QStringLiteral("DAO.DBEngine"), {file});
}

void RemoveLogs(const QString& file) {
  for (const char* log : kLogs) QFile::remove(file + QLatin1String(log));
}

enum class RenameState { Pending, Made, Lost };

struct Entry {
  QString copy;
  QString file;
  QString backup;
  std::uint64_t device;
  std::uint64_t inode;
};

RenameState StateOf(const Entry& e) {
  std::uint64_t device = 0, inode = 0;
  if (PlainFile(e.copy, &device, &inode) && device == e.device && inode == e.inode) return RenameState::Pending;
  if (PlainFile(e.file, &device, &inode) && device == e.device && inode == e.inode) return RenameState::Made;
  return RenameState::Lost;
}

void SyncFolders(const std::vector<Entry>& entries) {
  QSet<QString> folders;
  for (const Entry& e : entries) folders.insert(QFileInfo(e.file).absolutePath());
  for (const QString& folder : folders) SyncPath(folder);
}

std::vector<Entry> NativeEntries(const QString& dataSetFolder, const std::vector<UpdateRename>& renames) {
  const QString root = CanonicalFolder(dataSetFolder);
  std::vector<Entry> entries;
  for (const UpdateRename& r : renames) {
    const QString copy = InFolder(dataSetFolder, root, r.copy);
    const QString file = InFolder(dataSetFolder, root, r.file);
    if (QFileInfo(copy).absolutePath() != QFileInfo(file).absolutePath())
      Unreadable(dataSetFolder, QStringLiteral("a copy in another folder than its file: ") + r.copy);
    const QString backup = r.backup.isEmpty() ? QString() : InFolder(dataSetFolder, root, r.backup);
    entries.push_back({copy, file, backup, r.device, r.inode});
  }
  return entries;
}

void PutBack(const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    if (!e.backup.isEmpty() && !PlainFile(e.backup))
      vb::Raise(vb::kErrFileNotFound, e.backup + QStringLiteral(" is missing from the backup"));
    CheckNoLoggedChanges(e.file);
  }
  for (const Entry& e : entries) {
    if (e.backup.isEmpty()) {
      QFile::remove(e.file);
      RemoveLogs(e.file);
    } else {
      PutBackFromBackup(e.backup, e.file);
    }
    QFile::remove(e.copy);
    RemoveLogs(e.copy);
  }
}

// Another program holds the set, or has one of its files open.
bool HoldSet(const std::vector<Entry>& entries, std::vector<dao::FileHold>& holds) {
  try {
    for (const Entry& e : entries) {
      for (const QString& path : {e.file, e.copy})
        if (PlainFile(path)) holds.emplace_back(path);
    }
  } catch (const vb::VbError& error) {
    if (error.Number() != dao::kErrFileInUse) throw;
    holds.clear();
    return false;
  }
  return true;
}

QByteArray ReadRecordBytes(const QString& dataSetFolder, const QString& path) {
  if (IsLink(path) || !PlainFile(path)) Unreadable(dataSetFolder, QStringLiteral("not a plain file"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Unreadable(dataSetFolder, file.errorString());
  if (file.size() > kLargestRecord) Unreadable(dataSetFolder, QStringLiteral("too large"));
  return file.readAll();
}

std::vector<UpdateRename> ParseRecord(const QString& dataSetFolder, const QByteArray& bytes) {
  if (!bytes.startsWith(kFirstLine) || !bytes.endsWith('\n')) Unreadable(dataSetFolder, QStringLiteral("not whole"));
  const qsizetype last = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
  const QByteArray body = bytes.left(last);
  const QByteArray checksumLine = bytes.mid(last, bytes.size() - last - 1);
  if (!checksumLine.startsWith(kChecksumTag) || checksumLine.mid(kChecksumTag.size()) != Checksum(body))
    Unreadable(dataSetFolder, QStringLiteral("not whole"));
  std::vector<UpdateRename> renames;
  const QList<QByteArray> lines = body.mid(kFirstLine.size()).split('\n');
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    const QList<QByteArray> fields = lines[i].split('\t');
    bool deviceOk = false, inodeOk = false;
    if (fields.size() != 6 || fields[0] != "rename") Unreadable(dataSetFolder, QStringLiteral("not whole"));
    UpdateRename r;
    r.copy = QString::fromUtf8(fields[1]);
    r.file = QString::fromUtf8(fields[2]);
    r.backup = fields[3] == "-" ? QString() : QString::fromUtf8(fields[3]);
    r.device = fields[4].toULongLong(&deviceOk);
    r.inode = fields[5].toULongLong(&inodeOk);
    if (!deviceOk || !inodeOk) Unreadable(dataSetFolder, QStringLiteral("not whole"));
    renames.push_back(r);
  }
  return renames;
}

// The folders whose data sets a program may open: the data root, the folders of the configured
// data files and of the listed data sets. Read without the log lines of missing keys.
QStringList ConfiguredDataSetFolders() {
  const QString ini = GetIniPath();
  const auto value = [&ini](const char* section, const QString& key) {
    return profile::GetPrivateProfileString(QLatin1String(section), key, QString(), ini);
  };
  QStringList folders;
  const QString root = value("KORIMO", QStringLiteral("DataRoot"));
  folders << (root.isEmpty() ? profile::DataRootFolder() : profile::NativePath(root));
  for (const char* key : {"DataFileName", "WageFileName", "InternetFileName", "ImportWizardFileName", "ExportFileName",
                          "ModuleFileName"}) {
    const QString file = value("KORIMO", QLatin1String(key));
    if (!file.isEmpty()) folders << profile::NativePath(profile::FolderOf(file));
  }
  for (int n = 1; n < 32768; ++n) {
    const QString file = value("FileList", QStringLiteral("File%1").arg(n));
    if (file.isEmpty()) break;
    folders << profile::NativePath(profile::FolderOf(file));
  }
  QStringList unique;
  for (const QString& folder : folders) {
    const QString clean = QDir::cleanPath(folder);
    if (!folder.isEmpty() && !unique.contains(clean)) unique << clean;
  }
  return unique;
}

}  // namespace

QString UpdateRenamesPath(const QString& dataSetFolder) {
  return profile::JoinPath(profile::NativePath(dataSetFolder), kRecordName);
}

UpdateRename DescribeUpdateRename(const QString& dataSetFolder, const QString& copy, const QString& file,
                                  const QString& backup) {
  const QString root = CanonicalFolder(dataSetFolder);
  UpdateRename r;
  r.copy = Relative(root, copy);
  r.file = Relative(root, file);
  r.backup = backup.isEmpty() ? QString() : Relative(root, backup);
  if (!PlainFile(copy, &r.device, &r.inode)) vb::Raise(vb::kErrFileNotFound);
  return r;
}

void WriteUpdateRenames(const QString& dataSetFolder, const std::vector<UpdateRename>& renames) {
  QByteArray body = kFirstLine;
  for (const UpdateRename& r : renames) {
    body += "rename\t" + r.copy.toUtf8() + '\t' + r.file.toUtf8() + '\t' +
            (r.backup.isEmpty() ? QByteArray("-") : r.backup.toUtf8()) + '\t' + QByteArray::number(r.device) + '\t' +
            QByteArray::number(r.inode) + '\n';
  }
  const QByteArray text = body + kChecksumTag + Checksum(body) + '\n';
  const QString record = UpdateRenamesPath(dataSetFolder);
  const QString working = record + QStringLiteral(".new");
  QFile::remove(working);
  const int fd = ::open(QFile::encodeName(working).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) RaiseFileError(errno);
  try {
    WriteAll(fd, text.constData(), text.size());
    if (::fsync(fd) != 0) RaiseFileError(errno);
  } catch (...) {
    ::close(fd);
    QFile::remove(working);
    throw;
  }
  if (::close(fd) != 0) {
    const int error = errno;
    QFile::remove(working);
    RaiseFileError(error);
  }
  try {
    RenameFile(working, record);
  } catch (...) {
    QFile::remove(working);
    throw;
  }
  SyncPath(QFileInfo(record).absolutePath());
}

void RemoveUpdateRenames(const QString& dataSetFolder) {
  const QString record = UpdateRenamesPath(dataSetFolder);
  if (::unlink(QFile::encodeName(record).constData()) != 0 && errno != ENOENT) RaiseFileError(errno);
  SyncPath(QFileInfo(record).absolutePath());
}

std::vector<UpdateRename> ReadUpdateRenames(const QString& dataSetFolder) {
  return ParseRecord(dataSetFolder, ReadRecordBytes(dataSetFolder, UpdateRenamesPath(dataSetFolder)));
}

void PutBackFromBackup(const QString& backupCopy, const QString& file) {
  const QFileInfo target(file);
  const QString working = target.absoluteDir().filePath(QStringLiteral(".%1.restore").arg(target.fileName()));
  QFile::remove(working);
  try {
    CopyBytes(backupCopy, working);
    QFile::setPermissions(working, QFile::permissions(backupCopy));
    SyncPath(working);
    // A log of the run's file would be laid over the file put back.
    RemoveLogs(file);
    RenameFile(working, file);
  } catch (...) {
    QFile::remove(working);
    throw;
  }
}

UpdateRenamesResult FinishUpdateRenames(const QString& dataSetFolder) {
  const QString record = UpdateRenamesPath(dataSetFolder);
  if (!QFileInfo::exists(record) && !IsLink(record)) return UpdateRenamesResult::None;
  const QByteArray bytes = ReadRecordBytes(dataSetFolder, record);
  const std::vector<Entry> entries = NativeEntries(dataSetFolder, ParseRecord(dataSetFolder, bytes));
  std::vector<dao::FileHold> holds;
  if (!HoldSet(entries, holds)) return UpdateRenamesResult::InUse;
  // The update may have ended its renames meanwhile, or begun a record of its own.
  if (!QFileInfo::exists(record)) return UpdateRenamesResult::None;
  if (ReadRecordBytes(dataSetFolder, record) != bytes) return UpdateRenamesResult::InUse;

  // The renames are made in the record's order: made ones first, then those still to make.
  bool whole = true;
  bool pendingSeen = false;
  for (const Entry& e : entries) {
    const RenameState state = StateOf(e);
    if (state == RenameState::Lost || (state == RenameState::Made && pendingSeen)) whole = false;
    if (state == RenameState::Pending) pendingSeen = true;
  }
  UpdateRenamesResult result = UpdateRenamesResult::Finished;
  if (whole) {
    for (const Entry& e : entries)
      if (StateOf(e) == RenameState::Pending) CheckNoLoggedChanges(e.file);
    for (const Entry& e : entries) {
      if (StateOf(e) != RenameState::Pending) continue;
      SyncPath(e.copy);
      RenameFile(e.copy, e.file);
      for (const char* log : kLogs) QFile::remove(e.file + QLatin1String(log));
    }
  } else {
    PutBack(entries);
    result = UpdateRenamesResult::PutBack;
  }
  SyncFolders(entries);
  RemoveUpdateRenames(dataSetFolder);
  return result;
}

void PutBackUpdateRenames(const QString& dataSetFolder) {
  const std::vector<Entry> entries = NativeEntries(dataSetFolder, ReadUpdateRenames(dataSetFolder));
  PutBack(entries);
  SyncFolders(entries);
  RemoveUpdateRenames(dataSetFolder);
}

void FinishInterruptedUpdates(const std::function<void(const QString&, const std::exception&)>& notFinished) {
  for (const QString& folder : ConfiguredDataSetFolders()) {
    try {
      FinishUpdateRenames(folder);
    } catch (const std::exception& e) {
      notFinished(folder, e);
    }
  }
}
