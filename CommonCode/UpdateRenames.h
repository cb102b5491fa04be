#pragma once
// The update program's last act on a data set: the run's copies of its databases take their
// files' names, one rename each. Every copy is on the disk before the update writes a record of
// the renames in the data set's folder (KorimoUpdate.renames), and the record goes after the last
// rename. A program that starts while a record stands (the update was stopped between two
// renames) finishes the renames it names, or, when a copy it names is missing, puts back the
// run's backup, before it opens any database: the set is whole again, as after the update or as
// before it.
//
// The record is written under a working name and takes its name once it is on the disk; it is
// followed only whole (its last line is a checksum of the others), when every name in it leads to
// a plain file inside the data set's folder, each copy is its file's own (<name>Staged.mdb beside
// it), and the files are those it was written for (a record carried along with a copied folder
// names other files). A record that cannot be followed is decided from the files themselves: with
// no copy left there is nothing to do; with every file as the run's backup noted it no rename has
// acted, and the copies go; otherwise the choice between finishing the renames and putting the
// run's backup back is the user's.
//
// The record names the run's backup (backup/<time>/), and the backup's DataSet.txt notes, for
// each file it holds, the copy's size and checksum (BLAKE2b-256) as it was made and the identity the set's file
// had then (device, inode, size, modification time). The set is held from the backup to the last
// rename, so the files whose copies have not yet taken their names still have those identities:
// that is how the run's backup is known, from the record or, where the record cannot be read,
// from the files. A backup is put back only when it is the run's and each copy it gives back is
// as it was made; where it cannot give back the whole set as before the run, the set is finished
// or left as it is, never put back in part or from another backup.
#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "platform/vb/VbError.h"

// What the update writes in a data set's folder, named once here: the update program writes by
// these and every program's start reads by them.

// The databases of a data set after its main data file, as the update takes them, relative to its
// folder ("/" between folders): the main data files of both kinds of edition come first, since the
// translation run writes whichever is there.
const QStringList& DataSetFileNames();

// The copy the update's run works on for a data file (a path or a name): <name>Staged<extension>
// beside it, the extension being the last four characters (Farm32.mdb: Farm32Staged.mdb). "" for
// one shorter than an extension.
QString StagedCopyPath(const QString& file);

// Whether `copy` is `file`'s own copy: in the file's folder, named StagedCopyPath of its name (a
// name that is all extension has none).
bool IsOwnCopy(const QString& copy, const QString& file);

// The names of a data file's copy and of what the run's steps make of it beside it (work,
// compaction and install copies, their logs), without regard to letter case.
QRegularExpression StagedFamily(const QString& file);

// Removes what a run left under the copy's names of a data file (StagedFamily); the file itself is
// never touched.
void RemoveStagedLeftovers(const QString& file);

// The folder of a data set's backups: backup/ in its folder (a native path).
QString DataSetBackupRoot(const QString& dataSetFolder);

// The backups of a data set (backup/<yyyy-MM-dd hh.mm.ss>/), oldest first (their folders' full
// paths).
QStringList DataSetBackups(const QString& dataSetFolder);

// What a backup notes of one copy it holds: the file's place (relative to the data set's folder
// and to the backup, "/" between folders), the copy's size and BLAKE2b-256 checksum (hex, as `b2sum -l 256`
// shows it) as it was made, the identity the set's file had then, and the owner, group and
// permission bits the file had as the backup read it (from the descriptor it was read through):
// what the file keeps when it is put back. A backup made before the notes carried them has none
// (accessNoted false): its copy's own access, which the backup gave it from the file, serves then.
struct BackupCopyNote {
  QString file;
  std::int64_t size = 0;
  QByteArray checksum;
  std::uint64_t fileDevice = 0;
  std::uint64_t fileInode = 0;
  std::int64_t fileSize = 0;
  std::int64_t fileModified = 0;  // nanoseconds since 1970
  bool accessNoted = false;
  std::uint32_t fileOwner = 0;
  std::uint32_t fileGroup = 0;
  std::uint32_t fileMode = 0;  // the permission bits (07777)
};

// The note of a copy just made in a backup (native paths): its size and checksum, read from the
// copy, the identity of the set's file it was made of, and that file's access from `read`, its
// status as the copy read it (no access noted where `read` is no plain file's: a copy the engine
// made from a descriptor of its own). A `read` of another file than the one the name holds (an
// exchange during the copy) raises 75. Failures arrive as vb::VbError.
BackupCopyNote NoteBackupCopy(const QString& relative, const QString& copy, const QString& file,
                              const struct stat& read);

// The file in a backup that names the data set's folder it was made of and its time, and notes
// each copy it holds, and its text (its last line a checksum of the others).
inline const QString kBackupDescriptionFile = QStringLiteral("DataSet.txt");
QByteArray BackupDescriptionText(const QString& dataSetFolder, const QDateTime& at,
                                 const std::vector<BackupCopyNote>& copies);

// A backup's notes, read from its DataSet.txt: false (and nothing) when the file is not there or
// not whole, or names another data set's folder than `dataSetFolder`, or when the backup's folder
// or its DataSet.txt is another user's than the data set folder's owner, the running user and the
// administrator (what the update makes in a backup is one of theirs: a backup another user laid
// in the backups' folder is none of the set's).
bool ReadBackupNotes(const QString& backupFolder, const QString& dataSetFolder, std::vector<BackupCopyNote>& notes);

// The note of a file (relative to the data set's folder, compared without regard to letter case);
// nullptr when the backup holds none.
const BackupCopyNote* NoteOf(const std::vector<BackupCopyNote>& notes, const QString& relative);

// Whether the file at a path is the one the note was taken of, untouched since (its identity).
bool UntouchedSinceBackup(const QString& file, const BackupCopyNote& note);

// Whether the file at a path holds the bytes the backup's copy was made with (its size and
// checksum as noted): a file backed up byte for byte, or with its log folded in first, holds
// them until something writes to it.
bool HoldsBackedUpBytes(const QString& file, const BackupCopyNote& note);

// Why the copy at a path cannot be put back ("" when it is a plain file as it was made: its size
// and checksum as noted).
QString WhyCopyNotWhole(const QString& copy, const BackupCopyNote& note);

// One rename of the record; paths relative to the data set's folder, "/" between folders.
struct UpdateRename {
  QString copy;
  QString file;
  // The file's copy in the run's backup; "" for a file the run made. Every copy of a record lies
  // in one backup, which the record names.
  QString backup;
  // The copy's identity on the disk, which its rename keeps: a file under the file's name with
  // it has taken its copy already.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // The file's identity when the record was written (fileExists false: a file the run made). A
  // file with another one has been changed since, or is not the one the record was written for.
  bool fileExists = false;
  std::uint64_t fileDevice = 0;
  std::uint64_t fileInode = 0;
  std::int64_t fileSize = 0;
  std::int64_t fileModified = 0;  // nanoseconds since 1970
};

// Why `path` is no name of its data set: "<path> is not in the data set's folder, since <link> is a
// link", with what to do.
QString LinkInSetText(const QString& path, const QString& link);

// The record's path in a data-set folder (a native path).
QString UpdateRenamesPath(const QString& dataSetFolder);

// The entry for a copy about to take a file's name (native paths inside the folder; backup ""
// for a file the run made). Raises 75 for a path outside the folder or a copy that is not the
// file's own (<name>Staged.mdb beside it), 53 for a copy that is not there.
UpdateRename DescribeUpdateRename(const QString& dataSetFolder, const QString& copy, const QString& file,
                                  const QString& backup);

// Writes the record whole (a working name, flushed, renamed, the folder flushed), naming the
// backup its renames' copies lie in. Copies in more than one backup, or a backup copy not at its
// file's place in the backup, raise 5. Failures arrive as vb::VbError, naming the record, with no
// record left.
void WriteUpdateRenames(const QString& dataSetFolder, const std::vector<UpdateRename>& renames);

// Removes the record once every rename is made, and flushes the folder.
void RemoveUpdateRenames(const QString& dataSetFolder);

// The record's renames. A record that is not whole or names a path outside the folder raises 75
// with what is wrong.
std::vector<UpdateRename> ReadUpdateRenames(const QString& dataSetFolder);
// The backup the record names (relative to the folder, "/" between folders; "" for none).
QString ReadUpdateRenamesBackup(const QString& dataSetFolder);

// Puts the copy in the run's backup over a file: copied beside it under a working name, checked
// against the backup's note (a copy that is not as it was made raises 75 and the file stays as it
// is), given the owner, group and mode the note records of the file as the backup read it (a note
// without them: the copy's own, read on its descriptor), never those of whatever holds the file's
// name now, and given the file's name, the file's logs going (they were the run's).
void PutBackFromBackup(const QString& backupCopy, const QString& file, const BackupCopyNote& note);

// Runs one step of the update's last phase on a file; a vb::VbError it raises comes again with its
// number and source and with what was being done after its description ("Disk full (while putting
// the updated copy of <file> in its place)"), so that the user is told which file failed.
void NamingTheFile(const QString& doing, const std::function<void()>& step);

enum class UpdateRenamesResult {
  None,      // no record
  Finished,  // every rename it names is made
  PutBack,   // the backup is back in place
  Dropped,   // a record that could not be followed stood for nothing to do: it went, with the copies
  InUse,     // another program holds the set (an update still at work): nothing done
};

// What the user chooses for a record that cannot be followed where renames have acted, or one
// whose lost renames the run's backup cannot undo.
enum class UpdateRenamesChoice {
  Finish,   // the copies left take their files' names: the set as the update left it
  PutBack,  // the set as before the update: the files whose copies took their names get the run's
            // backup's copies back, the files the run made go; a file whose copy is still there is
            // as it was before (offered only where the run's backup can do all that)
  Leave,    // nothing now
};
struct UpdateRenamesQuestion {
  QString folder;
  // Why the renames cannot be finished or put back without the user: "<record> cannot be read
  // (...)", or "<record> names a rename that was lost".
  QString why;
  // The record could be read, but a rename it names was lost (a later one made): the set goes back
  // only as far as the backup allows.
  bool renameLost = false;
  // The run's backup, when it gives back the whole set as before the update; "" otherwise (only
  // Finish or Leave), and `noPutBack` says why ("no backup made by that update is left", "<copy>
  // is damaged: ...", "<backup> lacks <file>, which that update had renamed").
  QString backup;
  QString noPutBack;
  // The set's databases that update made (relative to the folder, "/" between folders, as the
  // folder spells them): putting the backup back removes them.
  QStringList madeByRun;
};
using UpdateRenamesChooser = std::function<UpdateRenamesChoice(const UpdateRenamesQuestion&)>;

// Raised where the choice is the user's and no one was asked, or the user left the set as it is:
// the update program can finish the set (it asks). Its description says why the record cannot be
// followed (UpdateRenamesQuestion::why).
class UpdateRenamesChoiceNeeded : public vb::VbError {
 public:
  explicit UpdateRenamesChoiceNeeded(const QString& why);
};

// Finishes what a record in the folder names (see above); the record goes once the set is whole.
// Without a record, what a run stopped before its record took its name left (the copies and the
// record's working file) goes, unless another program holds the set. A rename or put-back that
// fails raises vb::VbError and leaves the record for the next start; a choice that is the user's
// goes to `choose`, and without it raises UpdateRenamesChoiceNeeded.
UpdateRenamesResult FinishUpdateRenames(const QString& dataSetFolder, const UpdateRenamesChooser& choose = {});

// Puts back the backup of every file the record names that took its copy (a file the run made
// goes), removes the copies and then the record: what the update does when a rename fails. Where
// the run's backup cannot give back the set as before (a copy not as it was made, or missing) it
// raises 75 with nothing changed, and the record stays.
void PutBackUpdateRenames(const QString& dataSetFolder);

// What every program's start does (StartProgram): FinishUpdateRenames for the data root, the
// folders of the configured data files and the listed data sets; one that cannot be finished is
// handed to `notFinished`, and so is one whose record stands while another program holds the set
// (3045).
void FinishInterruptedUpdates(const std::function<void(const QString& folder, const std::exception&)>& notFinished);
