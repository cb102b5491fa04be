#pragma once
// File acts for folders another user may write (a data set's folder, the common folder, a backup):
// none of them is led elsewhere by a link planted there, whoever runs it and whenever the link
// appears. Each act reaches the folder it works in by descriptor, one folder at a time from the
// root of the file system, and acts on names in that folder (the *at calls), so that no folder on
// the way can be swapped for a link between a check and the act.
//
// A link met on the way is followed only where no other user can have put it there: the link and
// what it leads to are both the running user's, or the link is the administrator's or the running
// user's in a folder that only the administrator or the running user may write (the kernel's
// protected_symlinks rule, made strict). The last name of a path is never followed unless the act
// says so (the settings file and the error log, which a user may keep as a link of his own): a link
// there is removed as a link, refused as a file to read, write, copy, chmod or chown, and refused
// in place of a folder. A refusal raises vb::VbError 75 whose description names the link and says
// what to do (LinkText).
//
// Failed calls raise vb::VbError with the runtime's numbers: 61 disk full, 76 path not found, 70
// permission denied, 75 otherwise.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/vb/VbError.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace profile {

// An open descriptor, closed when the object goes.
class OpenFile {
 public:
  OpenFile() = default;
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile();
  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int Fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes the descriptor; a close that fails (a write the disk refused at last) raises.
  void Close();

 private:
  int fd_ = -1;
};

// A failed call (errno) as the runtime reports it: 61 disk full, 76 path not found, 70 permission
// denied, 75 otherwise; a link met where none may be followed, 75 with LinkText(path).
[[noreturn]] void RaiseFileActError(int error, const QString& path = QString());

// The names in an open folder, "." and ".." aside (raises as RaiseFileActError).
std::vector<QByteArray> NamesIn(int folder);

// Writes a whole buffer to an open file (raises as RaiseFileActError).
void WriteWhole(int fd, const char* data, qint64 size);

// "<path> is a link. ..." with the step that works: what every refused link raises.
QString LinkText(const QString& path);

// Whether the link `name` in the open folder `folder` (whose status, not followed, is `link`) may
// be followed by this program (see above). Every act decides on a link through the link's own
// descriptor (O_PATH|O_NOFOLLOW), reads where it leads through that descriptor, and checks that
// what the running user's own link leads to is his on what it reaches: the link decided on is the
// link followed, whatever is laid at its name meanwhile.
bool MayFollowLink(int folder, const char* name, const struct stat& link);

// A pause for tests between the decision on a link and its reading, called with the link's path
// as the act names it; none is set otherwise. Returns the one it replaces.
using LinkFollowPause = std::function<void(const QString& link)>;
LinkFollowPause SetLinkFollowPause(LinkFollowPause pause);

// What the last name of a path may be when it is a link.
enum class LastLink {
  Refused,    // never followed: refused, or acted on as the link itself
  FollowOwn,  // followed where MayFollowLink allows it (the settings file, the error log)
};

// The folder that holds a path's last name, open by descriptor, and that name. `path` is made
// absolute and clean first; a path without a last name (the root) raises 75.
struct Place {
  OpenFile folder;
  QByteArray name;
  QString path;  // the path as given, for what is told
};
Place OpenPlace(const QString& path);

// The first link on the way to the folder that holds a path's last name that this program may not
// follow (see above), as the path names it; "" when there is none (or the way is missing or
// closed, which the caller's own open tells). For a file another library opens by its path (the
// database engine): a check just before it opens, not an act by descriptor.
QString RefusedLinkOnTheWay(const QString& path);
// The same for a folder, its own name included: "" where every link on the way to it may be
// followed (a folder of a data set the user keeps behind his own link to his own folder).
QString RefusedLinkToFolder(const QString& folder);

// Where a LastLink::FollowOwn act ends: the place of the file the path leads to (itself when it is
// no link, the place its allowed links lead to otherwise).
Place OpenFollowedPlace(const QString& path);

// A folder, open for reading by descriptor (O_DIRECTORY); every name of the path, the last one too,
// is walked as a folder on the way (a link followed only where MayFollowLink allows it).
OpenFile OpenFolder(const QString& path);

// What is at a path, a link taken as a link; None when nothing is there (nor its folder).
enum class EntryKind { None, File, Folder, Link, Other };
EntryKind KindOf(const QString& path);

// Whose a file or folder an act makes anew is: its maker's, the running user's (Maker), or the
// owner's and group's of the folder it is made in (FolderOwner: OwnLikeFolder, for what the
// administrator makes in a user's folder), given on the descriptor the act made it with, before
// it is widened to its mode.
enum class MadeFor { Maker, FolderOwner };

// A file made new: O_CREAT|O_EXCL|O_NOFOLLOW, open for writing, made its maker's alone (0600) and
// then given its owner (`made`) and `mode` on its descriptor (the umask applies; SetMode sets bits
// whatever it is). Anything already at the name (a link too) is an error: 75, with LinkText for a
// link.
OpenFile CreateNewFile(const QString& path, mode_t mode = 0600, MadeFor made = MadeFor::Maker);

// Whether the open file `fd` may be written, appended to or copied into as the file at `path`: a
// plain file with one name (a second name, a hard link, may be another's file that the write would
// reach). Anything else raises 75 naming it and saying what to do; `st` (when given) gets the
// file's status read from the descriptor. The one judgement of every file act that writes into a
// file it did not make now.
void CheckFileToWrite(int fd, const QString& path, struct stat* st = nullptr);
// The same judgement on a status read from a descriptor: "" when it may be written, else the text
// that names it.
QString WhyNotToWrite(const struct stat& st, const QString& path);

// A plain file open for reading (O_NOFOLLOW, not blocking on a pipe), checked on its descriptor:
// a link raises LinkText (unless `last` allows it), anything but a plain file 75.
OpenFile OpenFileToRead(const QString& path, LastLink last = LastLink::Refused);

// A plain file open for writing at its end (O_APPEND), made new when it is missing (its maker's alone
// at first, then its owner, `madeFor`, and `mode`, the umask applying, on its descriptor); as
// OpenFileToRead for a link, and refused as CheckFileToWrite for anything but a plain file with one
// name. `made` says whether it was made now.
OpenFile OpenFileToAppend(const QString& path, mode_t mode, LastLink last, bool* made = nullptr,
                          MadeFor madeFor = MadeFor::Maker);

// A plain file this program made and is about to give its permissions and owner, open for that: a
// link is refused, and so is a file with another name (a hard link), which would be another's.
OpenFile OpenOwnFile(const QString& path);
// The same at a place already open.
OpenFile OpenOwnFile(const Place& place);

// Sets the permission bits of an open file on its descriptor.
void SetMode(int fd, mode_t mode);

// Writes `bytes` as the file's whole content: under a working name beside it (made new, its
// maker's alone while it is written), flushed, then given the name by one rename; `keep` (when
// given) the status of the file replaced, whose permission bits the new one takes, and its owner
// and group where this program may give them; without one the new file is 0666 less the umask.
// Both set on the new file's descriptor before its rename.
void ReplaceFileContent(const QString& path, const QByteArray& bytes, const struct stat* keep);

// Gives an entry another name in one step (renameat); links are renamed as links.
void RenameEntry(const QString& from, const QString& to);

// Removes a file or a link (as a link); nothing there is no error. A folder raises 75.
void RemoveEntry(const QString& path);

// Removes whatever is at a path: a link as a link, a folder with everything in it (walked by
// descriptor, never into a link); nothing there is no error.
void RemoveTree(const QString& path);

// A folder made new by this program, held open: made its maker's alone (0700), so that nothing is
// read or laid in it until it is widened on its descriptor (GiveMadeMode); its owner (`made`) given
// on that descriptor. One already there (a link too) is refused: 75 naming it.
OpenFile MakeOwnFolder(const QString& path, MadeFor made = MadeFor::Maker);
// Raises 75 naming `path` unless the folder at that name (no link) is the open folder `folder`, by
// its device and inode: a folder another user laid in its place meanwhile is not taken for it.
void CheckSameFolder(const OpenFile& folder, const QString& path);
// Gives a file or folder this program made its maker's alone, open as `fd`, the mode it was asked
// for, the umask applying (as made with that mode); a folder keeps the group bit a folder whose
// group passes to what is made in it gave it.
void GiveMadeMode(int fd, mode_t mode);

// Makes a folder: its maker's alone (0700) at first, opened at once by descriptor (never through a
// link) and checked to be the folder made (the running user's, empty, as made), then given its
// owner (`made`) and `mode` (the umask applies) on that descriptor, so that no one enters it
// before then. One already there is no error, and neither is a link to one that may be followed
// (the running user's own to his own folder); any other link there is refused. True when it was
// made now.
bool MakeFolder(const QString& path, mode_t mode = 0777, MadeFor made = MadeFor::Maker);
// The same for every missing folder of a path.
void MakeFolders(const QString& path, mode_t mode = 0777, MadeFor made = MadeFor::Maker);

// The names of a folder's entries of one kind (a link is a Link, never the folder or file it leads
// to), sorted by name.
QStringList FolderEntries(const QString& folder, EntryKind kind);

// Writes what a file or folder holds to the disk itself (its last name followed as LastLink::FollowOwn).
void SyncEntry(const QString& path);

// Whether `path` lies inside the folder `root` (lexically, after cleaning) with no link from below
// `root` to its last name, that included; `link` gets the first link met ("" for none).
bool InsideWithoutLink(const QString& root, const QString& path, QString* link = nullptr);

// The path of a place's name, its folder as the kernel names it (where the links followed led).
QString PlacePath(const Place& place);

// Reads an open file to its end (raises as RaiseFileActError).
QByteArray ReadWhole(int fd);

// ReplaceFileContent at a place already open: the working file made in the place's folder and
// renamed there, so the file written is beside the one read through that folder. Without `keep`
// (a file made anew), `made` says whose it is, given on its descriptor before its rename.
void ReplaceFileContentAt(const Place& place, const QByteArray& bytes, const struct stat* keep,
                          MadeFor made = MadeFor::Maker);

// The acts by path of a library that calls the system itself (the database engine's file layer,
// which calls these in place of open, unlink, stat and access): each folder reached by the walk
// above, the last name never followed (open with O_NOFOLLOW, stat and access on a link as a link),
// and a failure told as the system call tells it, -1 and errno, never raised. A link the walk
// refuses, or a link at the last name that an open meets, gives ELOOP and is named by
// TakeRefusal.
//
// OpenWalked makes a file (O_CREAT) its maker's alone (0600) and then gives it `mode` less the
// umask on its descriptor, before any byte is in it; `mode` 0600 keeps it so (a copy whose access
// its caller gives). Nothing waits in its open: a name is opened O_NONBLOCK (cleared again on the
// descriptor kept), and a pipe or socket there is refused by name (EACCES), whatever the open is
// for. A file it opens that is already there is judged on its descriptor (one fstat): for writing,
// as CheckFileToWrite; a database's side file (<name>-wal, -shm, -journal), also for reading, by
// SideFileRefused against `database`, the status of the open database it belongs to as read from
// that database's descriptor (none: the running user's private database). A side file it makes
// gets that database's group where the running user may give it, and no more than
// SideFileMayHave. A file so refused gives EACCES, and so does every later open of the same name
// until the refusal is taken (TakeRefusal), the engine's second try read-only too.
int OpenWalked(const char* path, int flags, mode_t mode, const struct stat* database = nullptr);
int UnlinkWalked(const char* path);
// With `count` statuses of files the caller has open (`open`, read from their descriptors), the
// name must lead to one of them (device and inode), and the answer is that one's status; a name
// that leads to another file, or to none, is refused (ELOOP, ExchangedFileText): the status of a
// database the engine has open, never of a file laid at its name meanwhile.
int StatWalked(const char* path, struct stat* st, const struct stat* open = nullptr, std::size_t count = 0);
int AccessWalked(const char* path, int mode);

// "<path> is no longer the file the program opened ...": what StatWalked refuses a name with that
// leads to another file than the one open.
QString ExchangedFileText(const QString& path);

// The path of a file as the walk reaches it: its folder as the kernel names the folder reached
// (the allowed links on the way followed), then its last name, which must be no link (ELOOP, and
// the link named, when it is). -1 and errno on failure.
int WalkedPath(const char* path, QByteArray* walked);

// What refused the last of this thread's acts above, as the description of the error to raise
// for it ("" for nothing): a link the walk does not follow (LinkText), or a held folder another
// stands in the place of (ExchangedFolderText). Forgotten once taken: the one channel by which
// these acts, which answer as system calls, tell their caller why.
QString TakeRefusal();

// Why a database's side file (its log, shared memory or journal, `side`, already there) may not be
// used with the database `db` by the running user: "" when it may. It must be a plain file with
// one name, owned by a user who may write the database (the running user, the administrator, the
// database's owner, or one the database's permissions let read and write it: everyone, or its
// group, whose members are the users listed in it and those whose first group it is), and let no
// one read or write it whom the database does not (SideFileMayHave; a group that is its owner's
// alone, his first group and no other user's, gives no one else anything). Otherwise a file
// another user laid there, or holds open, would receive the database's pages, or give the
// database pages of his.
QString SideFileRefused(const struct stat& side, const struct stat& db, const QString& sidePath);
// The permission bits a side file of the owner and group of `side` may have beside the database
// `db`: the database's owner's, its group's for the database's own group (else everyone's), and
// everyone's.
mode_t SideFileMayHave(const struct stat& side, const struct stat& db);

// While one lives on a thread, the acts above keep each folder they walk to and use its
// descriptor again for every name in it, under the path they were given or the one the kernel
// names it by: a database, its logs, its lock and a copy beside it are all reached through one
// walk to their folder, whatever other folder an act walks to meanwhile. Each folder is the one
// first reached, whatever its path names meanwhile.
class KeepWalkedFolder {
 public:
  KeepWalkedFolder();
  ~KeepWalkedFolder();
  KeepWalkedFolder(const KeepWalkedFolder&) = delete;
  KeepWalkedFolder& operator=(const KeepWalkedFolder&) = delete;
};

// The access a copy gets once its bytes are written, on its own descriptor.
enum class CopyAccess {
  // What the file read allows and no more: its owner and group where this program may give them
  // (KeepOwner), then its permission bits and `added`, the group's no more than everyone's when the
  // copy keeps a group of its own (made in a folder whose group passes to what is made in it, or a
  // group this program could not give).
  OfFile,
  // Its maker's alone (0600): a working copy given the access of the file it replaces at its
  // rename (KeepAccessOf).
  Private,
};

// How CopyPlainFile reads and what the copy gets.
struct CopyRule {
  LastLink last = LastLink::Refused;  // the last name of the file read; FollowOwn: the user's own link
  CopyAccess access = CopyAccess::OfFile;
  mode_t added = 0;             // bits given besides the file's (OfFile)
  struct stat* read = nullptr;  // gets the status of the file read, from its descriptor
  struct stat* made = nullptr;  // gets the copy's status, from the descriptor that made it
};

// The one copy of the file acts: a plain file (OpenFileToRead) copied byte for byte into a new one
// made its maker's alone (CreateNewFile, 0600), which gets its access (CopyRule) on its descriptor
// only once its bytes are written; a copy cut short is removed.
void CopyPlainFile(const QString& from, const QString& to, const CopyRule& rule = {});

// A folder held by its identity (device and inode), and the folders above it on the way, as the
// acts' walk reaches them when it is made (a link followed where the acts follow it). While one
// lives, every walk of the acts above, the engine's too, that passes one of those names checks
// that it still leads to the folder held there: a folder put in its place since (exchanged for it,
// or renamed there) ends the act with FolderExchanged, and nothing is done in it. What is decided
// on the folder held (whose it is) so holds for every later act. For one thread's work at a time
// (the programs' one thread).
class HeldFolder {
 public:
  // Raises as OpenFolder.
  explicit HeldFolder(const QString& path);
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  // The folder's status, from its descriptor.
  const struct stat& Status() const { return status_; }
  // Whether its path, or a folder above it, now leads to another folder than the one held.
  bool Exchanged() const;

 private:
  QString path_;
  std::vector<QString> names_;
  struct stat status_ {};
};

// "<path> is no longer the folder ..." : what an act raises where a held folder's name leads to
// another folder.
QString ExchangedFolderText(const QString& path);

// What an act raises there: 75 with ExchangedFolderText.
class FolderExchanged : public vb::VbError {
 public:
  explicit FolderExchanged(const QString& path);
};

}  // namespace profile
