#pragma once
// What a save tells the user once its transaction has ended. A box shown inside a transaction
// would keep the farm file locked while the user reads it, and another program's write would
// fail meanwhile as "in use": the data rules collect what they have to tell, and the caller
// tells it after the commit or the rollback.
#include "platform/vb/VbError.h"

#include <QString>

#include <exception>
#include <optional>
#include <vector>

namespace settings {

struct SettingsSession;

struct SaveNotice {
  // A box in the program's own words (OK only, information style): the prompt under its heading.
  QString prompt;
  QString heading;
  // Or a failure, reported as ReportError reports it under the procedure's name.
  std::optional<vb::VbError> failure;
  QString procedure;
};

class SaveNotices {
 public:
  void Notice(const QString& prompt, const QString& heading);
  void Failure(const std::exception& error, const QString& procedure);

  // Tells each in the order it arose, then forgets them.
  void Tell(const SettingsSession& session);

 private:
  std::vector<SaveNotice> items_;
};

}  // namespace settings
