#pragma once
// The suite's farm database component: the settings program hands it the open farm database
// before the enterprises page is filled and again when the page is saved, so that the suite's
// other modules see the farm's enterprises as they now stand. A program creates one component for
// each use and lets it go before it closes the database. Tests put a recording double in the
// factory's place (testing/RecordingFarmDatabase.h).
#include "platform/dao/Database.h"

#include <functional>
#include <memory>

namespace editors {

class FarmDatabaseComponent {
 public:
  virtual ~FarmDatabaseComponent() = default;
  // The component's first member: takes the open farm database and returns. Raises 91 for a
  // database that is not open.
  virtual void SetDatabase(dao::Database& db) = 0;
};

using FarmDatabaseFactory = std::function<std::unique_ptr<FarmDatabaseComponent>()>;

// A new component. The default one takes the database and keeps nothing.
std::unique_ptr<FarmDatabaseComponent> CreateFarmDatabaseComponent();
// Replaces the factory (tests); an empty function restores the default.
void SetFarmDatabaseFactory(FarmDatabaseFactory factory);
FarmDatabaseFactory CurrentFarmDatabaseFactory();

}  // namespace editors
