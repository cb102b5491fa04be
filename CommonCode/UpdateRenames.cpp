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
const QByteArray kFirstLine = "KorimoUpdate renames 2\n";
const QByteArray kChecksumTag = "sha256\t";
// A record names a data set's databases: far less than this.
constexpr qint64 kLargestRecord = 64 * 1024;
const char* const kLogs[] = {"-wal", "-journal", "-shm"};
constexpr qsizetype kExtensionLength = 4;
const QString kDescribedFolderTag = QStringLiteral("Data set: ");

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

// Whether the path's folder is the data set's folder or one below it, links followed.
bool FolderInside(const QString& root, const QString& path) {
  const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  return !folder.isEmpty() && (folder == root || folder.startsWith(root + QLatin1Char('/')));
}

bool IsLink(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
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
  for (const char* log : kLogs) QFile::remove(file + QLatin1String(log));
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

std::vector<Entry> NativeEntries(const QString& dataSetFolder, const std::vector<UpdateRename>& renames) {
  const QString root = CanonicalFolder(dataSetFolder);
  std::vector<Entry> entries;
  QSet<QString> files;
  for (const UpdateRename& r : renames) {
    const QString copy = InFolder(dataSetFolder, root, r.copy);
    const QString file = InFolder(dataSetFolder, root, r.file);
    // A copy renamed onto another file than its own would give that file another database.
    if (!IsOwnCopy(copy, file)) Unreadable(dataSetFolder, QStringLiteral("a copy named for another file: ") + r.copy);
    if (files.contains(file)) Unreadable(dataSetFolder, QStringLiteral("a file named twice: ") + r.file);
    files.insert(file);
    const QString backup = r.backup.isEmpty() ? QString() : InFolder(dataSetFolder, root, r.backup);
    entries.push_back({copy, file, backup, r});
  }
  return entries;
}

// Puts the set back as before the run: each file that took its copy gets its backup again (a
// file the run made goes), the others are as they were; the copies go.
void PutBack(const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    if (StateOf(e) == RenameState::Made && !e.backup.isEmpty() && !PlainFile(e.backup))
      vb::Raise(vb::kErrFileNotFound, e.backup + QStringLiteral(" is missing from the backup"));
    CheckNoLoggedChanges(e.file);
  }
  for (const Entry& e : entries) {
    if (StateOf(e) == RenameState::Made) {
      if (e.backup.isEmpty()) {
        QFile::remove(e.file);
      } else {
        PutBackFromBackup(e.backup, e.file);
      }
    }
    RemoveLogs(e.file);
    QFile::remove(e.copy);
    RemoveLogs(e.copy);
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

QByteArray ReadRecordBytes(const QString& dataSetFolder, const QString& path) {
  if (IsLink(path) || !PlainFile(path)) Unreadable(dataSetFolder, QStringLiteral("not a plain file"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Unreadable(dataSetFolder, file.errorString());
  if (file.size() > kLargestRecord) Unreadable(dataSetFolder, QStringLiteral("too large"));
  return file.readAll();
}

QByteArray Field(bool present, std::uint64_t value) { return present ? QByteArray::number(value) : QByteArray("-"); }
QByteArray Field(bool present, std::int64_t value) {
  return present ? QByteArray::number(static_cast<qlonglong>(value)) : QByteArray("-");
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
    renames.push_back(r);
  }
  return renames;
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

// The folders of a data set the update's copies lie in: its own and its map folder.
QStringList CopyFolders(const QString& root) {
  QStringList folders{root};
  const QString map = root + QStringLiteral("/map");
  if (QFileInfo(map).isDir() && !IsLink(map)) folders << map;
  return folders;
}

// The run's copies in the set's folders: those of the set's databases, and of any other file
// that lies beside its copy (the main data file under its own name).
std::vector<FoundCopy> FindCopies(const QString& root) {
  static const QRegularExpression copyName(QStringLiteral("^(.+)Staged(\\.mdb)$"),
                                           QRegularExpression::CaseInsensitiveOption);
  std::vector<FoundCopy> copies;
  for (const QString& folder : CopyFolders(root)) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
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

// The latest backup of the folder, when its DataSet.txt names this folder: "" otherwise (a
// folder copied with its backups names the folder it came from).
QString LatestBackup(const QString& root) {
  const QStringList backups = DataSetBackups(root);
  if (backups.isEmpty()) return QString();
  const QString backup = backups.last();
  QFile description(backup + QLatin1Char('/') + kBackupDescriptionFile);
  if (IsLink(backup) || !description.open(QIODevice::ReadOnly)) return QString();
  const QString firstLine = QString::fromUtf8(description.readLine(4096)).trimmed();
  if (!firstLine.startsWith(kDescribedFolderTag)) return QString();
  const QString named = QFileInfo(profile::NativePath(firstLine.mid(kDescribedFolderTag.size()))).canonicalFilePath();
  return named == root ? backup : QString();
}

// The set's databases, relative to its folder: the usual ones, those of the copies and those the
// backup holds.
QStringList SetFiles(const QString& root, const std::vector<FoundCopy>& copies, const QString& backup) {
  QStringList names;
  const auto add = [&names](const QString& name) {
    for (const QString& each : names)
      if (each.compare(name, Qt::CaseInsensitive) == 0) return;
    names << name;
  };
  for (const QString& name : DataSetFileNames()) add(name);
  for (const FoundCopy& c : copies) add(QDir(root).relativeFilePath(c.file));
  if (!backup.isEmpty()) {
    for (QDirIterator it(backup, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString relative = QDir(backup).relativeFilePath(it.next());
      if (relative != kBackupDescriptionFile) add(relative);
    }
  }
  return names;
}

bool SameBytes(const QString& a, const QString& b) {
  QFile first(a), second(b);
  if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
    return false;
  constexpr qint64 kChunk = 1 << 20;
  while (!first.atEnd()) {
    if (first.read(kChunk) != second.read(kChunk)) return false;
  }
  return true;
}

// Whether every database of the set is as the backup holds it (none the backup lacks is there):
// no rename has acted.
bool AsInBackup(const QString& root, const QStringList& names, const QString& backup) {
  for (const QString& name : names) {
    const QString file = root + QLatin1Char('/') + name;
    const QString saved = backup + QLatin1Char('/') + name;
    if (PlainFile(saved)) {
      if (!PlainFile(file) || HasLoggedChanges(file) || !SameBytes(file, saved)) return false;
    } else if (Present(file)) {
      return false;
    }
  }
  return true;
}

// The record, its working file and whatever the run left under its copies' names go.
void RemoveRecordFiles(const QString& dataSetFolder, const QString& root, const QStringList& names) {
  for (const QString& name : names) RemoveStagedLeftovers(root + QLatin1Char('/') + name);
  const QString record = UpdateRenamesPath(dataSetFolder);
  QFile::remove(record + QStringLiteral(".new"));
  RemoveUpdateRenames(dataSetFolder);
}

// A record that cannot be followed (`why`), decided from the files themselves.
UpdateRenamesResult DecideFromFiles(const QString& dataSetFolder, const QString& why,
                                    const UpdateRenamesChooser& choose) {
  const QString record = UpdateRenamesPath(dataSetFolder);
  const QString root = CanonicalFolder(dataSetFolder);
  if (root.isEmpty()) vb::Raise(vb::kErrPathFileAccess, why);
  const std::vector<FoundCopy> copies = FindCopies(root);
  const QString backup = LatestBackup(root);
  const QStringList names = SetFiles(root, copies, backup);
  std::vector<dao::FileHold> holds;
  QStringList held;
  for (const QString& name : names) held << root + QLatin1Char('/') + name;
  for (const FoundCopy& c : copies) held << c.copy;
  if (!HoldFiles(held, holds)) return UpdateRenamesResult::InUse;
  if (!Present(record)) return UpdateRenamesResult::None;

  // Every copy took its name, or none was made: nothing is left to do.
  if (copies.empty()) {
    RemoveRecordFiles(dataSetFolder, root, names);
    return UpdateRenamesResult::Dropped;
  }
  // No rename acted: the set is as before, and the copies are the stopped run's only.
  if (!backup.isEmpty() && AsInBackup(root, names, backup)) {
    for (const FoundCopy& c : copies) RemoveStagedLeftovers(c.file);
    SyncFolders(held);
    RemoveRecordFiles(dataSetFolder, root, names);
    return UpdateRenamesResult::Dropped;
  }
  QStringList notInBackup;
  if (!backup.isEmpty()) {
    for (const QString& name : names)
      if (PlainFile(root + QLatin1Char('/') + name) && !PlainFile(backup + QLatin1Char('/') + name))
        notInBackup << name;
  }
  const UpdateRenamesChoice choice =
      choose ? choose(UpdateRenamesQuestion{profile::NativePath(dataSetFolder), why, backup, notInBackup})
             : UpdateRenamesChoice::Leave;
  if (choice == UpdateRenamesChoice::Finish) {
    for (const FoundCopy& c : copies) CheckNoLoggedChanges(c.file);
    QStringList renamed;
    for (const FoundCopy& c : copies) {
      SyncPath(c.copy);
      RemoveLogs(c.file);
      RenameFile(c.copy, c.file);
      RemoveStagedLeftovers(c.file);
      renamed << c.file;
    }
    SyncFolders(renamed);
    RemoveRecordFiles(dataSetFolder, root, names);
    return UpdateRenamesResult::Finished;
  }
  if (choice == UpdateRenamesChoice::PutBack && !backup.isEmpty()) {
    for (const QString& name : names) CheckNoLoggedChanges(root + QLatin1Char('/') + name);
    for (const QString& name : names) {
      const QString file = root + QLatin1Char('/') + name;
      const QString saved = backup + QLatin1Char('/') + name;
      // A file whose copy is still there never took it: it holds what it held when the update
      // stopped. One the backup does not hold may be the only copy of its rows (backups cleared
      // to make room): it stays too, as the question said.
      const bool renamed = !Present(StagedCopyPath(file));
      // A file as the backup holds it is not written again.
      if (renamed && PlainFile(saved) && (!PlainFile(file) || !SameBytes(file, saved))) PutBackFromBackup(saved, file);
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
  QStringList held;
  for (const FoundCopy& c : copies) held << c.file << c.copy;
  for (const QString& name : DataSetFileNames()) held << root + QLatin1Char('/') + name;
  std::vector<dao::FileHold> holds;
  if (!HoldFiles(held, holds)) return;
  // The update may have written its record meanwhile.
  if (Present(UpdateRenamesPath(dataSetFolder))) return;
  for (const FoundCopy& c : copies) RemoveStagedLeftovers(c.file);
  QFile::remove(working);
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
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (family.match(name).hasMatch()) QFile::remove(folder.filePath(name));
}

QString DataSetBackupRoot(const QString& dataSetFolder) {
  return profile::JoinPath(profile::NativePath(dataSetFolder), QStringLiteral("backup"));
}

QStringList DataSetBackups(const QString& dataSetFolder) {
  static const QRegularExpression backupName(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}$"));
  const QDir root(DataSetBackupRoot(dataSetFolder));
  QStringList backups;
  for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    if (backupName.match(name).hasMatch()) backups << root.filePath(name);
  return backups;
}

QByteArray BackupDescriptionText(const QString& dataSetFolder, const QDateTime& at) {
  return (kDescribedFolderTag +
          QStringLiteral("%1\nBacked up: %2\n")
              .arg(QDir::toNativeSeparators(dataSetFolder), at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))))
      .toUtf8();
}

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
  QByteArray body = kFirstLine;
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
  QFile::remove(working);
  const int fd = ::open(QFile::encodeName(working).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) RaiseFileError(errno);
  try {
    WriteAll(fd, text.constData(), text.size());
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
    SyncPath(working);
    RenameFile(working, record);
  } catch (...) {
    QFile::remove(working);
    throw;
  }
  SyncPath(QFileInfo(record).absolutePath());
}

void RemoveUpdateRenames(const QString& dataSetFolder) {
  const QString record = UpdateRenamesPath(dataSetFolder);
  RemoveFile(record);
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
    KeepAccessOf(file, working);
    SyncPath(working);
    // A log of the run's file would be laid over the file put back.
    RemoveLogs(file);
    RenameFile(working, file);
  } catch (...) {
    QFile::remove(working);
    throw;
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
  std::vector<Entry> entries;
  try {
    bytes = ReadRecordBytes(dataSetFolder, record);
    entries = NativeEntries(dataSetFolder, ParseRecord(dataSetFolder, bytes));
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
    for (const Entry& e : entries)
      if (StateOf(e) == RenameState::Pending) CheckNoLoggedChanges(e.file);
    for (const Entry& e : entries) {
      if (StateOf(e) != RenameState::Pending) continue;
      SyncPath(e.copy);
      RenameFile(e.copy, e.file);
      RemoveLogs(e.file);
    }
  } else {
    PutBack(entries);
    result = UpdateRenamesResult::PutBack;
  }
  SyncFolders(FilesOf(entries));
  RemoveUpdateRenames(dataSetFolder);
  return result;
}

void PutBackUpdateRenames(const QString& dataSetFolder) {
  const std::vector<Entry> entries = NativeEntries(dataSetFolder, ReadUpdateRenames(dataSetFolder));
  PutBack(entries);
  SyncFolders(FilesOf(entries));
  RemoveUpdateRenames(dataSetFolder);
}

void FinishInterruptedUpdates(const std::function<void(const QString&, const std::exception&)>& notFinished) {
  for (const QString& folder : ConfiguredDataSetFolders()) {
    try {
      // A set another program holds while its record stands (an update at its last renames, or
      // a program deciding it at its own start) is no whole set yet either.
      if (FinishUpdateRenames(folder) == UpdateRenamesResult::InUse && Present(UpdateRenamesPath(folder)))
        dao::RaiseDao(dao::kErrFileInUse, QStringLiteral("DAO.DBEngine"), {profile::NativePath(folder)});
    } catch (const std::exception& e) {
      notFinished(folder, e);
    }
  }
}
