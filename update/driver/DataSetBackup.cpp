#include "update/driver/DataSetBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "CommonCode/DataSetOwner.h"
#include "CommonCode/Messages.h"
#include "CommonCode/UpdateRenames.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/profile/Owners.h"
#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"
#include "update/driver/FileOps.h"

namespace update {

namespace {

const QString kFolderFormat = QStringLiteral("yyyy-MM-dd hh.mm.ss");
const QString kIncomplete = QStringLiteral(".incomplete-");
constexpr int kBackupsKept = 3;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Removes a folder with everything in it, or a link as a link; what cannot be removed stays.
void RemoveQuietly(const QString& path) {
  try {
    profile::RemoveTree(path);
  } catch (const vb::VbError&) {
  }
}

// A folder of the set's backups, the data set's owner's when made (a link in its place is refused
// by name).
void MakeBackupRoot(const QString& path) { profile::MakeFolder(path, 0777, profile::MadeFor::FolderOwner); }

// The folders of a backup down to `folder` (below `work`, the backup's own), each the data set's
// owner's as it is made.
void MakeBackupFolders(const QString& work, const QString& folder) {
  const QString relative = QDir(work).relativeFilePath(folder);
  QString made = work;
  for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".")) continue;
    made += QLatin1Char('/') + part;
    MakeBackupRoot(made);
  }
}

// Where a file of the set goes in its backup: its place under the data-set folder, else its name.
QString PlaceInBackup(const QString& folder, const QString& file) {
  const QString relative = QDir(folder).relativeFilePath(file);
  return relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative) ? QFileInfo(file).fileName()
                                                                                      : relative;
}

// Why a backup's notes cannot be read, and why it holds no copy of a file.
QString NotesDamaged(const QString& backupFolder) {
  return TranslateText(QStringLiteral("|0| is damaged or names another data set"),
                       {QDir(backupFolder).filePath(kBackupDescriptionFile)});
}
QString HoldsNoCopy(const QString& backupFolder, const QString& file) {
  return TranslateText(QStringLiteral("|0| does not hold |1|"), {backupFolder, QFileInfo(file).fileName()});
}

}  // namespace

QStringList DataSetDatabasePaths(const QString& dataSetFolder, const QString& mainDataFilePath) {
  QStringList files;
  if (!mainDataFilePath.isEmpty()) files << profile::NativePath(mainDataFilePath);
  for (const QString& name : DataSetFileNames()) {
    const QString path = profile::NativePath(dataSetFolder + QLatin1Char('\\') + name);
    if (!files.contains(path)) files << path;
  }
  return files;
}

QStringList DataSetDatabases(const QString& dataSetFolder, const QString& mainDataFilePath) {
  QStringList files;
  for (const QString& path : DataSetDatabasePaths(dataSetFolder, mainDataFilePath))
    if (profile::IsOrdinaryFile(path)) files << path;
  return files;
}

DataSetHold HoldDataSet(const QStringList& files) {
  DataSetHold hold;
  for (const QString& file : files) {
    try {
      hold.files.emplace_back(file);
    } catch (const vb::VbError& e) {
      if (e.Number() != dao::kErrFileInUse) throw;
      hold.files.clear();
      hold.inUse = file;
      break;
    }
  }
  return hold;
}

// The backup is readable by whoever may read the data, and by no one else.
void CopyIntoBackup(const QString& from, const QString& to, struct stat* read) { CopyHeldFile(from, to, read); }

QString BackUpDataSet(const QString& dataSetFolder, const QStringList& files, const QDateTime& time,
                      const BackupCopy& copy, std::shared_ptr<profile::HeldFolder>* held) {
  if (files.isEmpty()) return QString();
  const QString folder = profile::NativePath(dataSetFolder);
  const QString root = DataSetBackupRoot(dataSetFolder);
  MakeBackupRoot(root);
  // What a run that was stopped half-way left behind is no backup; a link of that name is
  // removed as a link.
  const QDir rootDir(root);
  for (const profile::EntryKind kind :
       {profile::EntryKind::Folder, profile::EntryKind::Link, profile::EntryKind::File}) {
    for (const QString& name : profile::FolderEntries(root, kind))
      if (name.startsWith(kIncomplete)) RemoveQuietly(rootDir.filePath(name));
  }
  // The new backup sorts after every other, so that keeping the latest never drops it.
  QDateTime at = time;
  const QStringList earlier = DataSetBackups(dataSetFolder);
  if (!earlier.isEmpty()) {
    const QDateTime latest = QDateTime::fromString(QFileInfo(earlier.last()).fileName(), kFolderFormat);
    if (latest.isValid() && latest >= at) at = latest.addSecs(1);
  }
  while (profile::KindOf(rootDir.filePath(at.toString(kFolderFormat))) != profile::EntryKind::None) at = at.addSecs(1);
  const QString name = at.toString(kFolderFormat);
  const QString work = rootDir.filePath(kIncomplete + name);
  const QString done = rootDir.filePath(name);
  // The backup is made in a folder this run makes new and holds, its maker's alone until it is
  // whole: a folder another user lays at its name meanwhile is refused by name, never filled or
  // made the backup.
  const profile::OpenFile workFolder = profile::MakeOwnFolder(work, profile::MadeFor::FolderOwner);
  try {
    QStringList written;
    std::vector<BackupCopyNote> notes;
    for (const QString& file : files) {
      const QString place = PlaceInBackup(folder, file);
      const QString target = QDir(work).filePath(place);
      profile::CheckSameFolder(workFolder, work);
      MakeBackupFolders(work, QFileInfo(target).absolutePath());
      struct stat read {};
      copy(file, target, &read);
      // Noted once the copy is made: the file as it stays, held, until the run's renames (a copy
      // through the engine folds its log into it first), and its access as the copy read it.
      notes.push_back(NoteBackupCopy(place, target, file, read));
      written << target;
    }
    const QString description = QDir(work).filePath(kBackupDescriptionFile);
    const QByteArray text = BackupDescriptionText(folder, at, notes);
    {
      profile::OpenFile out = profile::CreateNewFile(description, 0666, profile::MadeFor::FolderOwner);
      WriteAll(out.Fd(), text.constData(), text.size());
      out.Close();
    }
    written << description;
    // The backup's folders and description are the data set's owner's, also after a run by the
    // administrator, each given its owner as it is made; each copy keeps its file's owner, group
    // and permissions (CopyHeldFile).
    QStringList folders;
    for (const QString& file : written) {
      SyncPath(file);
      folders << QFileInfo(file).absolutePath();
    }
    folders.removeDuplicates();
    for (const QString& each : folders) SyncPath(each);
    // Open as any folder made with the umask, once whole, and only the folder this run made.
    profile::CheckSameFolder(workFolder, work);
    profile::GiveMadeMode(workFolder.Fd(), 0777);
    RenameFile(work, done);
    profile::CheckSameFolder(workFolder, done);
    if (held != nullptr) {
      // Held from here on as the folder this run made, whatever is laid at its name later.
      auto backup = std::make_shared<profile::HeldFolder>(done);
      struct stat made {};
      if (::fstat(workFolder.Fd(), &made) != 0 || made.st_dev != backup->Status().st_dev ||
          made.st_ino != backup->Status().st_ino)
        throw profile::FolderExchanged(done);
      *held = std::move(backup);
    }
    SyncPath(root);
  } catch (...) {
    RemoveQuietly(work);
    throw;
  }
  const QStringList backups = DataSetBackups(dataSetFolder);
  for (qsizetype i = 0; i + kBackupsKept < backups.size(); ++i) RemoveQuietly(backups[i]);
  return done;
}

QString BackupCopyOf(const QString& backupFolder, const QString& dataSetFolder, const QString& file) {
  return QDir(backupFolder).filePath(PlaceInBackup(profile::NativePath(dataSetFolder), file));
}

QString WhyBackupLacks(const QString& backupFolder, const QString& dataSetFolder, const QString& file) {
  std::vector<BackupCopyNote> notes;
  if (!ReadBackupNotes(backupFolder, dataSetFolder, notes)) return NotesDamaged(backupFolder);
  const BackupCopyNote* note =
      NoteOf(notes, PlaceInBackup(profile::NativeSpelling(dataSetFolder), profile::NativeSpelling(file)));
  if (note == nullptr) return HoldsNoCopy(backupFolder, file);
  return WhyCopyNotWhole(QDir(backupFolder).filePath(note->file), *note);
}

void RestoreDataSet(const QString& backupFolder, const QString& dataSetFolder, const QStringList& files) {
  // The backup folder is held from its notes' read to its last copy: every act there checks it is
  // still the folder read (one already held, the run's own, must still be there to begin with).
  std::optional<profile::HeldFolder> held;
  try {
    held.emplace(backupFolder);
  } catch (const profile::FolderExchanged&) {
    throw;
  } catch (const vb::VbError&) {
    // Gone or a link: its notes cannot be read, which is told below.
  }
  std::vector<BackupCopyNote> notes;
  if (!ReadBackupNotes(backupFolder, dataSetFolder, notes)) vb::Raise(vb::kErrPathFileAccess, NotesDamaged(backupFolder));
  const QString folder = profile::NativePath(dataSetFolder);
  // The files the run changed, each copy to put back proved whole before any file is written: a
  // file as the backup noted it (the run worked on its copies and left it as it was), told by its
  // identity without reading it, or one that holds what the backup holds, is not written again.
  std::vector<std::pair<QString, const BackupCopyNote*>> changed;
  for (const QString& file : files) {
    const BackupCopyNote* note = NoteOf(notes, PlaceInBackup(folder, file));
    if (note == nullptr) vb::Raise(vb::kErrFileNotFound, HoldsNoCopy(backupFolder, file));
    if (UntouchedSinceBackup(file, *note) || HoldsBackedUpBytes(file, *note)) continue;
    const QString damaged = WhyCopyNotWhole(BackupCopyOf(backupFolder, dataSetFolder, file), *note);
    if (!damaged.isEmpty()) vb::Raise(vb::kErrPathFileAccess, damaged);
    changed.emplace_back(file, note);
  }
  for (const auto& [file, note] : changed)
    PutBackFromBackup(BackupCopyOf(backupFolder, dataSetFolder, file), file, *note);
}

namespace {

// A box that tells why the data set has not been updated; its cause, short, for the data set's
// line. True: the set is refused.
bool Refuse(DataSetSafeguard& safeguard, const QString& prompt, const QString& path, const QString& cause,
            const QString& database = QString()) {
  MsgBoxStub(TranslateText(prompt, {path, database}), vbOKOnly, GetFirmName(), QStringLiteral("A Problem has Occurred"),
             QString(), kMsgStyleInformation, false);
  safeguard.refused = TranslateText(cause, {QFileInfo(path).fileName()});
  return true;
}

// Whether a database of the set that is there keeps the update from it (told in a box): a folder
// or other thing in its place, or a file it cannot read or write.
bool Refused(DataSetSafeguard& safeguard, const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return false;
  // The run's copy, its backup and its record of the renames are made beside the link: they
  // would put a copy in the link's place and leave the file it leads to behind.
  if (info.isSymLink()) {
    return Refuse(safeguard,
                  dao::LinkedDatabaseText(QStringLiteral("|0|"), QStringLiteral("this data set has not been updated"),
                                          QStringLiteral("run the update again")),
                  path, QStringLiteral("|0| is a link"));
  }
  if (info.isDir()) {
    return Refuse(safeguard,
                  QStringLiteral("|0| is a folder, not a database, so this data set has not been updated. Move the "
                                 "folder out of the way and run the update again."),
                  path, QStringLiteral("|0| is a folder"));
  }
  if (!info.isFile()) {
    return Refuse(safeguard,
                  QStringLiteral("|0| is not a database file, so this data set has not been updated. Move it out of "
                                 "the way and run the update again."),
                  path, QStringLiteral("|0| is not a database file"));
  }
  if (::access(Native(path).constData(), R_OK) != 0) {
    return Refuse(safeguard,
                  QStringLiteral("|0| cannot be read (you have no permission to read it), so this data set has not "
                                 "been updated. Allow it to be read and written, and run the update again."),
                  path, QStringLiteral("|0| cannot be read"));
  }
  if (profile::IsReadOnlyFile(path) || ::access(Native(path).constData(), W_OK) != 0) {
    return Refuse(safeguard,
                  QStringLiteral("|0| is read-only, so this data set has not been updated. Make it writable and run "
                                 "the update again."),
                  path, QStringLiteral("|0| is read-only"));
  }
  return false;
}

// Whether a folder stands where the run makes its copy of a database, or what its steps make of
// the copy (StagedFamily): the run's leftovers there are removed, a folder is not (told in a box).
bool CopyPlaceTaken(DataSetSafeguard& safeguard, const QString& path) {
  const QDir dir = QFileInfo(path).absoluteDir();
  const QRegularExpression family = StagedFamily(path);
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (!family.match(name).hasMatch()) continue;
    return Refuse(safeguard,
                  QStringLiteral("|0| is a folder where the update makes its copy of |1|, so this data set has not "
                                 "been updated. Move the folder out of the way and run the update again."),
                  dir.filePath(name), QStringLiteral("|0| is a folder"), QFileInfo(path).fileName());
  }
  return false;
}

// Whether a folder of the set (its backups' folder, the folder of one of its databases, as the map
// folder) is a link this program may not follow, which would lead the run's copies, backup and
// record out of the set (told in a box). The user's own link to his own folder (a bigger disk) is
// followed, as every act of the run follows it.
bool LinkedFolder(DataSetSafeguard& safeguard, const QString& folder, const QString& mainDataFilePath) {
  QStringList folders{DataSetBackupRoot(folder)};
  for (const QString& path : DataSetDatabasePaths(folder, mainDataFilePath)) folders << QFileInfo(path).absolutePath();
  for (const QString& each : folders) {
    QString link;
    if (profile::InsideWithoutLink(folder, each, &link) || link.isEmpty()) continue;
    const QString refused = profile::RefusedLinkToFolder(each);
    if (refused.isEmpty()) continue;
    return Refuse(safeguard,
                  QStringLiteral("|0| is a link to a folder, so this data set has not been updated: the update "
                                 "follows a link in a data set only where the link and the folder it leads to are "
                                 "the user's who runs it. Put the folder the link leads to in its place (or remove "
                                 "the link) and run the update again."),
                  refused, QStringLiteral("|0| is a link"));
  }
  return false;
}

// Whether the set's backups' folder (made now where it is missing) is another user's than the set
// folder's owner, the running user and the administrator (told in a box): a backup another user
// laid in it would be put back over the set's databases. Decided on the folder held by its
// identity, which the run keeps held (`backupRoot`): a folder put in its place later is refused at
// the run's next act there.
bool BackupRootOfAnotherUser(DataSetSafeguard& safeguard, const QString& folder) {
  const QString root = DataSetBackupRoot(folder);
  MakeBackupRoot(root);
  safeguard.backupRoot = std::make_shared<profile::HeldFolder>(root);
  const uid_t owner = safeguard.backupRoot->Status().st_uid;
  struct stat set {};
  {
    const profile::OpenFile setFolder = profile::OpenFolder(folder);
    if (::fstat(setFolder.Fd(), &set) != 0) RaiseFileError(errno);
  }
  if (owner == 0 || owner == ::geteuid() || owner == set.st_uid) return false;
  safeguard.backupRoot.reset();
  return Refuse(safeguard,
                QStringLiteral("|0| belongs to the user |1|, not to the owner of the data set, so this data set has not "
                               "been updated: a backup another user made there could be put back over the data set. "
                               "Move the folder out of the way (or give it to the owner of the data set) and run the "
                               "update again."),
                root, QStringLiteral("|0| is another user's"), UserName(owner));
}

}  // namespace

bool SafeguardDataSet(const QString& dataSetFolder, const QString& mainDataFilePath, DataSetSafeguard& safeguard,
                      const BackupCopy& copy) {
  safeguard.refused.clear();
  // An edition without a main data file names the folder itself as the file.
  const QString folder = QDir::cleanPath(profile::NativePath(dataSetFolder));
  if (LinkedFolder(safeguard, folder, mainDataFilePath)) return false;
  for (const QString& path : DataSetDatabasePaths(dataSetFolder, mainDataFilePath))
    if (QDir::cleanPath(path) != folder && (Refused(safeguard, path) || CopyPlaceTaken(safeguard, path))) return false;
  safeguard.files = DataSetDatabases(dataSetFolder, mainDataFilePath);
  safeguard.hold = HoldDataSet(safeguard.files);
  if (!safeguard.hold.inUse.isEmpty()) {
    Refuse(safeguard,
           QStringLiteral("|0| is in use by another program, so this data set has not been updated. Close the "
                          "programs that use it and run the update again."),
           safeguard.hold.inUse, QStringLiteral("|0| is in use by another program"));
    return false;
  }
  try {
    // A set without databases needs no backup, nor a folder for one.
    if (!safeguard.files.isEmpty() && BackupRootOfAnotherUser(safeguard, folder)) {
      safeguard.hold = {};
      return false;
    }
    safeguard.backup =
        BackUpDataSet(dataSetFolder, safeguard.files, QDateTime::currentDateTime(), copy, &safeguard.backupHeld);
  } catch (const vb::VbError& e) {
    safeguard.hold = {};
    safeguard.backupRoot.reset();
    safeguard.backupHeld.reset();
    MsgBoxStub(TranslateText(QStringLiteral("The data in |0| could not be backed up (|1|), so it has not been updated."),
                             {dataSetFolder, e.Description()}),
               vbOKOnly, GetFirmName() + QStringLiteral(" Error"), QStringLiteral("An Error has Occurred"),
               QStringLiteral("Error %1").arg(e.Number()), kMsgStyleInformation, false);
    safeguard.refused = QStringLiteral("the backup failed");
    throw;
  }
  return true;
}

void UndoFailedRun(DataSetSafeguard& safeguard, const QString& dataSetFolder) {
  const QString backup = std::exchange(safeguard.backup, QString());
  // While the record of the run's renames stands, it decides how the set is put back (at the next
  // start, when it could not be now).
  if (backup.isEmpty() || QFileInfo::exists(UpdateRenamesPath(dataSetFolder))) return;
  RestoreDataSet(backup, dataSetFolder, safeguard.files);
}

}  // namespace update
