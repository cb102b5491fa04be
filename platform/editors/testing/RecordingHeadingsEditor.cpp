/*
 * Installs a factory whose editors log SetMainHeading, ClearMainHeading and Launch into
 * RecordingHeadingsEditors.calls. Each editor remembers its last main row id, which Launch hands
 * to onLaunch, and the destructor reinstates the previous factory.
 */
#include "platform/editors/testing/RecordingHeadingsEditor.h"

#include "platform/suite/testing/ScopedComponents.h"

namespace editors::testing {

namespace {

class RecordingEditor : public CashbookHeadingsEditor {
 public:
  explicit RecordingEditor(RecordingHeadingsEditors& record) : record_(record) {}
  void SetMainHeading(std::int32_t& mainRowId) override {
    // Kept per editor, so onLaunch gets the id set on this editor, or 0 after ClearMainHeading or
    // when none was set.
    mainRowId_ = mainRowId;
    record_.calls << QStringLiteral("SetMainHeading %1").arg(mainRowId);
  }
  void ClearMainHeading() override {
    mainRowId_ = 0;
    record_.calls << QStringLiteral("ClearMainHeading");
  }
  void Launch(bool launchFlag) override {
    record_.calls << QStringLiteral("Launch %1").arg(launchFlag ? 1 : 0);
    // The editor waits on the user as a box does.
    suite::ExpectShowAllowed(QStringLiteral("headings editor\t") + record_.calls.last());
    if (record_.onLaunch) record_.onLaunch(mainRowId_);
  }

 private:
  RecordingHeadingsEditors& record_;
  std::int32_t mainRowId_ = 0;
};

}  // namespace

RecordingHeadingsEditors::RecordingHeadingsEditors() : previous_(CurrentCashbookHeadingsEditorFactory()) {
  SetCashbookHeadingsEditorFactory([this](const QString& path) -> std::unique_ptr<CashbookHeadingsEditor> {
    ++created;
    // Each creation overwrites farmPath, so it holds only the latest path.
    farmPath = path;
    return std::make_unique<RecordingEditor>(*this);
  });
}

RecordingHeadingsEditors::~RecordingHeadingsEditors() { SetCashbookHeadingsEditorFactory(previous_); }

}  // namespace editors::testing
