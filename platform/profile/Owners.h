#pragma once
// Who owns what the programs write into a user's folders. A program the administrator runs over a
// user's data (the update after an installation, say) would leave each file it replaces or makes
// the administrator's, and the user could then no longer write it: the file keeps, or gets, the
// owner and group of what it replaces, or of the folder it is made in. A program that may not give
// a file away (any user but the administrator) leaves the owner as it is and keeps the group where
// it is a member of it, as it always did.
#include <QString>

#include <sys/stat.h>

namespace profile {

// Gives the file open as `fd` the owner and group of `replaced` (what it takes the place of)
// where this program may: the owner as the administrator, else the group where this program is a
// member of it. Nothing when it has them already; a refusal is no error.
void KeepOwner(int fd, const struct stat& replaced);

// The one way a file this program made (open as `fd`: a copy, or a replacement about to take a
// file's name) keeps the access of the file it copies or replaces: `source` is that file's status
// as read from the descriptor it was read through, never a look at its name, which another user of
// the folder may have exchanged meanwhile. The owner and group where this program may give them
// (KeepOwner), then the permission bits and `added`; where the group could not be given, the group
// may do no more than everyone may: no one reads the file who could not read `source`.
void KeepAccess(int fd, const struct stat& source, mode_t added = 0);

// Gives a file or folder this program has just made, open as `fd`, the owner and group of the
// open folder `folder` it was made in, when this program runs as another user than that folder's
// owner and may give them (the administrator). A folder another user made in a folder not his that
// his group or everyone may write (a `backup/` a group member made in the administrator's shared
// data set) is a subfolder maker's, no owner's: what is made in it takes the owner and group of the
// folder above it that is not (the data set's folder), never his. Given on the descriptors alone,
// the made file's and its folder's, as it is made: never by a name, which another user of the
// folder may have given another file meanwhile, and never into a folder (each entry of a tree is
// given its owner as it is made). Nothing happens for any other user, and a refusal is no error.
void OwnLikeFolder(int fd, int folder);

}  // namespace profile
