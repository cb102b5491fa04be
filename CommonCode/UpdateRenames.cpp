#include "CommonCode/UpdateRenames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "CommonCode/DataSetOwner.h"
#include "CommonCode/DurableFiles.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/FileHold.h"
#include "platform/profile/Folders.h"
#include "platform/profile/Owners.h"
#include "platform/profile/Paths.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

namespace {

const QString kRecordName = QStringLiteral("KorimoUpdate.renames");
const QByteArray kFirstLine = "KorimoUpdate renames 3\n";
const QByteArray kBackupTag = "backup\t";
const QByteArray kChecksumTag = "sha256\t";
// A record names a data set's databases: far less than this.
constexpr qint64 kLargestRecord = 64 * 1024;
const char* const kLogs[] = {"-wal", "-journal", "-shm"};
constexpr qsizetype kExtensionLength = 4;
const QString kDescribedFolderTag = QStringLiteral("Data set: ");
const QByteArray kNotedCopyTag = "Copy: ";
const QByteArray kNotesChecksumTag = "Checksum: ";
// A backup's DataSet.txt notes a data set's databases: far less than this.
constexpr qint64 kLargestDescription = 64 * 1024;

QString UnreadableText(const QString& dataSetFolder, const QString& why) {
  return TranslateText(QStringLiteral("|0| cannot be read (|1|)"), {UpdateRenamesPath(dataSetFolder), why});
}

[[noreturn]] void Unreadable(const QString& dataSetFolder, const QString& why) {
  vb::Raise(vb::kErrPathFileAccess, UnreadableText(dataSetFolder, why));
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

bool IsLink(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Why a path is no name of the data set whose folder is `root` although it lies below it: a link
// on its way that this program may not follow, or a link in place of the file it names (unless
// `folder` says the path names a folder), "" when there is none. A folder of the set the user
// keeps behind his own link to his own folder (a bigger disk for the backups or the map) is the
// set's, as every file act reaches it.
QString LinkOnTheWay(const QString& root, const QString& path, bool folder = false) {
  QString link;
  profile::InsideWithoutLink(root, path, &link);
  if (link.isEmpty()) return QString();
  const bool last = QDir::cleanPath(link) == QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if ((folder || !last) && profile::RefusedLinkToFolder(link).isEmpty())
    return last ? QString() : LinkOnTheWay(link, path, folder);
  return LinkInSetText(path, link);
}

// Whether the path's folder is there, the data set's folder or one below it, with no link on its
// way but those the set may keep (LinkOnTheWay).
bool FolderInside(const QString& root, const QString& path) {
  const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
  if (folder == root) return true;
  return folder.startsWith(root + QLatin1Char('/')) && QFileInfo(folder).isDir() &&
         LinkOnTheWay(root, folder, true).isEmpty();
}

// A plain file's identity on the disk.
struct Identity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;
};

// The plain file at a path, not a link: its identity.
bool PlainFile(const QString& path, Identity* identity = nullptr) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (identity != nullptr) {
    identity->device = static_cast<std::uint64_t>(st.st_dev);
    identity->inode = static_cast<std::uint64_t>(st.st_ino);
    identity->size = static_cast<std::int64_t>(st.st_size);
    identity->modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return true;
}

// Whether anything is at the path (a link included).
bool Present(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString CanonicalFolder(const QString& dataSetFolder) {
  return QFileInfo(profile::NativePath(dataSetFolder)).canonicalFilePath();
}

// A path of the record as a native path in the folder; raises for one that leads elsewhere.
QString InFolder(const QString& dataSetFolder, const QString& root, const QString& relative) {
  if (!PlainRelative(relative)) Unreadable(dataSetFolder, QStringLiteral("a name outside the data set: ") + relative);
  const QString path = root + QLatin1Char('/') + relative;
  const QString linked = LinkOnTheWay(root, path);
  if (!linked.isEmpty()) Unreadable(dataSetFolder, linked);
  if (!FolderInside(root, path) || IsLink(path))
    Unreadable(dataSetFolder, QStringLiteral("a name outside the data set: ") + relative);
  return path;
}

// A backup's path of the record: as InFolder, or in a folder that is gone (a backup removed since,
// which is no backup to put back).
QString BackupInFolder(const QString& dataSetFolder, const QString& root, const QString& relative) {
  if (!PlainRelative(relative)) Unreadable(dataSetFolder, QStringLiteral("a name outside the data set: ") + relative);
  const QString path = root + QLatin1Char('/') + relative;
  if (!Present(QFileInfo(path).absolutePath())) return path;
  return InFolder(dataSetFolder, root, relative);
}

// `path`, a name in the data set whose folder is `given` (`root` as the kernel names it), relative
// to that folder: as the kernel names the path's folder, or, for a folder of the set kept behind a
// link the user may follow, as the set names it.
QString Relative(const QString& root, const QString& given, const QString& path) {
  const QString linked = LinkOnTheWay(root, QFileInfo(path).absolutePath(), true);
  if (!linked.isEmpty()) vb::Raise(vb::kErrPathFileAccess, linked);
  QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  const QString set = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
  const QString named = QDir::cleanPath(QFileInfo(path).absolutePath());
  if (!folder.isEmpty() && folder != root && !folder.startsWith(root + QLatin1Char('/')) &&
      named.startsWith(set + QLatin1Char('/')) && LinkOnTheWay(set, named, true).isEmpty())
    folder = root + named.mid(set.size());
  if (folder.isEmpty() || (folder != root && !folder.startsWith(root + QLatin1Char('/'))))
    vb::Raise(vb::kErrPathFileAccess, path + QStringLiteral(" is not in the data set's folder"));
  const QString relative = QDir(root).relativeFilePath(folder + QLatin1Char('/') + QFileInfo(path).fileName());
  if (!PlainRelative(relative)) vb::Raise(vb::kErrPathFileAccess, path + QStringLiteral(" is not in the data set's folder"));
  return relative;
}

QByteArray Checksum(const QByteArray& body) {
  return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

// The BLAKE2b-256 of a file's bytes (hex, as `b2sum -l 256` shows it); "" when it cannot be read.
// A backup checksums every database it holds: BLAKE2b proves a copy whole as surely as SHA-256 and
// costs a fraction of its time.
QByteArray FileChecksum(const QString& path) {
  profile::OpenFile open;
  try {
    open = profile::OpenFileToRead(path);
  } catch (const vb::VbError&) {
    return QByteArray();
  }
  QFile file;
  if (!file.open(open.Fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return QByteArray();
  QCryptographicHash hash(QCryptographicHash::Blake2b_256);
  if (!hash.addData(&file)) return QByteArray();
  return hash.result().toHex();
}

bool HasLoggedChanges(const QString& file) {
  for (const char* log : {"-wal", "-journal"})
    if (QFileInfo(file + QLatin1String(log)).size() > 0) return true;
  return false;
}

// A log beside a file that holds changes: someone wrote to the file after the update stopped.
void CheckNoLoggedChanges(const QString& file) {
  if (HasLoggedChanges(file)) dao::RaiseDao(dao::kErrFileInUse, QStringLiteral("DAO.DBEngine"), {file});
}

void RemoveLogs(const QString& file) {
  for (const char* log : kLogs) DiscardFile(file + QLatin1String(log));
}

// Pending: the copy still to take the file's name, the file as the record found it. Made: the
// file has taken its copy. Untouched: the copy is gone but the file is as the record found it
// (its rename never acted). Lost: the file is neither (changed since, or not the record's).
enum class RenameState { Pending, Made, Untouched, Lost };

struct Entry {
  QString copy;
  QString file;
  QString backup;
  UpdateRename recorded;
};

bool FileAsRecorded(const Entry& e) {
  Identity now;
  if (!PlainFile(e.file, &now)) return !e.recorded.fileExists && !Present(e.file);
  return e.recorded.fileExists && now.device == e.recorded.fileDevice && now.inode == e.recorded.fileInode &&
         now.size == e.recorded.fileSize && now.modified == e.recorded.fileModified;
}

bool HasCopyIdentity(const QString& path, const UpdateRename& r) {
  Identity now;
  return PlainFile(path, &now) && now.device == r.device && now.inode == r.inode;
}

RenameState StateOf(const Entry& e) {
  const bool asRecorded = FileAsRecorded(e);
  if (HasCopyIdentity(e.copy, e.recorded) && asRecorded) return RenameState::Pending;
  if (HasCopyIdentity(e.file, e.recorded) && !Present(e.copy)) return RenameState::Made;
  if (asRecorded && !HasCopyIdentity(e.copy, e.recorded)) return RenameState::Untouched;
  return RenameState::Lost;
}

void SyncFolders(const QStringList& files) {
  QSet<QString> folders;
  for (const QString& file : files) folders.insert(QFileInfo(file).absolutePath());
  for (const QString& folder : folders) SyncPath(folder);
}

QStringList FilesOf(const std::vector<Entry>& entries) {
  QStringList files;
  for (const Entry& e : entries) files << e.file;
  return files;
}

// A record as read: the backup it names (relative, "" for none) and its renames.
struct Record {
  QString backup;
  std::vector<UpdateRename> renames;
};

std::vector<Entry> NativeEntries(const QString& dataSetFolder, const Record& record) {
  const QString root = CanonicalFolder(dataSetFolder);
  if (!record.backup.isEmpty()) BackupInFolder(dataSetFolder, root, record.backup);
  std::vector<Entry> entries;
  QSet<QString> files;
  for (const UpdateRename& r : record.renames) {
    const QString copy = InFolder(dataSetFolder, root, r.copy);
    const QString file = InFolder(dataSetFolder, root, r.file);
    // A copy renamed onto another file than its own would give that file another database.
    if (!IsOwnCopy(copy, file)) Unreadable(dataSetFolder, QStringLiteral("a copy named for another file: ") + r.copy);
    if (files.contains(file)) Unreadable(dataSetFolder, QStringLiteral("a file named twice: ") + r.file);
    files.insert(file);
    // Every file's copy lies at its place in the backup the record names.
    if (!r.backup.isEmpty() && (record.backup.isEmpty() || r.backup != record.backup + QLatin1Char('/') + r.file))
      Unreadable(dataSetFolder, QStringLiteral("a copy outside the record's backup: ") + r.backup);
    const QString backup = r.backup.isEmpty() ? QString() : BackupInFolder(dataSetFolder, root, r.backup);
    entries.push_back({copy, file, backup, r});
  }
  return entries;
}

QString NoBackupText() { return TranslateText(QStringLiteral("no backup made by that update is left"), {}); }

// Whether what a backup holds may be the data set's own by its owner (read on its descriptor): the
// data set folder's owner's (what the administrator's run makes there is), the running user's or
// the administrator's. Anything another user made in the backups' folder is no backup of the set.
bool OwnedForTheSet(uid_t owner, const QString& dataSetFolder) {
  if (owner == 0 || owner == ::geteuid()) return true;
  struct stat set {};
  try {
    const profile::OpenFile folder = profile::OpenFolder(profile::NativePath(dataSetFolder));
    if (::fstat(folder.Fd(), &set) != 0) return false;
  } catch (const vb::VbError&) {
    return false;
  }
  return owner == set.st_uid;
}

// The access a backup noted of a file, as the status KeepAccess gives.
struct stat RecordedAccess(const BackupCopyNote& note) {
  struct stat st {};
  st.st_mode = S_IFREG | static_cast<mode_t>(note.fileMode & 07777);
  st.st_uid = static_cast<uid_t>(note.fileOwner);
  st.st_gid = static_cast<gid_t>(note.fileGroup);
  return st;
}

// Holds a backup folder by its identity for the put-back that reads it (profile::HeldFolder): an
// exchange of it, or of a folder on its way, is refused at the next act there, by its name. A
// folder already held elsewhere that its name no longer leads to raises FolderExchanged; one that
// cannot be held (a link the acts do not follow, gone) is left for the notes' read to refuse.
void HoldBackup(const QString& backupFolder, std::optional<profile::HeldFolder>& held) {
  held.reset();
  try {
    held.emplace(backupFolder);
  } catch (const profile::FolderExchanged&) {
    throw;
  } catch (const vb::VbError&) {
    held.reset();
  }
}

// The run's backup the record names, and why it cannot give back the set as before the run ("" when
// it can): it must be there and whole, be the run's (each file the record found noted with the
// identity the record found, and no file the run made noted), and hold each file whose copy has
// taken its name as it was made.
QString WhyNoPutBack(const QString& dataSetFolder, const QString& backupFolder, const std::vector<Entry>& entries,
                     std::vector<BackupCopyNote>& notes, std::optional<profile::HeldFolder>& held) {
  bool needed = false;
  for (const Entry& e : entries) needed = needed || (StateOf(e) == RenameState::Made && e.recorded.fileExists);
  if (!needed) return QString();
  if (backupFolder.isEmpty() || !QFileInfo(backupFolder).isDir()) return NoBackupText();
  // Held from its notes' read to the last copy put back.
  HoldBackup(backupFolder, held);
  if (!ReadBackupNotes(backupFolder, dataSetFolder, notes)) {
    return TranslateText(QStringLiteral("|0| is damaged or names another data set"),
                         {backupFolder + QLatin1Char('/') + kBackupDescriptionFile});
  }
  for (const Entry& e : entries) {
    const BackupCopyNote* note = NoteOf(notes, e.recorded.file);
    const bool same = note != nullptr && note->fileDevice == e.recorded.fileDevice &&
                      note->fileInode == e.recorded.fileInode && note->fileSize == e.recorded.fileSize &&
                      note->fileModified == e.recorded.fileModified;
    if (e.recorded.fileExists ? !same : note != nullptr)
      return TranslateText(QStringLiteral("|0| is not the backup of that update"), {backupFolder});
  }
  for (const Entry& e : entries) {
    if (StateOf(e) != RenameState::Made || !e.recorded.fileExists) continue;
    const QString why = WhyCopyNotWhole(e.backup, *NoteOf(notes, e.recorded.file));
    if (!why.isEmpty()) return why;
  }
  return QString();
}

// Puts the set back as before the run (WhyNoPutBack has found the backup whole): each file that
// took its copy gets its backup again (a file the run made goes), the others are as they were;
// the copies go.
void PutBack(const std::vector<Entry>& entries, const std::vector<BackupCopyNote>& notes) {
  for (const Entry& e : entries) CheckNoLoggedChanges(e.file);
  for (const Entry& e : entries) {
    if (StateOf(e) == RenameState::Made) {
      if (!e.recorded.fileExists) {
        NamingTheFile(TranslateText(QStringLiteral("removing |0|, which that update made"), {e.file}),
                      [&] { RemoveFile(e.file); });
      } else {
        PutBackFromBackup(e.backup, e.file, *NoteOf(notes, e.recorded.file));
      }
    }
    RemoveLogs(e.file);
    DiscardFile(e.copy);
    RemoveLogs(e.copy);
  }
}

// The copies still to take their files' names take them (a file whose copy is gone stays as it
// is).
void FinishPending(const std::vector<Entry>& entries) {
  for (const Entry& e : entries)
    if (StateOf(e) == RenameState::Pending) CheckNoLoggedChanges(e.file);
  for (const Entry& e : entries) {
    if (StateOf(e) != RenameState::Pending) continue;
    NamingTheFile(TranslateText(QStringLiteral("putting the updated copy of |0| in its place"), {e.file}), [&] {
      SyncPath(e.copy);
      RenameFile(e.copy, e.file);
    });
    RemoveLogs(e.file);
  }
}

// Holds each of the paths that is a plain file; false (nothing held) when another program holds
// one or has it open.
bool HoldFiles(const QStringList& paths, std::vector<dao::FileHold>& holds) {
  try {
    for (const QString& path : paths)
      if (PlainFile(path)) holds.emplace_back(path);
  } catch (const vb::VbError& error) {
    if (error.Number() != dao::kErrFileInUse) throw;
    holds.clear();
    return false;
  }
  return true;
}

bool HoldSet(const std::vector<Entry>& entries, std::vector<dao::FileHold>& holds) {
  QStringList paths;
  for (const Entry& e : entries) paths << e.file << e.copy;
  return HoldFiles(paths, holds);
}

QByteArray ReadSmallFile(const QString& path, qint64 largest, QString* why, struct stat* status = nullptr) {
  if (IsLink(path) || !PlainFile(path)) {
    *why = QStringLiteral("not a plain file");
    return QByteArray();
  }
  profile::OpenFile open;
  try {
    open = profile::OpenFileToRead(path);
  } catch (const vb::VbError& e) {
    *why = e.Description();
    return QByteArray();
  }
  if (status != nullptr && ::fstat(open.Fd(), status) != 0) {
    *why = QString::fromLocal8Bit(std::strerror(errno));
    return QByteArray();
  }
  QFile file;
  if (!file.open(open.Fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    *why = file.errorString();
    return QByteArray();
  }
  if (file.size() > largest) {
    *why = QStringLiteral("too large");
    return QByteArray();
  }
  return file.readAll();
}

QByteArray ReadRecordBytes(const QString& dataSetFolder, const QString& path) {
  QString why;
  const QByteArray bytes = ReadSmallFile(path, kLargestRecord, &why);
  if (!why.isEmpty()) Unreadable(dataSetFolder, why);
  return bytes;
}

QByteArray Field(bool present, std::uint64_t value) { return present ? QByteArray::number(value) : QByteArray("-"); }
QByteArray Field(bool present, std::int64_t value) {
  return present ? QByteArray::number(static_cast<qlonglong>(value)) : QByteArray("-");
}

// The backup folder the renames' backup copies lie in ("" when none has one): each at its file's
// place in one backup.
QString BackupOfRenames(const std::vector<UpdateRename>& renames) {
  QString backup;
  for (const UpdateRename& r : renames) {
    if (r.backup.isEmpty()) continue;
    if (!r.backup.endsWith(QLatin1Char('/') + r.file)) vb::Raise(vb::kErrInvalidProcedureCall);
    const QString folder = r.backup.left(r.backup.size() - r.file.size() - 1);
    if (!backup.isEmpty() && folder != backup) vb::Raise(vb::kErrInvalidProcedureCall);
    backup = folder;
  }
  return backup;
}

Record ParseRecord(const QString& dataSetFolder, const QByteArray& bytes) {
  if (!bytes.startsWith(kFirstLine) || !bytes.endsWith('\n')) Unreadable(dataSetFolder, QStringLiteral("not whole"));
  const qsizetype last = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
  const QByteArray body = bytes.left(last);
  const QByteArray checksumLine = bytes.mid(last, bytes.size() - last - 1);
  if (!checksumLine.startsWith(kChecksumTag) || checksumLine.mid(kChecksumTag.size()) != Checksum(body))
    Unreadable(dataSetFolder, QStringLiteral("not whole"));
  Record record;
  const QList<QByteArray> lines = body.mid(kFirstLine.size()).split('\n');
  if (lines.isEmpty() || !lines[0].startsWith(kBackupTag)) Unreadable(dataSetFolder, QStringLiteral("not whole"));
  const QByteArray backup = lines[0].mid(kBackupTag.size());
  record.backup = backup == "-" ? QString() : QString::fromUtf8(backup);
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
    const QList<QByteArray> fields = lines[i].split('\t');
    if (fields.size() != 10 || fields[0] != "rename") Unreadable(dataSetFolder, QStringLiteral("not whole"));
    UpdateRename r;
    r.copy = QString::fromUtf8(fields[1]);
    r.file = QString::fromUtf8(fields[2]);
    r.backup = fields[3] == "-" ? QString() : QString::fromUtf8(fields[3]);
    bool ok[6] = {};
    r.device = fields[4].toULongLong(&ok[0]);
    r.inode = fields[5].toULongLong(&ok[1]);
    r.fileExists = fields[6] != "-";
    if (r.fileExists) {
      r.fileDevice = fields[6].toULongLong(&ok[2]);
      r.fileInode = fields[7].toULongLong(&ok[3]);
      r.fileSize = fields[8].toLongLong(&ok[4]);
      r.fileModified = fields[9].toLongLong(&ok[5]);
    } else {
      for (int f = 6; f < 10; ++f) ok[f - 4] = fields[f] == "-";
    }
    for (const bool each : ok)
      if (!each) Unreadable(dataSetFolder, QStringLiteral("not whole"));
    record.renames.push_back(r);
  }
  return record;
}

// What the files themselves say, for a record that cannot be followed.

// A copy the update makes of a data-set file, and its file: <name>Staged.mdb beside the file.
struct FoundCopy {
  QString copy;
  QString file;
};

// One of the databases of a data set the update may make or rename: a copy of any other name is
// the run's only beside a file of that name.
bool IsSetFile(const QString& root, const QString& file) {
  const QString relative = QDir(root).relativeFilePath(file);
  for (const QString& name : DataSetFileNames())
    if (relative.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The folders of a data set the update's copies lie in: its own and its map folder (as the folder
// spells it).
QStringList CopyFolders(const QString& root) {
  QStringList folders{root};
  const QString map = profile::ResolveCase(root + QStringLiteral("/map"));
  if (QFileInfo(map).isDir() && LinkOnTheWay(root, map, true).isEmpty()) folders << map;
  return folders;
}

// The run's copies in the set's folders: those of the set's databases, and of any other file
// that lies beside its copy (the main data file under its own name). The file is named as its
// copy spells it, which is as the folder spells it (the run names each copy after its file).
std::vector<FoundCopy> FindCopies(const QString& root) {
  static const QRegularExpression copyName(QStringLiteral("^(.+)Staged(\\.mdb)$"),
                                           QRegularExpression::CaseInsensitiveOption);
  std::vector<FoundCopy> copies;
  for (const QString& folder : CopyFolders(root)) {
    const QDir dir(folder);
    for (const QString& name : profile::FolderEntries(folder, profile::EntryKind::File)) {
      const QRegularExpressionMatch match = copyName.match(name);
      if (!match.hasMatch()) continue;
      const QString copy = dir.filePath(name);
      const QString file = dir.filePath(match.captured(1) + match.captured(2));
      if (!PlainFile(copy) || (!IsSetFile(root, file) && !PlainFile(file))) continue;
      copies.push_back({copy, file});
    }
  }
  return copies;
}

// The run's backup as the files show it: the latest backup of the folder, whole and naming this
// folder, that notes each file whose copy is still there (its rename never acted) with the
// identity it has now, at least one of them. An older backup cannot: every run gives each file it
// copies a new one. "" when there is none (the run's backup gone or damaged, or no file left to
// tell it by).
QString FindRunBackup(const QString& root, const std::vector<FoundCopy>& copies, std::vector<BackupCopyNote>& notes,
                      std::optional<profile::HeldFolder>& held) {
  QStringList backups = DataSetBackups(root);
  std::reverse(backups.begin(), backups.end());
  for (const QString& backup : backups) {
    if (IsLink(backup)) continue;
    // The one found is held from its notes' read to the last copy put back.
    HoldBackup(backup, held);
    if (!ReadBackupNotes(backup, root, notes)) continue;
    int matched = 0;
    bool other = false;
    for (const FoundCopy& c : copies) {
      const BackupCopyNote* note = NoteOf(notes, QDir(root).relativeFilePath(c.file));
      if (!Present(c.file)) {
        // A file the run made has no note; one noted has gone since.
        other = other || note != nullptr;
      } else if (note != nullptr && UntouchedSinceBackup(c.file, *note)) {
        ++matched;
      } else {
        other = true;
      }
    }
    if (matched > 0 && !other) return backup;
  }
  notes.clear();
  held.reset();
  return QString();
}

// The set's databases, relative to its folder and spelt as the folder spells them (the folder's
// own entries found without regard to letter case): the usual ones, those of the copies and those
// the backup notes. A name the folder lacks is spelt as the copy or the backup spells it.
QStringList SetFiles(const QString& root, const std::vector<FoundCopy>& copies,
                     const std::vector<BackupCopyNote>& notes) {
  QStringList names;
  const auto add = [&names](const QString& name) {
    for (const QString& each : names)
      if (each.compare(name, Qt::CaseInsensitive) == 0) return;
    names << name;
  };
  for (const QString& name : DataSetFileNames()) {
    const QString spelt = profile::ResolveCase(root + QLatin1Char('/') + name);
    if (Present(spelt)) add(QDir(root).relativeFilePath(spelt));
  }
  for (const FoundCopy& c : copies) add(QDir(root).relativeFilePath(c.file));
  for (const BackupCopyNote& note : notes) add(note.file);
  for (const QString& name : DataSetFileNames()) add(name);
  return names;
}

QStringList InRoot(const QString& root, const QStringList& names) {
  QStringList paths;
  for (const QString& name : names) paths << root + QLatin1Char('/') + name;
  return paths;
}

// Whether every database of the set is as the run's backup noted it (none it does not note is
// there): no rename has acted.
bool NoRenameActed(const QString& root, const QStringList& names, const std::vector<BackupCopyNote>& notes) {
  for (const QString& name : names) {
    const QString file = root + QLatin1Char('/') + name;
    const BackupCopyNote* note = NoteOf(notes, name);
    if (note != nullptr ? !UntouchedSinceBackup(file, *note) || HasLoggedChanges(file) : Present(file)) return false;
  }
  return true;
}

// The record, its working file and whatever the run left under its copies' names go.
void RemoveRecordFiles(const QString& dataSetFolder, const QString& root, const QStringList& names) {
  for (const QString& name : names) RemoveStagedLeftovers(root + QLatin1Char('/') + name);
  const QString record = UpdateRenamesPath(dataSetFolder);
  DiscardFile(record + QStringLiteral(".new"));
  RemoveUpdateRenames(dataSetFolder);
}

// A record that cannot be followed (`why`), decided from the files themselves.
UpdateRenamesResult DecideFromFiles(const QString& dataSetFolder, const QString& why,
                                    const UpdateRenamesChooser& choose) {
  const QString record = UpdateRenamesPath(dataSetFolder);
  const QString root = CanonicalFolder(dataSetFolder);
  if (root.isEmpty()) vb::Raise(vb::kErrPathFileAccess, why);
  const std::vector<FoundCopy> copies = FindCopies(root);
  std::vector<BackupCopyNote> notes;
  std::optional<profile::HeldFolder> heldBackup;
  const QString backup = FindRunBackup(root, copies, notes, heldBackup);
  const QStringList names = SetFiles(root, copies, notes);
  // Every name the set is finished or put back by is checked as the record's names are: inside the
  // folder, with no link on the way (a backup's notes name what its DataSet.txt says).
  for (const QString& name : names) {
    const QString path = root + QLatin1Char('/') + name;
    const QString linked = LinkOnTheWay(root, path);
    if (!linked.isEmpty()) vb::Raise(vb::kErrPathFileAccess, linked);
    if (!PlainRelative(name))
      vb::Raise(vb::kErrPathFileAccess, TranslateText(QStringLiteral("|0| is not in the data set's folder"), {path}));
  }
  std::vector<dao::FileHold> holds;
  QStringList held = InRoot(root, names);
  for (const FoundCopy& c : copies) held << c.copy;
  if (!HoldFiles(held, holds)) return UpdateRenamesResult::InUse;
  if (!Present(record)) return UpdateRenamesResult::None;

  // Every copy took its name, or none was made: nothing is left to do.
  if (copies.empty()) {
    RemoveRecordFiles(dataSetFolder, root, names);
    return UpdateRenamesResult::Dropped;
  }
  // No rename acted: the set is as before, and the copies are the stopped run's only.
  if (!backup.isEmpty() && NoRenameActed(root, names, notes)) {
    for (const FoundCopy& c : copies) RemoveStagedLeftovers(c.file);
    SyncFolders(held);
    RemoveRecordFiles(dataSetFolder, root, names);
    return UpdateRenamesResult::Dropped;
  }
  // Putting back gives back the set as before the run, or is not offered: each file the backup
  // notes and whose copy has taken its name (it is no longer as noted) needs its copy whole; a
  // file it does not note, there without a copy, was made by the run and goes.
  QString noPutBack = backup.isEmpty() ? NoBackupText() : QString();
  QStringList madeByRun;
  for (const QString& name : backup.isEmpty() ? QStringList() : names) {
    const QString file = root + QLatin1Char('/') + name;
    const BackupCopyNote* note = NoteOf(notes, name);
    if (note == nullptr) {
      if (PlainFile(file) && !Present(StagedCopyPath(file))) madeByRun << name;
    } else if (!UntouchedSinceBackup(file, *note) && noPutBack.isEmpty()) {
      noPutBack = WhyCopyNotWhole(backup + QLatin1Char('/') + note->file, *note);
    }
  }
  const bool putBackOffered = noPutBack.isEmpty();
  const UpdateRenamesChoice choice =
      choose ? choose(UpdateRenamesQuestion{profile::NativePath(dataSetFolder), why, false,
                                            putBackOffered ? backup : QString(), noPutBack,
                                            putBackOffered ? madeByRun : QStringList()})
             : UpdateRenamesChoice::Leave;
  if (choice == UpdateRenamesChoice::Finish) {
    for (const FoundCopy& c : copies) CheckNoLoggedChanges(c.file);
    QStringList renamed;
    for (const FoundCopy& c : copies) {
      NamingTheFile(TranslateText(QStringLiteral("putting the updated copy of |0| in its place"), {c.file}), [&] {
        SyncPath(c.copy);
        RemoveLogs(c.file);
        RenameFile(c.copy, c.file);
      });
      RemoveStagedLeftovers(c.file);
      renamed << c.file;
    }
    SyncFolders(renamed);
    RemoveRecordFiles(dataSetFolder, root, names);
    return UpdateRenamesResult::Finished;
  }
  if (choice == UpdateRenamesChoice::PutBack && putBackOffered) {
    for (const QString& name : names) CheckNoLoggedChanges(root + QLatin1Char('/') + name);
    for (const QString& name : names) {
      const QString file = root + QLatin1Char('/') + name;
      const BackupCopyNote* note = NoteOf(notes, name);
      // A file as the backup noted it (its copy never took its name) holds what it held before
      // the run, and is not written again.
      if (note != nullptr && !UntouchedSinceBackup(file, *note)) {
        PutBackFromBackup(backup + QLatin1Char('/') + note->file, file, *note);
      } else if (madeByRun.contains(name)) {
        NamingTheFile(TranslateText(QStringLiteral("removing |0|, which that update made"), {file}),
                      [&] { RemoveFile(file); });
      }
      RemoveLogs(file);
    }
    for (const FoundCopy& c : copies) RemoveStagedLeftovers(c.file);
    SyncFolders(held);
    RemoveRecordFiles(dataSetFolder, root, names);
    return UpdateRenamesResult::PutBack;
  }
  throw UpdateRenamesChoiceNeeded(why);
}

// Without a record: what a run stopped before its record took its name left goes, unless another
// program holds the set (an update at work that has not written its record yet).
void RemoveUnrecordedCopies(const QString& dataSetFolder) {
  const QString root = CanonicalFolder(dataSetFolder);
  if (root.isEmpty()) return;
  const QString working = UpdateRenamesPath(dataSetFolder) + QStringLiteral(".new");
  const std::vector<FoundCopy> copies = FindCopies(root);
  if (copies.empty() && !Present(working)) return;
  QStringList held = InRoot(root, SetFiles(root, copies, {}));
  for (const FoundCopy& c : copies) held << c.copy;
  std::vector<dao::FileHold> holds;
  if (!HoldFiles(held, holds)) return;
  // The update may have written its record meanwhile.
  if (Present(UpdateRenamesPath(dataSetFolder))) return;
  for (const FoundCopy& c : copies) RemoveStagedLeftovers(c.file);
  DiscardFile(working);
}

// The folders whose data sets a program may open: the data root, the folders of the configured
// data files and of the listed data sets. Read without the log lines of missing keys.
QStringList ConfiguredDataSetFolders() {
  const QString ini = GetIniPath();
  QStringList folders = CurrentDataSetFolders();
  for (int n = 1; n < 32768; ++n) {
    const QString file =
        profile::GetPrivateProfileString(QStringLiteral("FileList"), QStringLiteral("File%1").arg(n), QString(), ini);
    if (file.isEmpty()) break;
    const QString folder = profile::NativePath(profile::FolderOf(file));
    if (!folder.isEmpty() && !folders.contains(QDir::cleanPath(folder))) folders << QDir::cleanPath(folder);
  }
  return folders;
}

}  // namespace

const QStringList& DataSetFileNames() {
  static const QStringList names = {
      QStringLiteral("Farm32.mdb"),  QStringLiteral("Cashbook.mdb"), QStringLiteral("Modules.mdb"),
      QStringLiteral("Import.mdb"),  QStringLiteral("Diary.mdb"),    QStringLiteral("map/Map.mdb"),
      QStringLiteral("Wage32.mdb"),  QStringLiteral("Internet.mdb"), QStringLiteral("Export.mdb"),
      QStringLiteral("Wizards.mdb"),
  };
  return names;
}

QString StagedCopyPath(const QString& file) {
  if (file.size() < kExtensionLength) return QString();
  return file.left(file.size() - kExtensionLength) + QStringLiteral("Staged") + file.right(kExtensionLength);
}

bool IsOwnCopy(const QString& copy, const QString& file) {
  const QFileInfo copyInfo(copy);
  const QFileInfo fileInfo(file);
  return copyInfo.path() == fileInfo.path() && fileInfo.fileName().size() > kExtensionLength &&
         copyInfo.fileName() == StagedCopyPath(fileInfo.fileName());
}

QRegularExpression StagedFamily(const QString& file) {
  const QString name = QFileInfo(file).fileName();
  const QString base = QRegularExpression::escape(name.left(name.size() - kExtensionLength));
  const QString extension = QRegularExpression::escape(name.right(kExtensionLength));
  return QRegularExpression(
      QStringLiteral("^%1Staged(Work|Back|Install)*%2(-wal|-shm|-journal)?$").arg(base, extension),
      QRegularExpression::CaseInsensitiveOption);
}

void RemoveStagedLeftovers(const QString& file) {
  if (file.size() < kExtensionLength) return;
  const QDir folder = QFileInfo(file).absoluteDir();
  const QRegularExpression family = StagedFamily(file);
  QStringList names;
  try {
    // A link of the family's names goes as a link.
    names = profile::FolderEntries(folder.path(), profile::EntryKind::File) +
            profile::FolderEntries(folder.path(), profile::EntryKind::Link);
  } catch (const vb::VbError&) {
    return;  // no folder, nothing left in it
  }
  for (const QString& name : names)
    if (family.match(name).hasMatch()) DiscardFile(folder.filePath(name));
}

QString DataSetBackupRoot(const QString& dataSetFolder) {
  return profile::JoinPath(profile::NativePath(dataSetFolder), QStringLiteral("backup"));
}

QStringList DataSetBackups(const QString& dataSetFolder) {
  static const QRegularExpression backupName(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}$"));
  const QDir root(DataSetBackupRoot(dataSetFolder));
  QStringList backups;
  // A link in place of a backup is no backup, and a link in place of the backups' folder leads to
  // none unless it may be followed (the user's own to his own folder: FolderEntries refuses others).
  const profile::EntryKind kind = profile::KindOf(root.path());
  if (kind != profile::EntryKind::Folder && kind != profile::EntryKind::Link) return backups;
  QStringList names;
  try {
    names = profile::FolderEntries(root.path(), profile::EntryKind::Folder);
  } catch (const vb::VbError&) {
    return backups;
  }
  for (const QString& name : names)
    if (backupName.match(name).hasMatch()) backups << root.filePath(name);
  return backups;
}

BackupCopyNote NoteBackupCopy(const QString& relative, const QString& copy, const QString& file,
                              const struct stat& read) {
  BackupCopyNote note;
  note.file = relative;
  Identity copied;
  Identity original;
  if (!PlainFile(copy, &copied) || !PlainFile(file, &original)) vb::Raise(vb::kErrFileNotFound);
  if (S_ISREG(read.st_mode)) {
    // The access noted is the file's whose identity is noted: the one the copy read.
    if (static_cast<std::uint64_t>(read.st_dev) != original.device ||
        static_cast<std::uint64_t>(read.st_ino) != original.inode) {
      vb::Raise(vb::kErrPathFileAccess,
                TranslateText(QStringLiteral("|0| was exchanged for another file while the update backed it up, so "
                                             "the backup has not been kept: nothing has been changed. See who else "
                                             "may write the folder |1|, and run the update again."),
                              {file, QFileInfo(file).absolutePath()}));
    }
    note.accessNoted = true;
    note.fileOwner = static_cast<std::uint32_t>(read.st_uid);
    note.fileGroup = static_cast<std::uint32_t>(read.st_gid);
    note.fileMode = static_cast<std::uint32_t>(read.st_mode & 07777);
  }
  note.size = copied.size;
  note.checksum = FileChecksum(copy);
  if (note.checksum.isEmpty()) vb::Raise(vb::kErrPathFileAccess, copy + QStringLiteral(" cannot be read"));
  note.fileDevice = original.device;
  note.fileInode = original.inode;
  note.fileSize = original.size;
  note.fileModified = original.modified;
  return note;
}

QByteArray BackupDescriptionText(const QString& dataSetFolder, const QDateTime& at,
                                 const std::vector<BackupCopyNote>& copies) {
  QByteArray text = (kDescribedFolderTag + QStringLiteral("%1\nBacked up: %2\n")
                                               .arg(QDir::toNativeSeparators(dataSetFolder),
                                                    at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))))
                        .toUtf8();
  for (const BackupCopyNote& c : copies) {
    text += kNotedCopyTag + c.file.toUtf8() + '\t' + QByteArray::number(static_cast<qlonglong>(c.size)) + '\t' +
            c.checksum + '\t' + QByteArray::number(c.fileDevice) + '\t' + QByteArray::number(c.fileInode) + '\t' +
            QByteArray::number(static_cast<qlonglong>(c.fileSize)) + '\t' +
            QByteArray::number(static_cast<qlonglong>(c.fileModified));
    if (c.accessNoted) {
      text += '\t' + QByteArray::number(c.fileOwner) + '\t' + QByteArray::number(c.fileGroup) + '\t' +
              QByteArray::number(c.fileMode, 8);
    }
    text += '\n';
  }
  return text + kNotesChecksumTag + Checksum(text) + '\n';
}

bool ReadBackupNotes(const QString& backupFolder, const QString& dataSetFolder, std::vector<BackupCopyNote>& notes) {
  notes.clear();
  if (IsLink(backupFolder)) return false;
  // The backup's folder and its notes are the set's by their owners, each read on its descriptor.
  try {
    const profile::OpenFile folder = profile::OpenFolder(backupFolder);
    struct stat st {};
    if (::fstat(folder.Fd(), &st) != 0 || !OwnedForTheSet(st.st_uid, dataSetFolder)) return false;
  } catch (const vb::VbError&) {
    return false;
  }
  QString why;
  struct stat described {};
  const QByteArray bytes =
      ReadSmallFile(backupFolder + QLatin1Char('/') + kBackupDescriptionFile, kLargestDescription, &why, &described);
  if (!why.isEmpty() || !bytes.endsWith('\n') || !OwnedForTheSet(described.st_uid, dataSetFolder)) return false;
  const qsizetype last = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
  const QByteArray body = bytes.left(last);
  const QByteArray checksumLine = bytes.mid(last, bytes.size() - last - 1);
  if (!checksumLine.startsWith(kNotesChecksumTag) || checksumLine.mid(kNotesChecksumTag.size()) != Checksum(body))
    return false;
  const QList<QByteArray> lines = body.split('\n');
  if (lines.size() < 3 || !lines[0].startsWith(kDescribedFolderTag.toUtf8())) return false;
  const QString named = QFileInfo(profile::NativePath(QString::fromUtf8(lines[0].mid(kDescribedFolderTag.size()))))
                            .canonicalFilePath();
  if (named.isEmpty() || named != CanonicalFolder(dataSetFolder)) return false;
  std::vector<BackupCopyNote> read;
  for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
    if (!lines[i].startsWith(kNotedCopyTag)) return false;
    const QList<QByteArray> fields = lines[i].mid(kNotedCopyTag.size()).split('\t');
    // Seven fields, and the file's access after them where the backup noted it.
    if (fields.size() != 7 && fields.size() != 10) return false;
    BackupCopyNote note;
    note.file = QString::fromUtf8(fields[0]);
    bool ok[5] = {};
    note.size = fields[1].toLongLong(&ok[0]);
    note.checksum = fields[2];
    note.fileDevice = fields[3].toULongLong(&ok[1]);
    note.fileInode = fields[4].toULongLong(&ok[2]);
    note.fileSize = fields[5].toLongLong(&ok[3]);
    note.fileModified = fields[6].toLongLong(&ok[4]);
    for (const bool each : ok)
      if (!each) return false;
    if (fields.size() == 10) {
      bool owner = false;
      bool group = false;
      bool mode = false;
      note.accessNoted = true;
      note.fileOwner = fields[7].toUInt(&owner);
      note.fileGroup = fields[8].toUInt(&group);
      note.fileMode = fields[9].toUInt(&mode, 8);
      if (!owner || !group || !mode || note.fileMode > 07777) return false;
    }
    if (!PlainRelative(note.file) || note.checksum.size() != 64 || NoteOf(read, note.file) != nullptr) return false;
    read.push_back(note);
  }
  notes = std::move(read);
  return true;
}

const BackupCopyNote* NoteOf(const std::vector<BackupCopyNote>& notes, const QString& relative) {
  for (const BackupCopyNote& note : notes)
    if (note.file.compare(relative, Qt::CaseInsensitive) == 0) return &note;
  return nullptr;
}

bool UntouchedSinceBackup(const QString& file, const BackupCopyNote& note) {
  Identity now;
  return PlainFile(file, &now) && now.device == note.fileDevice && now.inode == note.fileInode &&
         now.size == note.fileSize && now.modified == note.fileModified;
}

bool HoldsBackedUpBytes(const QString& file, const BackupCopyNote& note) {
  Identity identity;
  return PlainFile(file, &identity) && identity.size == note.size && FileChecksum(file) == note.checksum;
}

QString WhyCopyNotWhole(const QString& copy, const BackupCopyNote& note) {
  Identity identity;
  if (!PlainFile(copy, &identity))
    return TranslateText(QStringLiteral("the backup's copy |0| is missing"), {copy});
  if (identity.size != note.size || FileChecksum(copy) != note.checksum) {
    return TranslateText(QStringLiteral("the backup's copy |0| is damaged (it is not as it was when it was made)"),
                         {copy});
  }
  return QString();
}

QString LinkInSetText(const QString& path, const QString& link) {
  return TranslateText(
      QStringLiteral("|0| is not in the data set's folder, since |1| is a link. Put the folder or file "
                     "the link leads to in its place (or remove the link) and run the update again."),
      {QDir::toNativeSeparators(path), QDir::toNativeSeparators(link)});
}

QString UpdateRenamesPath(const QString& dataSetFolder) {
  return profile::JoinPath(profile::NativePath(dataSetFolder), kRecordName);
}

UpdateRename DescribeUpdateRename(const QString& dataSetFolder, const QString& copy, const QString& file,
                                  const QString& backup) {
  const QString root = CanonicalFolder(dataSetFolder);
  // A folder of the set that is a link is told as such (its canonical path lies elsewhere).
  for (const QString& each : {copy, file, backup}) {
    const QString linked = each.isEmpty() ? QString() : LinkOnTheWay(profile::NativePath(dataSetFolder), each);
    if (!linked.isEmpty()) vb::Raise(vb::kErrPathFileAccess, linked);
  }
  UpdateRename r;
  const QString given = profile::NativePath(dataSetFolder);
  r.copy = Relative(root, given, copy);
  r.file = Relative(root, given, file);
  r.backup = backup.isEmpty() ? QString() : Relative(root, given, backup);
  if (!IsOwnCopy(r.copy, r.file))
    vb::Raise(vb::kErrPathFileAccess, copy + QStringLiteral(" is not the copy of ") + file);
  Identity copyIdentity;
  if (!PlainFile(copy, &copyIdentity)) vb::Raise(vb::kErrFileNotFound);
  r.device = copyIdentity.device;
  r.inode = copyIdentity.inode;
  Identity fileIdentity;
  r.fileExists = PlainFile(file, &fileIdentity);
  if (!r.fileExists && Present(file)) vb::Raise(vb::kErrPathFileAccess, file + QStringLiteral(" is not a plain file"));
  r.fileDevice = fileIdentity.device;
  r.fileInode = fileIdentity.inode;
  r.fileSize = fileIdentity.size;
  r.fileModified = fileIdentity.modified;
  return r;
}

void WriteUpdateRenames(const QString& dataSetFolder, const std::vector<UpdateRename>& renames) {
  const QString backup = BackupOfRenames(renames);
  QByteArray body = kFirstLine + kBackupTag + (backup.isEmpty() ? QByteArray("-") : backup.toUtf8()) + '\n';
  for (const UpdateRename& r : renames) {
    body += "rename\t" + r.copy.toUtf8() + '\t' + r.file.toUtf8() + '\t' +
            (r.backup.isEmpty() ? QByteArray("-") : r.backup.toUtf8()) + '\t' + QByteArray::number(r.device) + '\t' +
            QByteArray::number(r.inode) + '\t' + Field(r.fileExists, r.fileDevice) + '\t' +
            Field(r.fileExists, r.fileInode) + '\t' + Field(r.fileExists, r.fileSize) + '\t' +
            Field(r.fileExists, r.fileModified) + '\n';
  }
  const QByteArray text = body + kChecksumTag + Checksum(body) + '\n';
  const QString record = UpdateRenamesPath(dataSetFolder);
  const QString working = record + QStringLiteral(".new");
  NamingTheFile(TranslateText(QStringLiteral("writing |0|"), {record}), [&] {
    DiscardFile(working);
    try {
      // The record is the data set's owner's, as the rest of the set, also in a run by the
      // administrator: the owner's next start reads and removes it.
      profile::OpenFile out = profile::CreateNewFile(working, 0666, profile::MadeFor::FolderOwner);
      WriteAll(out.Fd(), text.constData(), text.size());
      out.Close();
    } catch (...) {
      DiscardFile(working);
      throw;
    }
    try {
      SyncPath(working);
      RenameFile(working, record);
    } catch (...) {
      DiscardFile(working);
      throw;
    }
    SyncPath(QFileInfo(record).absolutePath());
  });
}

void RemoveUpdateRenames(const QString& dataSetFolder) {
  const QString record = UpdateRenamesPath(dataSetFolder);
  NamingTheFile(TranslateText(QStringLiteral("removing |0|"), {record}), [&] {
    RemoveFile(record);
    SyncPath(QFileInfo(record).absolutePath());
  });
}

std::vector<UpdateRename> ReadUpdateRenames(const QString& dataSetFolder) {
  return ParseRecord(dataSetFolder, ReadRecordBytes(dataSetFolder, UpdateRenamesPath(dataSetFolder))).renames;
}

QString ReadUpdateRenamesBackup(const QString& dataSetFolder) {
  return ParseRecord(dataSetFolder, ReadRecordBytes(dataSetFolder, UpdateRenamesPath(dataSetFolder))).backup;
}

void PutBackFromBackup(const QString& backupCopy, const QString& file, const BackupCopyNote& note) {
  const QFileInfo target(file);
  const QString working = target.absoluteDir().filePath(QStringLiteral(".%1.restore").arg(target.fileName()));
  NamingTheFile(TranslateText(QStringLiteral("putting back |0| from |1|"), {file, backupCopy}), [&] {
    DiscardFile(working);
    try {
      struct stat read {};
      CopyBytes(backupCopy, working, &read);
      // What is laid over the file is what the backup noted, checked as copied.
      const QString damaged = WhyCopyNotWhole(working, note);
      if (!damaged.isEmpty()) {
        vb::Raise(vb::kErrPathFileAccess,
                  TranslateText(QStringLiteral("the backup's copy |0| is damaged (it is not as it was when it was "
                                               "made)"),
                                {backupCopy}));
      }
      // The file put back keeps the access the backup recorded of it as it read it; a backup whose
      // notes lack it gives the copy's own, which it had from the file. Never that of whatever has
      // the file's name now: a file another user laid there gives it nothing.
      TakePermissionsOf(note.accessNoted ? RecordedAccess(note) : read, working);
      SyncPath(working);
      // A log of the run's file would be laid over the file put back.
      RemoveLogs(file);
      RenameFile(working, file);
    } catch (...) {
      DiscardFile(working);
      throw;
    }
  });
}

void NamingTheFile(const QString& doing, const std::function<void()>& step) {
  try {
    step();
  } catch (const UpdateRenamesChoiceNeeded&) {
    throw;
  } catch (const vb::VbError& e) {
    throw vb::VbError(e.Number(), TranslateText(QStringLiteral("|0| (while |1|)"), {e.Description(), doing}),
                      e.Source());
  }
}

UpdateRenamesChoiceNeeded::UpdateRenamesChoiceNeeded(const QString& why) : vb::VbError(vb::kErrPathFileAccess, why) {}

UpdateRenamesResult FinishUpdateRenames(const QString& dataSetFolder, const UpdateRenamesChooser& choose) {
  const QString record = UpdateRenamesPath(dataSetFolder);
  if (!Present(record)) {
    RemoveUnrecordedCopies(dataSetFolder);
    return UpdateRenamesResult::None;
  }
  QByteArray bytes;
  Record parsed;
  std::vector<Entry> entries;
  try {
    bytes = ReadRecordBytes(dataSetFolder, record);
    parsed = ParseRecord(dataSetFolder, bytes);
    entries = NativeEntries(dataSetFolder, parsed);
  } catch (const vb::VbError& e) {
    if (e.Number() != vb::kErrPathFileAccess) throw;
    return DecideFromFiles(dataSetFolder, e.Description(), choose);
  }
  std::vector<dao::FileHold> holds;
  if (!HoldSet(entries, holds)) return UpdateRenamesResult::InUse;
  // The update may have ended its renames meanwhile, or begun a record of its own.
  if (!Present(record)) return UpdateRenamesResult::None;
  if (ReadRecordBytes(dataSetFolder, record) != bytes) return UpdateRenamesResult::InUse;

  // The renames are made in the record's order: made ones first, then those still to make.
  bool whole = true;
  bool pendingSeen = false;
  bool untouched = false;
  for (const Entry& e : entries) {
    const RenameState state = StateOf(e);
    if (state == RenameState::Lost) {
      // A file changed since, or a record that came with a copied folder: its files are others.
      return DecideFromFiles(
          dataSetFolder, UnreadableText(dataSetFolder, QStringLiteral("not written for ") + e.recorded.file), choose);
    }
    if (state == RenameState::Untouched) untouched = true;
    if (state == RenameState::Made && pendingSeen) whole = false;
    if (state == RenameState::Pending) pendingSeen = true;
  }
  UpdateRenamesResult result = UpdateRenamesResult::Finished;
  if (whole && !untouched) {
    FinishPending(entries);
  } else {
    // A rename was lost (or a copy went): the set goes back as before the run, from the run's
    // backup only and only where that backup can give back every file whose copy took its name.
    const QString backup = parsed.backup.isEmpty() ? QString() : CanonicalFolder(dataSetFolder) + QLatin1Char('/') + parsed.backup;
    std::vector<BackupCopyNote> notes;
    std::optional<profile::HeldFolder> held;
    const QString noPutBack = WhyNoPutBack(dataSetFolder, backup, entries, notes, held);
    if (noPutBack.isEmpty()) {
      PutBack(entries, notes);
      result = UpdateRenamesResult::PutBack;
    } else {
      const QString why = TranslateText(QStringLiteral("|0| names a rename that was lost"), {record});
      const UpdateRenamesChoice choice =
          choose ? choose(UpdateRenamesQuestion{profile::NativePath(dataSetFolder), why, true, QString(), noPutBack, {}})
                 : UpdateRenamesChoice::Leave;
      if (choice != UpdateRenamesChoice::Finish) throw UpdateRenamesChoiceNeeded(why);
      FinishPending(entries);
    }
  }
  SyncFolders(FilesOf(entries));
  RemoveUpdateRenames(dataSetFolder);
  return result;
}

void PutBackUpdateRenames(const QString& dataSetFolder) {
  const Record parsed = ParseRecord(dataSetFolder, ReadRecordBytes(dataSetFolder, UpdateRenamesPath(dataSetFolder)));
  const std::vector<Entry> entries = NativeEntries(dataSetFolder, parsed);
  const QString backup =
      parsed.backup.isEmpty() ? QString() : CanonicalFolder(dataSetFolder) + QLatin1Char('/') + parsed.backup;
  std::vector<BackupCopyNote> notes;
  std::optional<profile::HeldFolder> held;
  const QString noPutBack = WhyNoPutBack(dataSetFolder, backup, entries, notes, held);
  if (!noPutBack.isEmpty()) vb::Raise(vb::kErrPathFileAccess, noPutBack);
  PutBack(entries, notes);
  SyncFolders(FilesOf(entries));
  RemoveUpdateRenames(dataSetFolder);
}

void FinishInterruptedUpdates(const std::function<void(const QString&, const std::exception&)>& notFinished) {
  for (const QString& folder : ConfiguredDataSetFolders()) {
    try {
      // A set of another user's is his to finish (DataSetOwner.h): what a run left there waits
      // for his update program, and is told where a record of renames stands.
      if (const QString owner = OtherUserOwningDataSet(folder); !owner.isEmpty()) {
        if (Present(UpdateRenamesPath(folder))) {
          throw DataSetOfAnotherUser(
              folder, owner,
              TranslateText(QStringLiteral("the update that was stopped in it has not been finished"), {}),
              TranslateText(QStringLiteral("it finishes that update"), {}));
        }
        continue;
      }
      // A set another program holds while its record stands (an update at its last renames, or
      // a program deciding it at its own start) is no whole set yet either.
      if (FinishUpdateRenames(folder) == UpdateRenamesResult::InUse && Present(UpdateRenamesPath(folder)))
        dao::RaiseDao(dao::kErrFileInUse, QStringLiteral("DAO.DBEngine"), {profile::NativePath(folder)});
    } catch (const std::exception& e) {
      notFinished(folder, e);
    }
  }
}
