#pragma once
// What the file acts share inside the library (internal): the walk from the root by descriptor
// (SafeFileActs.h says its rule for links), the open of a name at a place it reaches, and the
// making of a file its maker's alone.
#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <deque>
#include <utility>
#include <vector>

#include "platform/profile/SafeFileActs.h"

namespace profile::detail {

// A path made absolute and clean.
QString Absolute(const QString& path);

// One name still to walk; `shown` is the path as given up to it, "" for a name a link led to.
// `ownFrom` names the link that this step ends (the last name it leads to) when that link is
// followed only to what the running user owns: the folder reached must then be his.
struct Step {
  QByteArray name;
  QString shown;
  QString ownFrom;
  // The name of a held folder (HeldFolder) whose identity the folder this step reaches must have;
  // a link's last step carries it for the link's name.
  QString held;
};

// The steps of a path; with `shown`, each names the path up to it, for what is told.
std::deque<Step> StepsOf(const QByteArray& path, bool shown);

// Walks from the root through the steps, each name opened O_PATH by descriptor and looked at
// through that descriptor; a link is followed only where the rule allows it, and read through the
// descriptor it was decided on. A link refused raises LinkText, or with `refused` given is named
// there and the walk ends with no folder. A held folder's name that leads to another folder raises
// FolderExchanged; `reached` (when given) gets each name walked and the folder it led to.
OpenFile Walk(std::deque<Step> steps, QString* refused = nullptr,
              std::vector<std::pair<QString, struct stat>>* reached = nullptr);

// The path the kernel knows an open folder by.
QString PathOf(const OpenFile& folder);

// A second descriptor of an open file.
OpenFile Duplicate(const OpenFile& file);

// Whether the name in the open folder is a link.
bool IsLinkAt(int folder, const QByteArray& name);

// An open at a place that refuses a link in the last name: a link raises LinkText.
int OpenAt(const Place& place, int flags, mode_t mode = 0);

// "<path> is not a plain file".
QString NotPlainText(const QString& path);
// Raises 75 with NotPlainText unless the open file is a plain file.
void CheckPlainFile(int fd, const QString& path);

// The process's umask (read without a look at /proc; see its definition).
mode_t CurrentUmask();

// A file made now as its maker's alone (0600) given the mode it was asked for, the umask applying,
// on its descriptor; -1 and errno when it cannot be.
int WidenMade(int fd, mode_t mode);

}  // namespace profile::detail
