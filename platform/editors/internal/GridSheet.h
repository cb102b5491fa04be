#pragma once
// The grid editor's sheet: a modal window over the rows a query selects, with the columns of a
// column-definition file, a grid bound to a dynaset of the query.
#include "platform/editors/ColumnDefinitions.h"
#include "platform/vb/Variant.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace forms {
class DataControl;
}
namespace grid {
class TDBGrid;
}

namespace editors {

struct SheetOptions {
  QString Caption;
  QString Prompt;
  QString DatabasePath;
  QString Table;
  QString Sql;
  std::vector<ColumnDefinition> Columns;
  bool Editable = true;
  bool NoDelete = false;
  std::int16_t HeadLines = 1;
  bool RadioField = false;
};

class GridSheet : public QDialog {
  Q_OBJECT

 public:
  // Opens the database and the query and lays the columns out; raises what the database raises.
  GridSheet(const SheetOptions& options, QWidget* parent);
  ~GridSheet() override;

  // Shows the sheet modally until the user closes it.
  void Run();
  // Closing as the close button, Escape and the close box do: the current row written first; a
  // row the database refuses is kept unless the user drops its changes (false: the sheet stays).
  bool CloseSheet();
  // Deletes the current row after the user's Yes.
  void DeleteRow();

  grid::TDBGrid* Grid() const { return grid_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* CloseButton() const { return close_; }
  QLabel* PromptLabel() const { return prompt_; }

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  void Connect();
  int Ask(const QString& prompt, int buttons, const QString& heading) const;
  // A cell the field cannot hold: told, and the cell stays in edit for correction.
  void CheckCell(int col, bool& cancel);
  void ClearOtherTicks(const vb::Variant& writtenKey);
  void ShowRowError(const QString& description);

  SheetOptions options_;
  forms::DataControl* data_ = nullptr;
  grid::TDBGrid* grid_ = nullptr;
  QLabel* prompt_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* close_ = nullptr;
  int keyColumn_ = -1;
  int radioColumn_ = -1;
  // The single-choice column was ticked in the row being written.
  bool ticked_ = false;
  vb::Variant writtenKey_;
  // The grid's last error: its row write error or the number of a refused delete.
  int lastError_ = 0;
  bool closing_ = false;
  std::function<void(const QString&)> previousMessage_;
};

}  // namespace editors
