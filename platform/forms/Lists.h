#pragma once
// The combo box and the list box: entries with a 32-bit number each (ItemData), NewIndex of the
// entry just added, ListIndex (-1 for none; a change made from code raises Click inside the
// setter), sorted insertion, and the old errors for bad indexes.
#include "platform/forms/Control.h"

#include <QComboBox>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>

#include <cstdint>
#include <vector>

class QAbstractItemModel;

namespace forms {

// Combo box styles.
inline constexpr int vbComboDropdown = 0;      // an edit box with a drop-down list
inline constexpr int vbComboSimple = 1;        // an edit box with a list (shown as a drop-down here)
inline constexpr int vbComboDropdownList = 2;  // a drop-down list only

// An entry as it goes into a list: its text and its number (ItemData).
struct ListEntry {
  QString text;
  std::int32_t data = 0;
};

// The entries of a list control, over its item model.
class ListEntries {
 public:
  explicit ListEntries(QAbstractItemModel* model) : model_(model) {}

  int Count() const;
  // Inserts at `index` (-1: at the end, or in its sorted place when `sorted`); returns where.
  // An index outside 0..Count raises 5.
  int Add(const QString& text, int index, bool sorted);
  // Adds the entries with their data at the end, or each in its sorted place when `sorted`, as
  // Add and SetData one after another would, but as one change of the model when it can;
  // returns the index of the last one.
  int AddAll(const std::vector<ListEntry>& entries, bool sorted);
  void Remove(int index);  // raises 5 for a bad index
  QString Text(int index) const;  // "" for an index outside the list
  void SetText(int index, const QString& text);  // raises 381 for a bad index
  std::int32_t Data(int index) const;  // raises 381 for a bad index
  void SetData(int index, std::int32_t value);
  // The index of the first entry with this text, letters compared without case; -1 when none.
  int FindText(const QString& text) const;
  // Puts the entries in sorted order, keeping each entry's data with it.
  void Sort();

 private:
  void CheckIndex(int index, int error) const;
  QAbstractItemModel* model_;
};

class ComboBox : public ControlT<QComboBox> {
  Q_OBJECT

 public:
  explicit ComboBox(QWidget* parent, const QString& name = QString(), int index = -1, int style = vbComboDropdown);

  int Style() const { return style_; }
  void AddItem(const QString& text, int index = -1);
  // AddItem and SetItemData for each entry in turn, made as one change of the list (a list of
  // hundreds of names goes in at once); NewIndex is the last one's.
  void AddItems(const std::vector<ListEntry>& entries);
  void RemoveItem(int index);
  void Clear();
  std::int32_t ItemData(int index) const { return Entries().Data(index); }
  void SetItemData(int index, std::int32_t value) { Entries().SetData(index, value); }
  int NewIndex() const { return newIndex_; }
  int ListCount() const { return count(); }
  QString List(int index) const { return Entries().Text(index); }
  void SetList(int index, const QString& text) { Entries().SetText(index, text); }
  // -1 when nothing is chosen, or when the text typed in the edit box is not the chosen entry's.
  int ListIndex() const;
  // Raises Click when the index changes; an index outside -1..ListCount-1 raises 380.
  void SetListIndex(int index);
  QString Text() const { return currentText(); }
  // Editable styles: sets the edit text (Change when it differs). Drop-down list: chooses the
  // entry with that text (Click when it changes); a text not in the list raises 383.
  void SetText(const QString& text);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  bool Locked() const { return locked_; }
  void SetLocked(bool value);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void Click();
  void Change();
  void DropDown();
  void GotFocus();
  void LostFocus();
  void Validate(bool& cancel);
  void KeyDown(int& keyCode, int shift);
  void KeyPress(int& keyAscii);
  void KeyUp(int& keyCode, int shift);

 protected:
  void showPopup() override;
  void changeEvent(QEvent* event) override;

 private:
  // What bounds the width of one character's drawing in the combo's font.
  struct CharBound {
    int advance = -1;  // -1 until measured; 0 when the character cannot be bounded
    int left = 0;      // how far its ink reaches before its start
    int right = 0;     // and past its advance
  };
  // The width of the entries' texts: a bound of the widest (-1 when none holds) and the widest
  // as Qt measures it, with whether an entry has an icon; -2 until worked out.
  struct EntriesWidth {
    int bound = -2;
    int exact = -2;
    bool icon = false;
    int iconWidth = 0;  // the icon width the widest was measured with
  };
  ListEntries Entries() const { return ListEntries(model()); }
  // The size a combo sized to its entries asks for when its texts take `textWidth`.
  QSize HintFor(int textWidth, bool icon) const;
  // Forgets the entries' width when the model, its rows or their data change.
  void WatchEntries() const;
  // A bound of the width `text` takes when drawn, from its characters' measures; -1 when one of
  // its characters is not covered.
  int TextBound(const QFontMetrics& metrics, const QString& text) const;
  // Reads each entry once and works out the bound of the widest, and the widest as Qt measures
  // it when the bound does not keep the combo within its least width or `exactly`.
  void MeasureEntries(bool exactly = false) const;
  void ForgetEntriesWidth() const;
  void SetCurrentQuietly(int index);
  // Runs `add`, which adds entries and returns NewIndex, keeping the choice and the typed text.
  template <class Add>
  void AddKeepingChoice(const Add& add);
  int style_;
  int newIndex_ = -1;
  bool sorted_ = false;
  bool locked_ = false;
  // The entries' width as last worked out, for the model, root and column it was worked out on.
  mutable EntriesWidth entriesWidth_;
  mutable QPointer<QAbstractItemModel> watched_;
  mutable QPersistentModelIndex watchedRoot_;
  mutable int watchedColumn_ = 0;
  mutable std::vector<QMetaObject::Connection> watches_;
  mutable std::vector<CharBound> charBounds_;  // by character, for the plain Latin letters and signs
};

class ListBox : public ControlT<QListWidget> {
  Q_OBJECT

 public:
  explicit ListBox(QWidget* parent, const QString& name = QString(), int index = -1);

  void AddItem(const QString& text, int index = -1);
  void RemoveItem(int index);
  void Clear();
  std::int32_t ItemData(int index) const { return Entries().Data(index); }
  void SetItemData(int index, std::int32_t value) { Entries().SetData(index, value); }
  int NewIndex() const { return newIndex_; }
  int ListCount() const { return count(); }
  QString List(int index) const { return Entries().Text(index); }
  void SetList(int index, const QString& text) { Entries().SetText(index, text); }
  int ListIndex() const { return currentRow(); }
  // Raises Click when the index changes; an index outside -1..ListCount-1 raises 380.
  void SetListIndex(int index);
  QString Text() const { return List(ListIndex()); }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  // 0 one entry at a time, 1 or 2 several.
  int MultiSelect() const { return selectionMode() == QAbstractItemView::SingleSelection ? 0 : 2; }
  void SetMultiSelect(int mode);
  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  int SelCount() const { return static_cast<int>(selectedItems().size()); }


 signals:
  void Click();
  void DblClick();
  void GotFocus();
  void LostFocus();
  void Validate(bool& cancel);
  void KeyDown(int& keyCode, int shift);
  void KeyPress(int& keyAscii);
  void KeyUp(int& keyCode, int shift);

 private:
  ListEntries Entries() const { return ListEntries(model()); }
  int newIndex_ = -1;
  bool sorted_ = false;
  bool quiet_ = false;  // a change made from code, whose Click the setter raises itself
};

}  // namespace forms
