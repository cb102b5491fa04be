#pragma once
// The suite's grid editor: sheets over the rows of one table of a database, their columns read
// from the table's column-definition file in the data folder (ColumnDefinitions.h). A program
// creates one component for one run through the replaceable factory, sets the properties of the
// data module the component hands out and starts a sheet, which returns when the user has closed
// it. Tests put a recording double in the factory's place (testing/RecordingGridEditor.h).
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace editors {

class GridDataModule : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The text above the sheet's rows ("" none).
  virtual void SetPrompt(const QString& prompt) = 0;
  // Rows cannot be deleted.
  virtual void SetNoDelete(bool noDelete) = 0;
  // Lines of the column headings.
  virtual void SetNumHeadLines(std::int16_t lines) = 0;
  // The yes/no column whose seventh item is #TRUE# takes one tick among the rows.
  virtual void SetRadioField(bool radioField) = 0;
  // The further switch the programs set (True); kept, it changes nothing.
  virtual void SetShowRecordCount(bool value) = 0;
  // The database the sheets open.
  virtual void SetDatabaseName(const QString& path) = 0;
  // Shows the sheet of the rows `sql` selects with the columns of the file named `Tablename`
  // (NumCols: its lines less one); read-only unless `editit`. Returns when the user has closed
  // it, every accepted row written. A missing or malformed file, or a query the database
  // refuses, raises before a window shows.
  virtual void Start(std::int32_t& NumCols, QString& Tablename, bool& editit, QString& sql, QString& Caption) = 0;
  // Ends the module's work: a later Start raises 91. A sheet still open (one that started a
  // nested sheet from its menu event) stays open until its user closes it.
  virtual void Close() = 0;

 signals:
  // A menu choice of the editor while a sheet is open: the number it carries. The sheets of this
  // editor have no command that raises it; a program answers it through this interface.
  void MenuSelect(std::int32_t& x);
};

class GridEditorComponent {
 public:
  virtual ~GridEditorComponent() = default;
  // The component's first member: its data module, the same one for every call.
  virtual std::shared_ptr<GridDataModule> DataModule() = 0;
};

// `dataFolder`: where the column-definition files are (the program's data root).
using GridEditorFactory = std::function<std::shared_ptr<GridEditorComponent>(const QString& dataFolder)>;

// A new component. The default shows the sheets as modal Qt windows over the active window;
// without a QApplication there is none (nullptr).
std::shared_ptr<GridEditorComponent> CreateGridEditor(const QString& dataFolder);
// Replaces the factory (tests); an empty function restores the default.
void SetGridEditorFactory(GridEditorFactory factory);
GridEditorFactory CurrentGridEditorFactory();

}  // namespace editors
