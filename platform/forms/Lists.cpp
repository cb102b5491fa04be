#include "platform/forms/Lists.h"

#include "platform/forms/Runtime.h"
#include "platform/forms/internal/RuntimeInternal.h"
#include "platform/vb/VbError.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>

#include <algorithm>
#include <utility>
#include <vector>

namespace forms {

namespace {
constexpr int kDataRole = Qt::UserRole;

int SortedPosition(const ListEntries& entries, const QString& text) {
  // After every entry that sorts before or equal to the text, letters compared without case.
  int pos = entries.Count();
  while (pos > 0 && QString::compare(entries.Text(pos - 1), text, Qt::CaseInsensitive) > 0) --pos;
  return pos;
}
}  // namespace

int ListEntries::Count() const { return model_->rowCount(); }

void ListEntries::CheckIndex(int index, int error) const {
  if (index < 0 || index >= Count()) vb::Raise(error);
}

namespace {

// The model's own item for an entry, where the model makes plain items: an entry then goes in
// with its text and data as one insertion, not an insertion and two changes.
QStandardItemModel* ItemsModel(QAbstractItemModel* model) {
  auto* items = qobject_cast<QStandardItemModel*>(model);
  return items != nullptr && items->itemPrototype() == nullptr ? items : nullptr;
}

QStandardItem* MakeItem(const QString& text, std::int32_t data) {
  auto* item = new QStandardItem(text);
  item->setData(data, kDataRole);
  return item;
}

}  // namespace

int ListEntries::Add(const QString& text, int index, bool sorted) {
  if (index < -1 || index > Count()) vb::Raise(vb::kErrInvalidProcedureCall);
  const int row = index >= 0 ? index : sorted ? SortedPosition(*this, text) : Count();
  if (QStandardItemModel* items = ItemsModel(model_)) {
    items->insertRow(row, MakeItem(text, 0));
    return row;
  }
  model_->insertRow(row);
  model_->setData(model_->index(row, 0), text, Qt::DisplayRole);
  model_->setData(model_->index(row, 0), 0, kDataRole);
  return row;
}

int ListEntries::AddAll(const std::vector<ListEntry>& entries, bool sorted) {
  QStandardItemModel* items = ItemsModel(model_);
  if (sorted || items == nullptr) {
    int row = -1;
    for (const ListEntry& entry : entries) {
      row = Add(entry.text, -1, sorted);
      SetData(row, entry.data);
    }
    return row;
  }
  if (entries.empty()) return -1;
  QList<QStandardItem*> made;
  made.reserve(static_cast<qsizetype>(entries.size()));
  for (const ListEntry& entry : entries) made.append(MakeItem(entry.text, entry.data));
  const int first = Count();
  items->invisibleRootItem()->insertRows(first, made);
  return first + static_cast<int>(entries.size()) - 1;
}

void ListEntries::Remove(int index) {
  CheckIndex(index, vb::kErrInvalidProcedureCall);
  model_->removeRow(index);
}

QString ListEntries::Text(int index) const {
  if (index < 0 || index >= Count()) return QString();
  return model_->data(model_->index(index, 0), Qt::DisplayRole).toString();
}

void ListEntries::SetText(int index, const QString& text) {
  CheckIndex(index, vb::kErrInvalidPropertyArrayIndex);
  model_->setData(model_->index(index, 0), text, Qt::DisplayRole);
}

std::int32_t ListEntries::Data(int index) const {
  CheckIndex(index, vb::kErrInvalidPropertyArrayIndex);
  return model_->data(model_->index(index, 0), kDataRole).toInt();
}

void ListEntries::SetData(int index, std::int32_t value) {
  CheckIndex(index, vb::kErrInvalidPropertyArrayIndex);
  model_->setData(model_->index(index, 0), value, kDataRole);
}

int ListEntries::FindText(const QString& text) const {
  for (int i = 0; i < Count(); ++i) {
    if (QString::compare(Text(i), text, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void ListEntries::Sort() {
  std::vector<std::pair<QString, std::int32_t>> entries;
  for (int i = 0; i < Count(); ++i) entries.emplace_back(Text(i), Data(i));
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
  });
  for (int i = 0; i < Count(); ++i) {
    model_->setData(model_->index(i, 0), entries[static_cast<std::size_t>(i)].first, Qt::DisplayRole);
    model_->setData(model_->index(i, 0), entries[static_cast<std::size_t>(i)].second, kDataRole);
  }
}

// ---------------------------------------------------------------------------------------------
ComboBox::ComboBox(QWidget* parent, const QString& name, int index, int style)
    : ControlT<QComboBox>(parent, name, index), style_(style) {
  InstallRuntime();
  if (style_ != vbComboDropdownList) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, detail::Guarded("Change", [this] { emit Change(); }));
  }
  connect(this, &QComboBox::activated, this, detail::Guarded("Click", [this] { emit Click(); }));
}

namespace {

// The characters whose drawn width is bounded without laying the text out: the Latin letters,
// digits and signs up to the end of Latin Extended-B, without control characters and the soft
// hyphen. Laying such text out moves its glyphs only by kerning and joins some in ligatures.
constexpr char16_t kBoundedCharsEnd = 0x250;
constexpr int kNotMeasured = -2;
constexpr int kNoBound = -1;

bool Bounded(char16_t u) { return u >= 0x20 && u < kBoundedCharsEnd && u != 0x7F && (u < 0x80 || u >= 0xA0) && u != 0xAD; }

}  // namespace

QSize ComboBox::sizeHint() const {
  // Sized to its entries, a combo asks for the width of its widest entry, which Qt finds by
  // laying out every entry's text: on a list of hundreds of names that is most of a window's
  // first layout. Where a generous bound of every entry's width leaves the combo within the
  // least width it was given, it is shown at that least width whatever the entries measure,
  // and the layout, adjustSize and the drop-down list come out as they did; the size asked for
  // is then worked out from the bound. Otherwise the widest entry is found as Qt finds it, laying
  // out only the entries whose bound could make them the widest.
  if (sizeAdjustPolicy() != QComboBox::AdjustToContents || minimumContentsLength() != 0 ||
      !placeholderText().isEmpty() || count() == 0)
    return QComboBox::sizeHint();
  WatchEntries();
  if (entriesWidth_.bound == kNotMeasured) MeasureEntries();
  if (entriesWidth_.bound >= 0 && minimumWidth() > 0) {
    const QSize hint = HintFor(entriesWidth_.bound, false);
    if (hint.width() <= minimumWidth()) return hint;
  }
  if (entriesWidth_.exact != kNotMeasured && entriesWidth_.icon && entriesWidth_.iconWidth != iconSize().width())
    entriesWidth_.exact = kNotMeasured;
  if (entriesWidth_.exact == kNotMeasured) MeasureEntries(true);
  return HintFor(entriesWidth_.exact, entriesWidth_.icon);
}

QSize ComboBox::HintFor(int textWidth, bool icon) const {
  QSize hint(textWidth, std::max(qCeil(QFontMetricsF(fontMetrics()).height()), 14) + 2);
  if (icon) hint.setHeight(std::max(hint.height(), iconSize().height() + 2));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_ComboBox, &option, hint, this);
}

void ComboBox::WatchEntries() const {
  QAbstractItemModel* const entries = model();
  if (entries == watched_ && rootModelIndex() == watchedRoot_ && modelColumn() == watchedColumn_) return;
  for (const QMetaObject::Connection& watch : watches_) disconnect(watch);
  watches_.clear();
  watched_ = entries;
  watchedRoot_ = rootModelIndex();
  watchedColumn_ = modelColumn();
  ForgetEntriesWidth();
  if (entries == nullptr) return;
  auto* self = const_cast<ComboBox*>(this);
  const auto forget = [self] { self->ForgetEntriesWidth(); };
  watches_ = {connect(entries, &QAbstractItemModel::rowsInserted, self, forget),
              connect(entries, &QAbstractItemModel::rowsRemoved, self, forget),
              connect(entries, &QAbstractItemModel::rowsMoved, self, forget),
              connect(entries, &QAbstractItemModel::dataChanged, self, forget),
              connect(entries, &QAbstractItemModel::modelReset, self, forget),
              connect(entries, &QAbstractItemModel::layoutChanged, self, forget)};
}

int ComboBox::TextBound(const QFontMetrics& metrics, const QString& text) const {
  // A character's advance, and how far its ink reaches before it and past its advance, are
  // measured once per font; a text is then no wider than its characters' advances, a quarter of
  // that and a pixel a character more for kerning and rounding, and the furthest ink on either
  // side.
  if (charBounds_.empty()) charBounds_.resize(kBoundedCharsEnd);
  int advance = 0;
  int left = 0;
  int right = 0;
  for (const QChar ch : text) {
    if (!Bounded(ch.unicode())) return kNoBound;
    CharBound& b = charBounds_[ch.unicode()];
    if (b.advance < 0) {
      const QRect ink = metrics.boundingRect(ch);
      b.advance = std::max(metrics.horizontalAdvance(ch), 0);
      b.left = std::max(-ink.left(), 0);
      b.right = std::max(ink.left() + ink.width() - b.advance, 0);
    }
    if (b.advance <= 0) return kNoBound;
    advance += b.advance;
    left = std::max(left, b.left);
    right = std::max(right, b.right);
  }
  return advance + advance / 4 + static_cast<int>(text.size()) + left + right + 2;
}

void ComboBox::MeasureEntries(bool exactly) const {
  // Each entry is read once, and its bound worked out; an entry with an icon, or a character the
  // bound does not cover, has none.
  struct Entry {
    QString text;
    int bound;
    bool icon;
  };
  const QFontMetrics metrics = fontMetrics();
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(count()));
  int bound = 0;
  bool icon = false;
  for (int i = 0; i < count(); ++i) {
    Entry entry{itemText(i), kNoBound, !itemIcon(i).isNull()};
    if (!entry.icon) entry.bound = TextBound(metrics, entry.text);
    bound = entry.bound < 0 || bound < 0 ? kNoBound : std::max(bound, entry.bound);
    icon = icon || entry.icon;
    entries.push_back(std::move(entry));
  }
  entriesWidth_.bound = bound;
  if (!exactly && bound >= 0 && minimumWidth() > 0 && HintFor(bound, false).width() <= minimumWidth()) return;
  // The widest as Qt measures it (each text's bounding rectangle, an icon's width and a gap
  // beside it): the entries without a bound are all measured, then those with one from the
  // largest bound down, until no bound left could beat the widest measured.
  const int iconWidth = iconSize().width();
  int widest = 0;
  std::vector<const Entry*> bounded;
  bounded.reserve(entries.size());
  for (const Entry& entry : entries) {
    if (entry.bound >= 0) {
      bounded.push_back(&entry);
      continue;
    }
    const int width = metrics.boundingRect(entry.text).width();
    widest = std::max(widest, entry.icon ? width + iconWidth + 4 : width);
  }
  std::sort(bounded.begin(), bounded.end(), [](const Entry* a, const Entry* b) { return a->bound > b->bound; });
  for (const Entry* entry : bounded) {
    if (entry->bound <= widest) break;
    widest = std::max(widest, metrics.boundingRect(entry->text).width());
  }
  entriesWidth_.exact = widest;
  entriesWidth_.icon = icon;
  entriesWidth_.iconWidth = iconWidth;
}

void ComboBox::ForgetEntriesWidth() const { entriesWidth_ = EntriesWidth{}; }

void ComboBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    charBounds_.clear();
    ForgetEntriesWidth();
  }
  ControlT<QComboBox>::changeEvent(event);
}

QSize ComboBox::minimumSizeHint() const {
  // Sized to its entries, the least size is the size it asks for, which Qt works out again by
  // measuring every entry's text: on a list of hundreds of names that is a good part of a
  // window's first layout.
  if (sizeAdjustPolicy() == QComboBox::AdjustToContents && minimumContentsLength() == 0 && placeholderText().isEmpty())
    return sizeHint();
  return QComboBox::minimumSizeHint();
}

void ComboBox::SetCurrentQuietly(int index) {
  const QSignalBlocker block(this);
  const QString typed = isEditable() ? currentText() : QString();
  setCurrentIndex(index);
  // An edit box keeps its text when the choice is cleared.
  if (isEditable() && index < 0) setEditText(typed);
  detail::ShowTextStart(lineEdit());
}

template <class Add>
void ComboBox::AddKeepingChoice(const Add& add) {
  const int before = ListIndex();
  const QString typed = currentText();
  {
    const QSignalBlocker block(this);
    newIndex_ = add();
  }
  // Adding never chooses an entry.
  if (before < 0) {
    SetCurrentQuietly(-1);
    if (isEditable()) {
      const QSignalBlocker block(this);
      setEditText(typed);
    }
  }
}

void ComboBox::AddItem(const QString& text, int index) {
  AddKeepingChoice([&] { return Entries().Add(text, index, sorted_); });
}

void ComboBox::AddItems(const std::vector<ListEntry>& entries) {
  if (entries.empty()) return;
  AddKeepingChoice([&] { return Entries().AddAll(entries, sorted_); });
}

void ComboBox::RemoveItem(int index) {
  const bool wasChosen = index == currentIndex();
  {
    const QSignalBlocker block(this);
    Entries().Remove(index);
  }
  if (wasChosen) SetCurrentQuietly(-1);
}

void ComboBox::Clear() {
  const QSignalBlocker block(this);
  clear();
  newIndex_ = -1;
}

int ComboBox::ListIndex() const {
  const int current = currentIndex();
  if (current >= 0 && isEditable() && currentText() != itemText(current)) return -1;
  return current;
}

void ComboBox::SetListIndex(int index) {
  if (index < -1 || index >= count()) vb::Raise(vb::kErrInvalidPropertyValue);
  if (index == ListIndex()) return;
  SetCurrentQuietly(index);
  emit Click();
}

void ComboBox::SetText(const QString& text) {
  if (!isEditable()) {
    const int found = Entries().FindText(text);
    if (found < 0) vb::Raise(vb::kErrPropertyReadOnly, QStringLiteral("'Text' property is read-only"));
    SetListIndex(found);
    return;
  }
  if (text == currentText()) return;
  {
    const QSignalBlocker block(this);
    setEditText(text);
  }
  detail::ShowTextStart(lineEdit());
  emit Change();
}

void ComboBox::SetSorted(bool value) {
  sorted_ = value;
  if (!value) return;
  const QString chosen = ListIndex() >= 0 ? currentText() : QString();
  const QSignalBlocker block(this);
  Entries().Sort();
  if (!chosen.isNull()) setCurrentIndex(Entries().FindText(chosen));
}

void ComboBox::SetLocked(bool value) {
  locked_ = value;
  if (isEditable()) lineEdit()->setReadOnly(value);
}

void ComboBox::showPopup() {
  if (locked_) return;
  emit DropDown();
  QComboBox::showPopup();
}

// ---------------------------------------------------------------------------------------------
namespace {

// The view chooses its first entry on getting the focus unless a current entry was set since its
// last reset; the old list box kept ListIndex at -1 until the user or the code chose one.
void KeepNothingChosen(QListWidget* list) { list->setCurrentIndex(QModelIndex()); }

}  // namespace

ListBox::ListBox(QWidget* parent, const QString& name, int index) : ControlT<QListWidget>(parent, name, index) {
  InstallRuntime();
  setSelectionMode(QAbstractItemView::SingleSelection);
  KeepNothingChosen(this);
  connect(this, &QListWidget::currentRowChanged, this, [this] {
    if (!quiet_) detail::Engine::Guard("Click", [this] { emit Click(); });
  });
  connect(this, &QListWidget::itemDoubleClicked, this, detail::Guarded("DblClick", [this] { emit DblClick(); }));
}

void ListBox::AddItem(const QString& text, int index) {
  const QScopedValueRollback<bool> quiet(quiet_, true);
  newIndex_ = Entries().Add(text, index, sorted_);
}

void ListBox::RemoveItem(int index) {
  const bool wasChosen = index == currentRow();
  const QScopedValueRollback<bool> quiet(quiet_, true);
  Entries().Remove(index);
  if (wasChosen) setCurrentRow(-1);
}

void ListBox::Clear() {
  const QScopedValueRollback<bool> quiet(quiet_, true);
  clear();
  KeepNothingChosen(this);
  newIndex_ = -1;
}

void ListBox::SetListIndex(int index) {
  if (index < -1 || index >= count()) vb::Raise(vb::kErrInvalidPropertyValue);
  if (index == currentRow()) return;
  {
    const QScopedValueRollback<bool> quiet(quiet_, true);
    setCurrentRow(index);
    if (index < 0) clearSelection();
  }
  emit Click();
}

void ListBox::SetSorted(bool value) {
  sorted_ = value;
  if (!value) return;
  const QString chosen = currentRow() >= 0 ? currentItem()->text() : QString();
  const QScopedValueRollback<bool> quiet(quiet_, true);
  Entries().Sort();
  if (!chosen.isNull()) setCurrentRow(Entries().FindText(chosen));
}

void ListBox::SetMultiSelect(int mode) {
  setSelectionMode(mode == 0 ? QAbstractItemView::SingleSelection
                   : mode == 1 ? QAbstractItemView::MultiSelection
                               : QAbstractItemView::ExtendedSelection);
}

bool ListBox::Selected(int index) const {
  if (index < 0 || index >= count()) vb::Raise(vb::kErrInvalidPropertyArrayIndex);
  return item(index)->isSelected();
}

void ListBox::SetSelected(int index, bool value) {
  if (index < 0 || index >= count()) vb::Raise(vb::kErrInvalidPropertyArrayIndex);
  item(index)->setSelected(value);
}

}  // namespace forms
