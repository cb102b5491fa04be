#pragma once
// The update program marks each data set it works on, from its first look at the set until it is
// done with it (a hold on a name in the set's folder, dao::FileHold::Name, which ends with the
// program however that ends). Another program that meets the set meanwhile (its files held, the
// record of the update's last renames standing) tells the user that the update program is
// updating that data set and to start again when it has finished: not that an update was
// stopped, nor only that a file is in use.
#include <QString>

#include <optional>

#include "platform/dao/FileHold.h"

class UpdateAtWork {
 public:
  // Marks the data set in the folder for this program. A mark another program has (a second
  // update program at the same set) stays its own: the holds on the set's files keep this one out.
  explicit UpdateAtWork(const QString& dataSetFolder);

 private:
  std::optional<dao::FileHold> mark_;
};

// Whether another program (the update program) is at work on the data set in the folder.
bool UpdateIsAtWork(const QString& dataSetFolder);

// The folder of the data set a file belongs to when the update program is at work on it: the
// file's folder, or the one above it for a file of a data set's map folder; "" otherwise.
QString DataSetUpdatedNow(const QString& file);

// What a program tells of a data set the update program is at work on.
QString UpdateAtWorkText(const QString& dataSetFolder);

// Has the database layer tell a file of a data set the update program is at work on as that
// (UpdateAtWorkText) instead of only "file already in use" (dao::SetInUseDescription).
void TellFilesTheUpdateHolds();

// The words of a failure (its number and description) whose cause is the update program at work:
// the text a file of a data set was told with (TellFilesTheUpdateHolds) when the failure is a file
// in use (3045) that carries it, whatever was put before it on the way; "" for any other failure.
QString UpdateAtWorkIn(int number, const QString& description);
