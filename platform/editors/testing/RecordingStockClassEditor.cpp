/*
 * Installs a factory whose editors log each Edit with its three arguments, count their own
 * destruction in released and call onEdit with the class id. The destructor restores the previous
 * factory.
 */
#include "platform/editors/testing/RecordingStockClassEditor.h"

#include "platform/suite/testing/ScopedComponents.h"

namespace editors::testing {

namespace {

class RecordingEditor : public StockClassEditor {
 public:
  explicit RecordingEditor(RecordingStockClassEditors& record) : record_(record) {}
  ~RecordingEditor() override { ++record_.released; }
  void Edit(std::int32_t classId, std::int32_t stockTypeId, bool launchFlag) override {
    // The launch flag is logged as 1 or 0, e.g. "Edit 12 3 1".
    record_.calls << QStringLiteral("Edit %1 %2 %3").arg(classId).arg(stockTypeId).arg(launchFlag ? 1 : 0);
    // The editor's window is modal: it waits on the user as a box does.
    suite::ExpectShowAllowed(QStringLiteral("stock class editor\t") + record_.calls.last());
    if (record_.onEdit) record_.onEdit(classId);
  }

 private:
  RecordingStockClassEditors& record_;
};

}  // namespace

RecordingStockClassEditors::RecordingStockClassEditors() : previous_(CurrentStockClassEditorFactory()) {
  SetStockClassEditorFactory([this](const QString& path) -> std::unique_ptr<StockClassEditor> {
    ++created;
    // Only the latest farm path is kept.
    farmPath = path;
    return std::make_unique<RecordingEditor>(*this);
  });
}

RecordingStockClassEditors::~RecordingStockClassEditors() { SetStockClassEditorFactory(previous_); }

}  // namespace editors::testing
