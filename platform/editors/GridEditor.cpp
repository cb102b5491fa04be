/*
 * Supplies the grid editor component. A factory set by tests wins. Otherwise the component's data
 * module collects sheet options through its setters, and on each Start it reads the table's
 * column-definition file and runs a modal GridSheet. The component hands out the same shared
 * module on every call, so options set once carry into every later Start until Close.
 */
#include "platform/editors/GridEditor.h"

#include "platform/editors/ColumnDefinitions.h"
#include "platform/editors/internal/GridSheet.h"
#include "platform/vb/VbError.h"

#include <QApplication>

namespace editors {

namespace {

// The factory in force (empty: the default); set and read on the GUI thread only.
GridEditorFactory& GridEditorSlot() {
  static GridEditorFactory factory;
  return factory;
}

class SheetModule : public GridDataModule {
 public:
  explicit SheetModule(QString dataFolder) : dataFolder_(std::move(dataFolder)) {}
  void SetPrompt(const QString& prompt) override { options_.Prompt = prompt; }
  void SetNoDelete(bool noDelete) override { options_.NoDelete = noDelete; }
  void SetNumHeadLines(std::int16_t lines) override { options_.HeadLines = lines; }
  void SetRadioField(bool radioField) override { options_.RadioField = radioField; }
  void SetShowRecordCount(bool value) override { showRecordCount_ = value; }
  void SetDatabaseName(const QString& path) override { options_.DatabasePath = path; }
  // Table, query, caption and editability go into a copy of the stored options, so they never
  // carry into the next Start. The column file is read before the sheet is built, so a missing or
  // malformed file raises with no window shown.
  void Start(std::int32_t& NumCols, QString& Tablename, bool& editit, QString& sql, QString& Caption) override {
    if (closed_) vb::Raise(vb::kErrObjectVariableNotSet);
    (void)NumCols;  // the file says how many columns there are
    SheetOptions options = options_;
    options.Editable = editit;
    options.Caption = Caption;
    options.Table = Tablename;
    options.Sql = sql;
    options.Columns = ReadColumnDefinitions(ColumnDefinitionPath(dataFolder_, Tablename));
    GridSheet sheet(options, QApplication::activeWindow());
    sheet.Run();
  }
  void Close() override { closed_ = true; }

 private:
  QString dataFolder_;
  SheetOptions options_;
  bool showRecordCount_ = false;
  bool closed_ = false;
};

class SheetEditor : public GridEditorComponent {
 public:
  // The module is created once here, which is why DataModule returns the same object every time.
  explicit SheetEditor(const QString& dataFolder) : module_(std::make_shared<SheetModule>(dataFolder)) {}
  std::shared_ptr<GridDataModule> DataModule() override { return module_; }

 private:
  std::shared_ptr<SheetModule> module_;
};

}  // namespace

std::shared_ptr<GridEditorComponent> CreateGridEditor(const QString& dataFolder) {
  // A factory that is set is always called, even if it returns nullptr.
  if (GridEditorSlot()) return GridEditorSlot()(dataFolder);
  // Without a QApplication (none, or a plain QCoreApplication) no sheet can be shown, so nullptr
  // is returned.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return std::make_shared<SheetEditor>(dataFolder);
}

void SetGridEditorFactory(GridEditorFactory factory) { GridEditorSlot() = std::move(factory); }

GridEditorFactory CurrentGridEditorFactory() { return GridEditorSlot(); }

}  // namespace editors
