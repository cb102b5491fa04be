/*
 * Replaces the grid editor factory with one whose components' data modules log each property set
 * and each Start into RecordingGridEditors, reading the column-definition file Start would use.
 * Each component owns its module through a shared_ptr, so the module, counted in liveModules,
 * outlives its component while a caller still holds it. Close marks the module, and the destructor
 * puts the previous factory back.
 */
#include "platform/editors/testing/RecordingGridEditor.h"

#include "platform/editors/ColumnDefinitions.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"

#include <QFile>

namespace editors::testing {

namespace {

class RecordingModule : public GridDataModule {
 public:
  RecordingModule(RecordingGridEditors& record, QString dataFolder)
      : record_(record), dataFolder_(std::move(dataFolder)) {
    ++record_.liveModules;
  }
  ~RecordingModule() override { --record_.liveModules; }
  void SetPrompt(const QString& prompt) override { record_.calls << QStringLiteral("SetPrompt ") + prompt; }
  void SetNoDelete(bool noDelete) override { record_.calls << QStringLiteral("SetNoDelete %1").arg(noDelete); }
  void SetNumHeadLines(std::int16_t lines) override {
    record_.calls << QStringLiteral("SetNumHeadLines %1").arg(lines);
  }
  void SetRadioField(bool radioField) override { record_.calls << QStringLiteral("SetRadioField %1").arg(radioField); }
  void SetShowRecordCount(bool value) override { record_.calls << QStringLiteral("SetShowRecordCount %1").arg(value); }
  void SetDatabaseName(const QString& path) override { record_.calls << QStringLiteral("SetDatabaseName ") + path; }
  void Start(std::int32_t& NumCols, QString& Tablename, bool& editit, QString& sql, QString& Caption) override {
    // A Start after Close raises vb::kErrObjectVariableNotSet.
    if (closed_) vb::Raise(vb::kErrObjectVariableNotSet);
    RecordedStart start{NumCols, Tablename, editit, sql, Caption, {}, this};
    QFile file(ColumnDefinitionPath(dataFolder_, Tablename));
    // A missing or unreadable file leaves start.file empty.
    if (file.open(QIODevice::ReadOnly)) start.file = file.readAll();
    record_.calls << QStringLiteral("Start %1 %2 %3 %4 %5").arg(NumCols).arg(Tablename).arg(editit).arg(sql, Caption);
    // The sheet is modal: it waits on the user as a box does.
    suite::ExpectShowAllowed(QStringLiteral("grid editor\t") + record_.calls.last());
    // Pushed before onStart runs, and "Started" is logged only after it returns. A Start nested in
    // onStart therefore appears between its caller's Start and Started lines.
    record_.starts.push_back(start);
    if (record_.onStart) record_.onStart(*this, start);
    record_.calls << QStringLiteral("Started ") + Caption;
  }
  void Close() override {
    record_.calls << QStringLiteral("Close");
    closed_ = true;
  }

 private:
  RecordingGridEditors& record_;
  QString dataFolder_;
  bool closed_ = false;
};

class RecordingComponent : public GridEditorComponent {
 public:
  RecordingComponent(RecordingGridEditors& record, const QString& dataFolder)
      : module_(std::make_shared<RecordingModule>(record, dataFolder)) {}
  std::shared_ptr<GridDataModule> DataModule() override { return module_; }

 private:
  std::shared_ptr<RecordingModule> module_;
};

}  // namespace

RecordingGridEditors::RecordingGridEditors() : previous_(CurrentGridEditorFactory()) {
  SetGridEditorFactory([this](const QString& folder) -> std::shared_ptr<GridEditorComponent> {
    // Unavailable gives nullptr without counting it in created or changing dataFolder.
    if (unavailable) return nullptr;
    ++created;
    dataFolder = folder;
    return std::make_shared<RecordingComponent>(*this, folder);
  });
}

RecordingGridEditors::~RecordingGridEditors() { SetGridEditorFactory(previous_); }

}  // namespace editors::testing
