#include "platform/editors/FarmDatabase.h"

#include "platform/vb/VbError.h"

namespace editors {

namespace {

FarmDatabaseFactory& FarmDatabaseSlot() {
  static FarmDatabaseFactory factory;
  return factory;
}

// The suite's modules read the farm file themselves; the component only needs a database that
// is open when it is handed over.
class FarmDatabaseStandIn : public FarmDatabaseComponent {
 public:
  void SetDatabase(dao::Database& db) override {
    if (db.IsNothing()) vb::Raise(vb::kErrObjectVariableNotSet);
  }
};

}  // namespace

std::unique_ptr<FarmDatabaseComponent> CreateFarmDatabaseComponent() {
  if (const FarmDatabaseFactory factory = FarmDatabaseSlot()) return factory();
  return std::make_unique<FarmDatabaseStandIn>();
}

void SetFarmDatabaseFactory(FarmDatabaseFactory factory) { FarmDatabaseSlot() = std::move(factory); }

FarmDatabaseFactory CurrentFarmDatabaseFactory() { return FarmDatabaseSlot(); }

}  // namespace editors
