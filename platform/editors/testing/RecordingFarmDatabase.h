#pragma once
// The farm database component's recording double: the file of every database handed to a
// component the factory made, in order, and an optional failure raised instead of taking it.
#include "platform/editors/FarmDatabase.h"

#include <QStringList>

#include <functional>

namespace editors::testing {

class RecordingFarmDatabase {
 public:
  // Installs itself as the factory until destroyed (the previous one is put back).
  RecordingFarmDatabase();
  ~RecordingFarmDatabase();
  RecordingFarmDatabase(const RecordingFarmDatabase&) = delete;
  RecordingFarmDatabase& operator=(const RecordingFarmDatabase&) = delete;

  // The Name of each database handed over.
  QStringList handed;
  int created = 0;
  int released = 0;
  // Run when a database is handed over (a test raises from it).
  std::function<void(dao::Database&)> onSetDatabase;

 private:
  FarmDatabaseFactory previous_;
};

}  // namespace editors::testing
