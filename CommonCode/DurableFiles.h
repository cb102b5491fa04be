#pragma once
// File operations with the runtime's error numbers for what must survive a power cut: a file is
// written to the disk itself before a rename makes it count, so that a folder holds either the
// old file or the whole new one. The update program replaces data files this way, and every
// program's start finishes what an interrupted update left (UpdateRenames.h). Each act goes through
// profile/SafeFileActs.h: none is led out of a data set's folder by a link planted there.
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>

// A failed file call (errno) as the runtime reports it: 61 disk full, 76 path not found, 70
// permission denied, 75 otherwise.
[[noreturn]] void RaiseFileError(int error);

// Writes what the file (or folder) holds to the disk itself.
void SyncPath(const QString& path);

// Gives `from` the name `to` in one step, replacing a file of that name.
void RenameFile(const QString& from, const QString& to);

// Gives `replacement`, a new file about to take the name of the file whose status is `file` (as
// read from the descriptor that file was read through, never a look at its name: what the run
// recorded when it first copied it), that file's permission bits and, where this process may set
// them, its owner and group (profile::KeepAccess): its owner, another login or a shared group reads
// and writes the new file as they did the old one, also after a run by the administrator. Where no
// file had that name (`file` null), the new file gets the owner and group of the folder it is made
// in (profile::OwnLikeFolder, on its descriptor and its folder's); nothing for anything but a
// plain file. Set on the new file's descriptor: a link, or a file with another name too (a hard
// link), in its place is refused.
void KeepAccessOf(const struct stat* file, const QString& replacement);
// The same for a file no run has read (a program folder's picture): its status read on its own
// descriptor as it is found now, a link not followed; nothing where anything but a plain file is
// there, the folder's owner where nothing is.
void KeepAccessOf(const QString& file, const QString& replacement);

// A file about to be replaced as it was found before its replacement was made: its status read
// once on its own descriptor (a link not followed), so that what another user of the folder lays
// at its name while the replacement is made gives the replacement nothing.
struct ReplacedFile {
  enum class Found { Nothing, PlainFile, Other } found = Found::Nothing;
  struct stat status {};
};
ReplacedFile LookAtReplaced(const QString& file);
// KeepAccessOf with the file as found: its access for a plain file, the folder's owner where
// nothing was, nothing for anything else.
void KeepAccessOf(const ReplacedFile& replaced, const QString& replacement);

// A copy CopyBytes made is remembered by its identity (from the descriptor that made it) until it
// is renamed or removed: KeepAccessOf and TakePermissionsOf give their access only to that copy,
// and raise 75 naming the name where another file has been put there meanwhile.
//
// Copies a plain file byte for byte into a new one, its maker's alone (profile::CopyPlainFile,
// CopyAccess::Private: one already at `to` is an error, and so is a link at `to`, or at `from`
// unless it is the running user's own link to his own file), for the caller to give it what it
// keeps; `read` (when given) gets the status of the file copied, from the descriptor it was read
// through.
void CopyBytes(const QString& from, const QString& to, struct stat* read = nullptr);

// Gives `to`, a copy the database engine made of the plain file `from` (a compaction's), what
// `from` allows and no more, as profile::CopyPlainFile gives a copy it makes (CopyAccess::OfFile,
// profile::KeepAccess): its owner and group where this process may give them, and its permission
// bits and `added`, the group's no more than everyone's when the copy keeps a group of its own.
// Set on the copy's descriptor as KeepAccessOf; nothing when `from` is no plain file (a link is not
// followed). No copy is read by anyone who could not read the file it copies, wherever it is made
// (a folder another user made, or one whose group passes to what is made in it).
void TakePermissionsOf(const QString& from, const QString& to, mode_t added = 0);
// The same with the status of the file copied, read on its descriptor before the engine copied
// it: what was copied, not what has its name now.
void TakePermissionsOf(const struct stat& from, const QString& to, mode_t added = 0);

// Writes a whole buffer to an open file.
void WriteAll(int fd, const char* data, qint64 size);

// Removes a file, a link as a link (one not there is no error).
void RemoveFile(const QString& path);

// Removes a file or a link as RemoveFile does, without the watch below and without a word when it
// cannot: what a run left under its working names, which a later run removes again.
void DiscardFile(const QString& path) noexcept;

// The steps above that decide what a power cut leaves on the disk, as each is about to act: a
// flush (a file's or a folder's), a rename (of `path` to `to`; `to` is "" for the others) and a
// removal; and a copy CopyBytes has just made (of `path` to `to`), before it is given what it keeps
// of a file, the moment another user of the folder may lay a file at a name. A test sets a watch
// that keeps what the disk itself holds and cuts the power between two of them, or acts there as
// another program; none is set otherwise.
enum class FileStep { Flush, Rename, Remove, Copy };
using FileStepWatch = std::function<void(FileStep step, const QString& path, const QString& to)>;
// Sets the watch (an empty one: none) and returns the one it replaces.
FileStepWatch SetFileStepWatch(FileStepWatch watch);
