#pragma once
// Columns of the grid control: caption, data field, width in twips, alignment, number format,
// locking, a button, a per-column value list, and the styles the grid paints with.
#include "platform/vb/Variant.h"

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <vector>

namespace grid {

class TDBGrid;

// Value list presentations.
inline constexpr int dbgNormal = 0;
inline constexpr int dbgRadioButton = 1;
inline constexpr int dbgComboBox = 2;
inline constexpr int dbgSortedComboBox = 3;
inline constexpr int dbgCheckBox = 4;

// Column alignments.
inline constexpr int dbgLeft = 0;
inline constexpr int dbgRight = 1;
inline constexpr int dbgCenter = 2;
inline constexpr int dbgGeneral = 3;  // numbers right, text left

// A colour value that is not set (the grid's own colour applies).
inline constexpr std::int64_t kNoColour = -1;

// What a cell, a heading or a row is painted with. Colours are old colour values.
struct Style {
  std::int64_t BackColor = kNoColour;
  std::int64_t ForeColor = kNoColour;
  bool FontBold = false;
  QPixmap ForegroundPicture;
  // Applies the settings made in `over` on top of this style.
  void Merge(const Style& over);
};

// One entry of a value list: the value a cell stores and what the cell shows for it.
struct ValueItem {
  vb::Variant Value;
  QString DisplayText;     // empty: the value's own text
  QPixmap DisplayPicture;  // shown instead of a text when set
  // False: a cell holding the value shows the item, but the item is not offered: not in the
  // drop-down, not taken from typed text, not stepped to (a kind the user may not choose).
  bool Listed = true;
  ValueItem() = default;
  ValueItem(vb::Variant value, QString display = QString()) : Value(std::move(value)), DisplayText(std::move(display)) {}
  ValueItem(vb::Variant value, QPixmap picture) : Value(std::move(value)), DisplayPicture(std::move(picture)) {}
  // The text the list and the cell show (the value's text when there is no display text).
  QString Shown() const;
};

class ValueItems {
 public:
  int Presentation() const { return presentation_; }
  void SetPresentation(int value);  // 0..4; else 380
  bool Translate() const { return translate_; }
  void SetTranslate(bool value) { translate_ = value; }
  bool Validate() const { return validate_; }
  void SetValidate(bool value) { validate_ = value; }
  bool CycleOnClick() const { return cycleOnClick_; }
  void SetCycleOnClick(bool value) { cycleOnClick_ = value; }
  int MaxComboItems() const { return maxComboItems_; }
  void SetMaxComboItems(int value) { maxComboItems_ = value < 1 ? 1 : value; }

  void Clear() { items_.clear(); }
  // Adds a copy of the item.
  void Add(const ValueItem& item) { items_.push_back(item); }
  int Count() const { return static_cast<int>(items_.size()); }
  const ValueItem& Item(int index) const;  // raises 9 for a bad index

  // The first item whose value equals `value` (numbers compared as numbers, Booleans as
  // Booleans, the rest as text); -1 when none.
  int Find(const vb::Variant& value) const;
  // The first listed item whose shown text equals `text` without regard to case; -1 when none.
  int FindShown(const QString& text) const;
  // The listed items in the order the drop-down lists them (sorted by shown text for a sorted combo).
  std::vector<int> ListOrder() const;

 private:
  std::vector<ValueItem> items_;
  int presentation_ = dbgNormal;
  bool translate_ = false;
  bool validate_ = false;
  bool cycleOnClick_ = false;
  int maxComboItems_ = 5;
};

// Whether two cell values are the same for a value list.
bool SameValue(const vb::Variant& a, const vb::Variant& b);

class Column {
 public:
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  QString DataField() const { return dataField_; }
  void SetDataField(const QString& field);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  // In twips, kept as set (the screen shows the nearest whole pixel).
  double Width() const { return width_; }
  void SetWidth(double twips);
  int Alignment() const { return alignment_; }
  void SetAlignment(int value);
  // A Format text for the shown value; the cell keeps its value.
  QString NumberFormat() const { return numberFormat_; }
  void SetNumberFormat(const QString& format);
  bool Locked() const { return locked_; }
  void SetLocked(bool value) { locked_ = value; }
  // A button in the current cell that raises ButtonClick.
  bool Button() const { return button_; }
  void SetButton(bool value);
  // Whether FetchCellStyle is raised for this column's cells.
  bool FetchStyle() const { return fetchStyle_; }
  void SetFetchStyle(bool value);
  // The value a new row starts with in this column (Empty: none).
  vb::Variant DefaultValue() const { return defaultValue_; }
  void SetDefaultValue(const vb::Variant& value) { defaultValue_ = value; }

  // The current row's value, edits included; Null without a current row. Setting it edits the
  // current row (written with the row); raises 3021 without a current row.
  vb::Variant Value() const;
  void SetValue(const vb::Variant& value);
  // The current row's value as the cell shows it.
  QString Text() const;
  // A row's value and shown text by bookmark.
  vb::Variant CellValue(const vb::Variant& bookmark) const;
  QString CellText(const vb::Variant& bookmark) const;

  grid::ValueItems& ValueItems() { return valueItems_; }
  const grid::ValueItems& ValueItems() const { return valueItems_; }
  int ColIndex() const;

 private:
  friend class TDBGrid;
  friend class Columns;
  explicit Column(TDBGrid* grid) : grid_(grid) {}
  // What a changed property asks of the grid: its width and visibility applied with everything
  // shown again (Look), its heading shown again (Heading), or its cells drawn again (Cells).
  enum class Change { Look, Heading, Cells };
  void Changed(Change change = Change::Look);
  TDBGrid* grid_;
  QString caption_;
  QString dataField_;
  bool visible_ = true;
  double width_ = 1500;
  int alignment_ = dbgGeneral;
  QString numberFormat_;
  bool locked_ = false;
  bool button_ = false;
  bool fetchStyle_ = false;
  vb::Variant defaultValue_;
  grid::ValueItems valueItems_;
};

// The grid's columns, by position, or by caption or data field (without regard to case).
class Columns {
 public:
  int Count() const;
  Column& Item(int index) const;  // raises 9 for a bad index
  Column& Item(const QString& captionOrField) const;  // raises 9 when none matches
  Column& operator()(int index) const { return Item(index); }
  Column& operator()(const QString& name) const { return Item(name); }
  Column& operator[](int index) const { return Item(index); }
  // Inserts a new column at `position` (0..Count) and returns it.
  Column& Add(int position) const;
  // Inserts `count` new columns at `position` at once, as that many Add calls would, for a grid
  // built column by column; raises 9 for a bad position or a negative count.
  void Add(int position, int count) const;
  void Remove(int position) const;

 private:
  friend class TDBGrid;
  explicit Columns(TDBGrid* grid) : grid_(grid) {}
  TDBGrid* grid_;
};

}  // namespace grid
