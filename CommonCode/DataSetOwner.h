#pragma once
// A data set another user owns is his to update. The administrator's programs do no work in it:
// every file act there would have to out-think a link or a swap its owner may lay at any moment,
// with the rights of the administrator. The owner's own run does the work with his own rights,
// as a version-control tool refuses a repository another user owns and a database server will not
// run as the administrator. The programs tell that and leave the set as it is.
//
// A set is another user's when the administrator runs the program and its folder (the folder a
// link at its name leads to, and that link) is owned by any other user. A root-owned folder that
// holds a file or folder of another user's stays the administrator's to update: that user cannot
// lay a name in it, and could not update it himself.
//
// What a program works in at its start is the common folder (the settings file, the error logs,
// the shared databases) and, for every program but the update, the current data set: the data
// root and the folder of each database file the settings file names. The update program looks at
// each data set it updates in its own loop, and goes on with the others.
#include <QString>
#include <QStringList>

#include "platform/profile/SafeFileActs.h"

#include <sys/types.h>
#include "platform/vb/VbError.h"

#include <optional>

// The name of the user (his number where the system knows no name) who owns the data set in the
// folder while the administrator runs this program; "" when it is this program's to work in
// (any other program's user, a set of the administrator's own, or a folder that is not there).
// The folder's name is looked at once, by descriptor, and so is each link it leads through.
QString OtherUserOwningDataSet(const QString& dataSetFolder);

// The login name of a user, or the number where the system has no name for it.
QString UserName(uid_t uid);

// Holds the data set's folder for this program's work in it (profile::HeldFolder: by its identity,
// the folders above it on the way included) and tells whose the set is, as OtherUserOwningDataSet
// does and then on the folder held: what is decided is decided on the folder every later act of the
// file acts and the engine uses, and a folder put in its place later is refused at the next act,
// never followed. `held` is left empty where the folder cannot be held (missing, or a link the acts
// refuse, which they then tell by its name) or is another user's.
QString HoldDataSetFolder(const QString& dataSetFolder, std::optional<profile::HeldFolder>& held);

// What the update program and the other programs tell of such a set: whose it is, that nothing
// in it was changed (`what` says what was not done), and to start the update program as its owner
// (`step` says what it does there).
QString DataSetOfAnotherUserText(const QString& dataSetFolder, const QString& owner, const QString& what,
                                 const QString& step);

// Raised for a data set of another user's that a program's start leaves alone: its description
// is DataSetOfAnotherUserText.
class DataSetOfAnotherUser : public vb::VbError {
 public:
  DataSetOfAnotherUser(const QString& dataSetFolder, const QString& owner, const QString& what, const QString& step);
};

// The folders of the data set the settings file makes current: the data root and the folder of
// each database file it names (every key a getter of the set's paths reads), each once. Read
// without noting a missing key anywhere.
QStringList CurrentDataSetFolders();

// A folder a program started by the administrator would work in that another user owns.
struct FolderOfAnotherUser {
  QString folder;  // "" when there is none
  QString owner;
  bool commonFolder = false;  // the common folder, else a folder of the current data set
};

// The common folder, when another user owns it (nothing in it is read to know). A start's first
// check: the folders an earlier start held are let go.
FolderOfAnotherUser CommonFolderOfAnotherUser();
// The first folder of the current data set (CurrentDataSetFolders) another user owns.
// Run by the administrator, both decide on each folder held (HoldDataSetFolder) and keep every
// folder found his held for the program's work where another user could put a folder in its place
// (a folder above it his, or one his group or everyone may write that is not sticky): a folder put
// there after the check is refused at the next act of the file acts or the engine, by its name,
// never followed. When every folder is his, the folders judged (the common folder's too) are
// the only ones the program works in from then on (InTheStartedDataSet).
FolderOfAnotherUser CurrentDataSetOfAnotherUser();

// What the getters of the current data set's paths (krFunctions.h) give for a path they worked out
// from the settings: a folder of the set (`isFolder`) or a file in one. After an administrator's
// start that found every folder his, a path whose folder is not one the start judged (by its name,
// or else by the folder that name leads to now, which is then named as the start named it) is
// refused, whoever owns it: the settings were changed since the start to name another set, and
// the program would work there with its windows still on the set it started on. Raises
// NotTheStartedDataSet; gives the path as it is in any other program and before such a start.
QString InTheStartedDataSet(const QString& path, bool isFolder);

// The refusal: 75, "The settings now name the data set in <folder>, which is not the data set this
// program started on (<data root judged>): nothing has been opened or written there. Close the
// program and start it again to work on that data set."
class NotTheStartedDataSet : public vb::VbError {
 public:
  NotTheStartedDataSet(const QString& named, const QString& started);
};

// The refusal's text a failure carries in its description (the failure of an act that asked for
// a path the settings named anew); "" for any other failure.
QString NotTheStartedDataSetIn(int number, const QString& description);

// What a program's start tells of it: whose the folder is, that the program has opened and
// changed nothing there, and to start the program as its owner.
QString StartInFolderOfAnotherUserText(const FolderOfAnotherUser& other);
