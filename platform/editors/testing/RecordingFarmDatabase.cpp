/*
 * Counts the components the installed factory makes and releases, and logs the Name of each
 * database handed to them. The constructor swaps this factory in and the destructor restores the
 * one it replaced.
 */
#include "platform/editors/testing/RecordingFarmDatabase.h"

namespace editors::testing {

namespace {

class RecordingComponent : public FarmDatabaseComponent {
 public:
  explicit RecordingComponent(RecordingFarmDatabase& record) : record_(record) {}
  ~RecordingComponent() override { ++record_.released; }
  void SetDatabase(dao::Database& db) override {
    record_.handed << db.Name();
    // Name is logged before the hook runs, so a hook that raises still leaves the database
    // recorded.
    if (record_.onSetDatabase) record_.onSetDatabase(db);
  }

 private:
  RecordingFarmDatabase& record_;
};

}  // namespace

RecordingFarmDatabase::RecordingFarmDatabase() : previous_(CurrentFarmDatabaseFactory()) {
  SetFarmDatabaseFactory([this]() -> std::unique_ptr<FarmDatabaseComponent> {
    ++created;
    return std::make_unique<RecordingComponent>(*this);
  });
}

RecordingFarmDatabase::~RecordingFarmDatabase() { SetFarmDatabaseFactory(previous_); }

}  // namespace editors::testing
