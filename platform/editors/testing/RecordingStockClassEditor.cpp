#include "platform/editors/testing/RecordingStockClassEditor.h"

namespace editors::testing {

namespace {

class RecordingEditor : public StockClassEditor {
 public:
  explicit RecordingEditor(RecordingStockClassEditors& record) : record_(record) {}
  ~RecordingEditor() override { ++record_.released; }
  void Edit(std::int32_t classId, std::int32_t stockTypeId, bool launchFlag) override {
    record_.calls << QStringLiteral("Edit %1 %2 %3").arg(classId).arg(stockTypeId).arg(launchFlag ? 1 : 0);
    if (record_.onEdit) record_.onEdit(classId);
  }

 private:
  RecordingStockClassEditors& record_;
};

}  // namespace

RecordingStockClassEditors::RecordingStockClassEditors() : previous_(CurrentStockClassEditorFactory()) {
  SetStockClassEditorFactory([this](const QString& path) -> std::unique_ptr<StockClassEditor> {
    ++created;
    farmPath = path;
    return std::make_unique<RecordingEditor>(*this);
  });
}

RecordingStockClassEditors::~RecordingStockClassEditors() { SetStockClassEditorFactory(previous_); }

}  // namespace editors::testing
