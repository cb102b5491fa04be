// Recordsets: the rows of a table, a query or a statement, read into a row set and moved over,
// found, sought and changed as the old engine's recordsets were.
//
// Divisions, in order:
//   the row store ...... text arena, column stores and the row set of keys and slots (detail)
//   reading rows ....... loading the keys, fetching a row's values from its base tables, the
//                        read transaction that keeps a fetch consistent, bookmarks
//   Find ............... FindFirst/Next/... against kept rows or by SQL over the base tables
//   values ............. a field's value, an assignment converted to the field's type
//   opening ............ a table, query or statement opened as table, dynaset or snapshot
//   Recordset .......... position (Move*, BOF/EOF, AbsolutePosition, Bookmark), Index and Seek,
//                        AddNew/Edit/Update/Delete, Requery, Clone, Close, the Fields
#include "platform/dao/Recordset.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/dao/internal/DaoState.h"
#include "platform/dao/internal/SqlDialect.h"
#include "platform/jet/Values.h"
#include "platform/vb/VbError.h"

namespace dao {

using namespace detail;

namespace {

[[noreturn, gnu::noinline, gnu::cold]] void RaiseNotSet() { vb::Raise(vb::kErrObjectVariableNotSet); }

[[gnu::always_inline]] inline void Check(const std::shared_ptr<RecordsetState>& s) {
  if (!s) [[unlikely]]
    RaiseNotSet();
  s->Check();
}

}  // namespace

namespace detail {

namespace {

// Up to 32 MB of blocks kept, a list per size (the blocks come in a handful of sizes).
constexpr size_t kPoolBytes = size_t{32} << 20;
struct PoolState {
  PoolState() = default;
  PoolState(const PoolState&) = delete;
  PoolState& operator=(const PoolState&) = delete;
  ~PoolState() {
    for (auto& [size, blocks] : bySize)
      for (void* block : blocks) ::operator delete(block);
  }
  std::vector<std::pair<size_t, std::vector<void*>>> bySize;
  size_t bytes = 0;
  std::vector<void*>& Of(size_t size) {
    for (auto& [s, blocks] : bySize)
      if (s == size) return blocks;
    return bySize.emplace_back(size, std::vector<void*>()).second;
  }
};
PoolState& Pool() {
  static PoolState pool;
  return pool;
}

}  // namespace

void* BlockPool::Take(size_t bytes) {
  std::vector<void*>& kept = Pool().Of(bytes);
  if (kept.empty()) return ::operator new(bytes);
  void* block = kept.back();
  kept.pop_back();
  Pool().bytes -= bytes;
  return block;
}

void BlockPool::Give(void* block, size_t bytes) noexcept {
  PoolState& pool = Pool();
  try {
    if (pool.bytes + bytes <= kPoolBytes) {
      pool.Of(bytes).push_back(block);
      pool.bytes += bytes;
      return;
    }
  } catch (...) {
    // No room to keep the block (the pool's list could not grow): it is freed instead, as a
    // deallocation must not fail.
  }
  ::operator delete(block);
}

void TextArena::NextChunk(size_t need) {
  const size_t index = chunks_.empty() ? 0 : current_ + 1;
  if (index >= 0xffff) vb::Raise(vb::kErrOutOfMemory);
  if (index < chunks_.size() && chunks_[index].get_deleter().bytes >= need) {
    current_ = index;
    capacity_ = chunks_[index].get_deleter().bytes;
    used_ = 0;
    return;
  }
  const size_t next = chunks_.empty() ? kFirstChunk : std::min(std::max(capacity_, kFirstChunk) * 2, kLargestChunk);
  const size_t size = std::max(next, need);
  std::unique_ptr<char[], FreeChunk> chunk =
      size == kLargestChunk ? std::unique_ptr<char[], FreeChunk>(static_cast<char*>(BlockPool::Take(size)), FreeChunk{size, true})
                            : std::unique_ptr<char[], FreeChunk>(new char[size], FreeChunk{size, false});
  if (index < chunks_.size()) {
    // A kept chunk too small for a long text: the new one takes its place.
    bytes_ -= chunks_[index].get_deleter().bytes;
    chunks_[index] = std::move(chunk);
  } else {
    chunks_.push_back(std::move(chunk));
  }
  bytes_ += size;
  current_ = index;
  capacity_ = size;
  used_ = 0;
}

void TextArena::Clear() {
  // A chunk made for one long text is let go of, with those after it.
  size_t keep = 0;
  while (keep < chunks_.size() && chunks_[keep].get_deleter().bytes <= kLargestChunk) ++keep;
  for (size_t i = keep; i < chunks_.size(); ++i) bytes_ -= chunks_[i].get_deleter().bytes;
  chunks_.resize(keep);
  current_ = 0;
  used_ = 0;
  capacity_ = chunks_.empty() ? 0 : chunks_.front().get_deleter().bytes;
}

std::uint32_t TextArena::Add(const char* bytes, size_t size) {
  unsigned char length[10];
  size_t n = 0;
  for (size_t v = size;; v >>= 7) {
    length[n++] = static_cast<unsigned char>((v & 0x7f) | (v > 0x7f ? 0x80 : 0));
    if (v <= 0x7f) break;
  }
  const size_t need = n + size;
  if (chunks_.empty() || used_ + need > capacity_) NextChunk(need);
  const auto handle = static_cast<std::uint32_t>((current_ << 16) | used_);
  char* at = chunks_[current_].get() + used_;
  std::memcpy(at, length, n);
  if (size) std::memcpy(at + n, bytes, size);
  used_ += need;
  // A chunk holding a longer text than a chunk's size takes nothing more.
  if (capacity_ > kLargestChunk) used_ = capacity_;
  return handle;
}

ColumnStore::ColumnStore(int type) : type_(type) {
  switch (type) {
    case dbBoolean:
    case dbByte: kind_ = Kind::Int8; break;
    case dbInteger: kind_ = Kind::Int16; break;
    case dbLong: kind_ = Kind::Int32; break;
    case dbCurrency: kind_ = Kind::Int64; break;
    case dbSingle: kind_ = Kind::Float; break;
    case dbDouble:
    case dbDate: kind_ = Kind::Double; break;
    case dbText:
    case dbMemo: kind_ = Kind::Text; break;
    default: kind_ = Kind::Other; break;
  }
}

void ColumnStore::Clear() {
  size_ = 0;
  null_.clear();
  // Only the array of the column's kind holds anything.
  switch (kind_) {
    case Kind::Int8: int8_.clear(); break;
    case Kind::Int16: int16_.clear(); break;
    case Kind::Int32: int32_.clear(); break;
    case Kind::Int64: int64_.clear(); break;
    case Kind::Float: float_.clear(); break;
    case Kind::Double: double_.clear(); break;
    case Kind::Text:
      text_.clear();
      arena_.Clear();
      break;
    case Kind::Other: others_.clear(); break;
  }
}

void ColumnStore::AppendNull() {
  ++size_;
  switch (kind_) {
    case Kind::Text: text_.push_back(TextArena::kNull); return;
    case Kind::Other: others_.push_back(vb::Variant::Null()); return;
    case Kind::Int8: int8_.push_back(0); break;
    case Kind::Int16: int16_.push_back(0); break;
    case Kind::Int32: int32_.push_back(0); break;
    case Kind::Int64: int64_.push_back(0); break;
    case Kind::Float: float_.push_back(0); break;
    case Kind::Double: double_.push_back(0); break;
  }
  null_.resize(size_, 0);
  null_.back() = 1;
}

namespace {

// A whole number as WholeNumber gives it, an integer kept as one read without a further call.
[[gnu::always_inline]] inline qint64 WholeValue(sqlite3_value* value, int storage, int type) {
  if (storage == SQLITE_INTEGER && type != dbBoolean) [[likely]]
    return sqlite3_value_int64(value);
  return WholeNumber(value, storage, type);
}

}  // namespace

[[gnu::always_inline]] inline void ColumnStore::Append(sqlite3_stmt* stmt, int column) {
  // One call into the statement per cell, then the value itself: our connections have no
  // mutex, so a column's value object may be read directly.
  sqlite3_value* value = sqlite3_column_value(stmt, column);
  const int storage = sqlite3_value_type(value);
  if (storage == SQLITE_NULL) {
    AppendNull();
    return;
  }
  ++size_;
  switch (kind_) {
    case Kind::Int8: int8_.push_back(static_cast<std::int8_t>(WholeValue(value, storage, type_))); break;
    case Kind::Int16: int16_.push_back(static_cast<std::int16_t>(WholeValue(value, storage, type_))); break;
    case Kind::Int32: int32_.push_back(static_cast<std::int32_t>(WholeValue(value, storage, type_))); break;
    case Kind::Int64: int64_.push_back(WholeValue(value, storage, type_)); break;
    case Kind::Float: float_.push_back(static_cast<float>(sqlite3_value_double(value))); break;
    case Kind::Double: double_.push_back(sqlite3_value_double(value)); break;
    case Kind::Text: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      text_.push_back(arena_.Add(text, static_cast<size_t>(sqlite3_value_bytes(value))));
      break;
    }
    case Kind::Other: others_.push_back(ReadColumn(stmt, column, type_)); break;
  }
}

namespace {

// A cell made from a plain value. A cell that holds Empty owns nothing, so the value is made in
// its place; any other is assigned as usual.
template <typename V>
[[gnu::always_inline]] inline void PutCell(vb::Variant* cell, V value) {
  if (cell->IsEmpty()) [[likely]]
    std::construct_at(cell, value);
  else
    *cell = vb::Variant(value);
}

}  // namespace

void ColumnStore::CopyTo(size_t first, size_t count, vb::Variant* out, size_t stride) const {
  const auto copy = [&](const auto& values, const auto& make) {
    vb::Variant* to = out;
    values.ForEach(first, count, [&](const auto& value) {
      PutCell(to, make(value));
      to += stride;
    });
    // The Nulls, marked up to the last of them only.
    const size_t marked = std::min(first + count, null_.size());
    for (size_t row = first; row < marked; ++row)
      if (null_[row] != 0) out[(row - first) * stride] = vb::Variant::Null();
  };
  const auto same = [](auto value) { return value; };
  switch (kind_) {
    case Kind::Int8:
      if (type_ == dbBoolean) copy(int8_, [](std::int8_t v) { return v != 0; });
      else copy(int8_, [](std::int8_t v) { return static_cast<std::uint8_t>(v); });
      return;
    case Kind::Int16: copy(int16_, same); return;
    case Kind::Int32: copy(int32_, same); return;
    case Kind::Int64: copy(int64_, [](qint64 v) { return vb::Currency::FromRaw(v); }); return;
    case Kind::Float: copy(float_, same); return;
    case Kind::Double:
      if (type_ == dbDate) copy(double_, [](double v) { return vb::Date{v}; });
      else copy(double_, same);
      return;
    case Kind::Text:
    case Kind::Other:
      for (size_t row = first; row < first + count; ++row, out += stride) *out = At(row);
      return;
  }
}

void ColumnStore::Bind(sqlite3_stmt* stmt, int index, size_t row) const {
  if (kind_ == Kind::Text) {
    if (const std::uint32_t at = text_[row]; at != TextArena::kNull) {
      size_t size;
      const char* bytes = arena_.Read(at, &size);
      sqlite3_bind_text(stmt, index, bytes, static_cast<int>(size), SQLITE_STATIC);
    } else {
      sqlite3_bind_null(stmt, index);
    }
    return;
  }
  BindValue(stmt, index, At(row));
}

size_t ColumnStore::Bytes() const {
  return int8_.Bytes() + int16_.Bytes() + int32_.Bytes() + int64_.Bytes() + float_.Bytes() + double_.Bytes() +
         text_.Bytes() + arena_.Bytes() + others_.Bytes() + null_.Bytes();
}

void RowSet::MarkDeleted(int slot) {
  if (deleted[static_cast<size_t>(slot)]) return;
  deleted[static_cast<size_t>(slot)] = 1;
  deletedSlots.insert(std::lower_bound(deletedSlots.begin(), deletedSlots.end(), slot), slot);
}

int RowSet::AppendRow(const qint64* keys) {
  const int slot = Size();
  if (baseCount > 0 && (keys[0] == kNoRow || (slot > 0 && !(keys[0] > FirstKey(slot - 1))))) ascending = false;
  for (int b = 0; b < baseCount; ++b) rowids.push_back(keys[b]);
  deleted.push_back(0);
  if (mapped_ && baseCount > 0) {
    const qint64 at = keys[0] - denseBase_;
    if (!dense_.empty() && keys[0] != kNoRow && at >= 0 && at < static_cast<qint64>(dense_.size()) + 4096) {
      if (at >= static_cast<qint64>(dense_.size())) dense_.resize(static_cast<size_t>(at) + 1, -1);
      if (dense_[static_cast<size_t>(at)] < 0 && keyed_ == slot) {
        dense_[static_cast<size_t>(at)] = slot;
        keyed_ = slot + 1;
      }
    }
  }
  return slot;
}

bool RowSet::SameKeys(int slot, const qint64* keys) const {
  for (int b = 0; b < baseCount; ++b)
    if (rowids[static_cast<size_t>(slot) * static_cast<size_t>(baseCount) + static_cast<size_t>(b)] != keys[b])
      return false;
  return true;
}

void RowSet::MapKeys() {
  const int n = Size();
  mapped_ = true;
  dense_.clear();
  byKey_.clear();
  qint64 lo = LLONG_MAX;
  qint64 hi = LLONG_MIN;
  bool unique = baseCount == 1;
  for (int i = 0; i < n; ++i) {
    const qint64 k = FirstKey(i);
    if (k == kNoRow) unique = false;
    lo = std::min(lo, k);
    hi = std::max(hi, k);
  }
  // Dense: at most twice as many entries as rows.
  if (unique && n > 0 && hi - lo < 2 * static_cast<qint64>(n) + 1024) {
    denseBase_ = lo;
    dense_.assign(static_cast<size_t>(hi - lo + 1), -1);
    for (int i = 0; i < n; ++i) {
      int& entry = dense_[static_cast<size_t>(FirstKey(i) - lo)];
      if (entry < 0) entry = i;
    }
  } else {
    byKey_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) byKey_.emplace_back(FirstKey(i), i);
    std::sort(byKey_.begin(), byKey_.end());
  }
  keyed_ = n;
}

int RowSet::SlotOf(const qint64* keys) {
  const int n = Size();
  if (baseCount == 0 || n == 0) return -1;
  const qint64 key = keys[0];
  if (!mapped_ && ascending && baseCount == 1) {
    int lo = 0;
    int hi = n;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (FirstKey(mid) < key) lo = mid + 1;
      else hi = mid;
    }
    return lo < n && FirstKey(lo) == key ? lo : -1;
  }
  // Slots added since the keys were mapped are few: they are looked through, until there are
  // enough of them to map them in too.
  if (!mapped_ || n - keyed_ > std::max(64, keyed_ / 8)) MapKeys();
  if (!dense_.empty()) {
    const qint64 at = key - denseBase_;
    if (key != kNoRow && at >= 0 && at < static_cast<qint64>(dense_.size())) {
      const int slot = dense_[static_cast<size_t>(at)];
      if (slot >= 0) return slot;
    }
  } else {
    for (auto it = std::lower_bound(byKey_.begin(), byKey_.end(), std::make_pair(key, INT_MIN));
         it != byKey_.end() && it->first == key; ++it)
      if (SameKeys(it->second, keys)) return it->second;
  }
  for (int i = keyed_; i < n; ++i)
    if (FirstKey(i) == key && SameKeys(i, keys)) return i;
  return -1;
}

size_t RowSet::Bytes() const {
  size_t bytes = rowids.Bytes() + deleted.Bytes() + byKey_.capacity() * sizeof(byKey_[0]) + dense_.capacity() * sizeof(int) +
                 deletedSlots.capacity() * sizeof(int);
  for (const ColumnStore& c : stored) bytes += c.Bytes() + sizeof(ColumnStore);
  return bytes;
}

namespace {

quint32 NextSerial() {
  static quint32 serial = 0;
  return ++serial;
}

bool IsTextType(int type) { return type == dbText || type == dbMemo; }

QString QualifiedName(const Column& c) {
  return (c.sourceTable.isEmpty() ? QString() : c.sourceTable + QLatin1Char('.')) +
         (c.sourceField.isEmpty() ? c.name : c.sourceField);
}

void TakeCatalogueProperties(Column& c, const FieldInfo& f) {
  c.attributes = f.attributes;
  c.required = f.required;
  c.allowZeroLength = f.allowZeroLength;
  c.checksZeroLength = !f.allowZeroLength && f.zeroLengthChecked;
  c.defaultValue = f.defaultValue;
  c.ordinalPosition = f.ordinalPosition;
}

// A row's key in a column of the statement's current row; kNoRow for Null (no row of that base
// table, as in an outer join).
qint64 KeyAt(sqlite3_stmt* h, int column) {
  sqlite3_value* rowid = sqlite3_column_value(h, column);
  return sqlite3_value_type(rowid) == SQLITE_NULL ? kNoRow : sqlite3_value_int64(rowid);
}

// Past this many rows a dynaset's key scan reads on with a statement that returns its rows' keys
// alone, when SQLite reads them that way in the same order: the rest of a large scan then costs
// a walk over the keys rather than every row's values read and dropped.
constexpr int kKeysAloneAfter = 2048;

// A statement prepared for one use and finalized with its scope, kept out of the connection's
// cache: texts run once (a plan's probe, a key scan) would only crowd out the ones run again.
class OwnStatement {
 public:
  OwnStatement(Connection& conn, const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(conn.Handle(), utf8.constData(), static_cast<int>(utf8.size()), &stmt_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  ~OwnStatement() { sqlite3_finalize(stmt_); }
  OwnStatement(const OwnStatement&) = delete;
  OwnStatement& operator=(const OwnStatement&) = delete;
  sqlite3_stmt* Handle() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// The steps of a plan read from its statement, a covering index read as the index itself (it is
// walked in the same order); empty when a step could order rows otherwise from one statement to
// the next: an index made for the statement, or a sort, whose equal keys may come in another
// order once other rows went before them. `sortOfAll`: the statement's whole ORDER BY sort is a
// step like any other, since SQLite's sort keeps rows of equal keys in the order they reach it,
// which the same steps before it give alike.
QStringList PlanSteps(sqlite3_stmt* plan, bool sortOfAll) {
  QStringList steps;
  while (sqlite3_step(plan) == SQLITE_ROW) {
    QString step = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    const bool sort = step == QLatin1String("USE TEMP B-TREE FOR ORDER BY");
    if ((step.contains(QLatin1String("TEMP B-TREE")) && !(sort && sortOfAll)) || step.contains(QLatin1String("AUTOMATIC")))
      return {};
    steps << step.replace(QLatin1String("COVERING INDEX"), QLatin1String("INDEX"));
  }
  return steps;
}

// SQLite's plan for `sql`, as PlanSteps gives it.
QStringList PlanOf(Connection& conn, const QString& sql, const std::vector<jet::CriteriaLiteral>& literals) {
  OwnStatement plan(conn, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
  if (!plan.Handle()) return {};
  jet::BindStatementLiterals(plan.Handle(), literals);
  return PlanSteps(plan.Handle(), false);
}

// The names of the statement's columns holding its base tables' row ids; empty when a base table
// has none, or when another column of the statement goes by the same name.
QStringList KeyNames(const RecordsetState& s) {
  QStringList names;
  for (const BaseTable& b : s.bases) {
    if (b.rowidColumn < 0 || b.rowidName.isEmpty()) return {};
    for (const Column& c : s.columns)
      if (c.name.compare(b.rowidName, Qt::CaseInsensitive) == 0) return {};
    names << QuoteName(b.rowidName);
  }
  return names;
}

// The statement that returns the keys of the rows of `full` alone, in its order.
QString KeysAloneSql(const QStringList& keyNames, const QString& full) {
  return QStringLiteral("SELECT ") + keyNames.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + full + u')';
}

// A dynaset of a statement that sorts its rows for its ORDER BY reads their keys alone from the
// start, when SQLite's plan for them has the statement's own steps: SQLite then sorts the keys
// with the values they are sorted by rather than whole rows, and gives them in the same order.
// False, having read nothing, when the statement does not sort its rows or the plans differ. The
// plans are read through the connection's statements, prepared once per connection: a program
// opens such a dynaset again and again (the pays of one employee, then of the next).
bool ReadSortedKeysAlone(RecordsetState& s, Connection& conn, RowSet& rows) {
  const QString full = s.selectSql + s.orderBy;
  if (!full.contains(QLatin1String("ORDER BY"))) return false;
  const QStringList keyNames = KeyNames(s);
  if (keyNames.isEmpty()) return false;
  const QString alone = KeysAloneSql(keyNames, full);
  const auto planOf = [&](const QString& sql, QStringList* steps) {
    Statement plan(conn, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, kRecordsetSource);
    plan.BindLifted(s.selectLiterals);
    *steps = PlanSteps(plan.Row(), true);
    return !steps->isEmpty();
  };
  QStringList planFull;
  QStringList planAlone;
  if (!planOf(full, &planFull) || !planFull.contains(QLatin1String("USE TEMP B-TREE FOR ORDER BY")) ||
      !planOf(alone, &planAlone) || planAlone != planFull)
    return false;
  Statement q(conn, alone, kRecordsetSource);
  q.BindLifted(s.selectLiterals);
  sqlite3_stmt* h = q.Row();
  const int baseCount = rows.baseCount;
  std::vector<qint64> keys(static_cast<size_t>(baseCount));
  while (q.Step()) {
    for (int b = 0; b < baseCount; ++b) keys[static_cast<size_t>(b)] = KeyAt(h, b);
    rows.AppendRow(keys.data());
  }
  return true;
}

// Reads on the keys of a dynaset's rows with a statement that returns them alone, after the
// first `rows->Size()` rows were read by the full statement, which is still stepping (its read
// transaction holds the file as it was for both). The new statement must take the same plan and
// return the same keys for the rows read so far; false, having read nothing more, when it does
// not.
bool ReadKeysAlone(RecordsetState& s, Connection& conn, RowSet& rows) {
  const QStringList keyNames = KeyNames(s);
  if (keyNames.isEmpty()) return false;
  const QString full = s.selectSql + s.orderBy;
  const QString alone = KeysAloneSql(keyNames, full);
  const QStringList plan = PlanOf(conn, full, s.selectLiterals);
  if (plan.isEmpty() || PlanOf(conn, alone, s.selectLiterals) != plan) return false;
  OwnStatement q(conn, alone);
  sqlite3_stmt* h = q.Handle();
  if (!h) return false;
  jet::BindStatementLiterals(h, s.selectLiterals);
  const int baseCount = rows.baseCount;
  std::vector<qint64> keys(static_cast<size_t>(baseCount));
  const auto readKeys = [&] {
    for (int b = 0; b < baseCount; ++b) keys[static_cast<size_t>(b)] = KeyAt(h, b);
  };
  const int before = rows.Size();
  for (int slot = 0; slot < before; ++slot) {
    if (sqlite3_step(h) != SQLITE_ROW) return false;
    readKeys();
    for (int b = 0; b < baseCount; ++b)
      if (rows.rowids[static_cast<size_t>(slot) * static_cast<size_t>(baseCount) + static_cast<size_t>(b)] !=
          keys[static_cast<size_t>(b)])
        return false;
  }
  int rc;
  while ((rc = sqlite3_step(h)) == SQLITE_ROW) {
    readKeys();
    rows.AppendRow(keys.data());
  }
  if (rc != SQLITE_DONE) RaiseSqlite(conn.Handle(), rc, kRecordsetSource);
  return true;
}

void LoadRows(RecordsetState& s) {
  auto rows = std::make_shared<RowSet>();
  rows->serial = NextSerial();
  std::vector<int> storedColumns;
  for (size_t c = 0; c < s.columns.size(); ++c)
    if (s.columns[c].stored >= 0) storedColumns.push_back(static_cast<int>(c));
  for (int c : storedColumns) rows->stored.emplace_back(s.columns[c].type);
  rows->baseCount = s.type == dbOpenSnapshot ? 0 : static_cast<int>(s.bases.size());
  Connection& conn = s.Conn();
  // A table's keyed recordset keeps nothing but its rows' keys: read those alone, in the table's
  // own order unless an index orders them (SQLite would otherwise read them from the smallest
  // index, in its order).
  const bool keysOnly = !s.table.isEmpty() && rows->baseCount == 1 && storedColumns.empty();
  // A dynaset of a statement whose every column comes from its base tables keeps nothing but
  // the keys either: one that sorts its rows reads them alone from the start, a large one reads
  // on for them alone.
  bool mayReadKeysAlone = !keysOnly && rows->baseCount > 0 && storedColumns.empty();
  // An append-only dynaset shows only the rows added through it: nothing is read.
  if (!(s.options & dbAppendOnly) && !(mayReadKeysAlone && ReadSortedKeysAlone(s, conn, *rows))) {
    Statement q(conn,
                keysOnly ? QStringLiteral("SELECT _rowid_ FROM ") + s.table +
                               (s.orderBy.isEmpty() ? QStringLiteral(" ORDER BY _rowid_") : s.orderBy)
                         : s.selectSql + s.orderBy,
                kRecordsetSource);
    if (!keysOnly) q.BindLifted(s.selectLiterals);
    sqlite3_stmt* h = q.Row();
    RowSet& set = *rows;
    ColumnStore* const stores = set.stored.data();
    const int* const columns = storedColumns.data();
    const size_t count = storedColumns.size();
    if (set.baseCount == 0) {
      // Rows without keys (a snapshot's) are their values alone.
      while (q.Step()) {
        for (size_t k = 0; k < count; ++k) stores[k].Append(h, columns[k]);
        set.AppendKeylessRow();
      }
    } else {
      std::vector<qint64> keys(static_cast<size_t>(set.baseCount));
      while (q.Step()) {
        if (mayReadKeysAlone && set.Size() == kKeysAloneAfter) {
          mayReadKeysAlone = false;
          if (ReadKeysAlone(s, conn, set)) break;  // reads on by keys alone; false having read nothing
        }
        for (size_t k = 0; k < count; ++k) stores[k].Append(h, columns[k]);
        for (int b = 0; b < set.baseCount; ++b) {
          const int rc = keysOnly ? 0 : s.bases[b].rowidColumn;
          keys[static_cast<size_t>(b)] = rc < 0 ? kNoRow : KeyAt(h, rc);
        }
        set.AppendRow(keys.data());
      }
    }
  }
  rows->initialCount = rows->Size();
  s.rows = std::move(rows);
  s.fetched.Clear();
  s.found = {};
  s.loadedSlot = -1;
  s.editMode = dbEditNone;
  s.maxVisited = -1;
  s.pos = -1;
}

int NextLive(const RecordsetState& s, int from, int step) {
  const int n = s.rows->Size();
  int i = from + step;
  while (i >= 0 && i < n && s.rows->deleted[i]) i += step;
  return i < 0 ? -1 : (i > n ? n : i);
}

void SetPosition(RecordsetState& s, int slot) {
  s.pos = slot;
  if (slot >= 0 && slot < s.rows->Size() && slot > s.maxVisited) s.maxVisited = slot;
}

void PositionFirst(RecordsetState& s) { SetPosition(s, NextLive(s, -1, 1)); }

// A monotonic clock in milliseconds, cheap enough to read on every row.
qint64 CoarseMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// How long rows read ahead serve, and how many are read at most at once. Reading row by row
// costs a read transaction (and its file locks) per row; reading ahead, while the program moves
// on row after row, shares one.
constexpr qint64 kFetchedLifetimeMs = 100;
constexpr int kMaxFetch = 1024;

// Ends a read transaction opened for a batch of rows, also when reading fails.
class ReadTransaction {
 public:
  ReadTransaction(Connection& conn, bool wanted) : conn_(conn) {
    if (!wanted || !sqlite3_get_autocommit(conn.Handle())) return;
    Statement(conn, QStringLiteral("BEGIN"), kRecordsetSource).Run();
    open_ = true;
  }
  ~ReadTransaction() {
    if (!open_) return;
    // Prepared once per connection, as the BEGIN: a scan ends hundreds of these.
    sqlite3_stmt* commit = nullptr;
    try {
      commit = conn_.Prepare(QStringLiteral("COMMIT"), kRecordsetSource);
    } catch (const vb::VbError&) {
      sqlite3_exec(conn_.Handle(), "COMMIT", nullptr, nullptr, nullptr);
      return;
    }
    sqlite3_step(commit);
    sqlite3_reset(commit);
  }
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  Connection& conn_;
  bool open_ = false;
};

bool FetchedUsable(const RecordsetState& s) {
  const FetchedRows& f = s.fetched;
  return f.stamp != 0 && f.stamp == WriteCounter() && f.serial == s.rows->serial &&
         CoarseMilliseconds() - f.readAt < kFetchedLifetimeMs;
}

}  // namespace

void FetchedRows::Start(const RecordsetState& s, size_t rows) {
  if (place.size() != s.columns.size()) {
    place.assign(s.columns.size(), -1);
    for (const BaseTable& base : s.bases)
      for (size_t k = 0; k < base.columns.size(); ++k) place[static_cast<size_t>(base.columns[k])] = static_cast<int>(k);
  }
  bases.resize(s.bases.size());
  for (size_t b = 0; b < bases.size(); ++b) {
    FromBase& from = bases[b];
    const std::vector<int>& columns = s.bases[b].columns;
    // The stores of the last read are emptied and serve again: a Seek or a batch read in the
    // course of a scan then allocates nothing.
    bool same = from.columns.size() == columns.size();
    for (size_t k = 0; same && k < columns.size(); ++k)
      same = from.columns[k].Type() == s.columns[static_cast<size_t>(columns[k])].type;
    if (same) {
      for (ColumnStore& store : from.columns) store.Clear();
    } else {
      from.columns.clear();
      for (int c : columns) from.columns.emplace_back(s.columns[static_cast<size_t>(c)].type);
    }
    from.at.assign(rows, -1);
    from.size = 0;
  }
}

int FetchedRows::Take(size_t b, sqlite3_stmt* stmt, int offset) {
  FromBase& from = bases[b];
  for (size_t k = 0; k < from.columns.size(); ++k) from.columns[k].Append(stmt, static_cast<int>(k) + offset);
  return from.size++;
}

namespace {

// Reads the row of `slot` from its base tables, and when the program is moving through the rows
// in the direction `step`, the next ones too (more each time it goes on).
void FetchRows(RecordsetState& s, int slot, int step, bool single) {
  FetchedRows& f = s.fetched;
  const RowSet& rows = *s.rows;
  Connection& conn = s.Conn();
  // Rows read inside a write transaction stay as read: an edit may then read ahead too.
  const bool inWrite = conn.OpenLevel() > 0;
  const bool goingOn = f.batch > 0 && f.serial == rows.serial && f.stamp == WriteCounter() && f.step == step &&
                       NextLive(s, f.last, step) == slot;
  const int want = single && !inWrite ? 1 : goingOn ? std::min(f.batch * 2, kMaxFetch) : 1;
  f.Clear();
  s.loadedSlot = -1;  // the current row's values go with the rows read before

  std::vector<int>& wanted = f.wanted;
  wanted.clear();
  for (int i = slot; i >= 0 && i < rows.Size() && static_cast<int>(wanted.size()) < want; i = NextLive(s, i, step))
    wanted.push_back(i);
  const int lo = step > 0 ? wanted.front() : wanted.back();
  const int hi = step > 0 ? wanted.back() : wanted.front();
  f.Start(s, wanted.size());
  f.found.assign(wanted.size(), 1);
  f.rowOfSlot.assign(static_cast<size_t>(hi - lo + 1), -1);
  f.first = lo;

  ReadTransaction transaction(conn, wanted.size() > 1);
  std::vector<std::pair<qint64, size_t>>& keys = f.keys;
  for (const BaseTable& base : s.bases) {
    if (base.columns.empty()) continue;
    const size_t b = static_cast<size_t>(&base - s.bases.data());
    keys.clear();
    for (size_t r = 0; r < wanted.size(); ++r) {
      const qint64 rowid = rows.rowids[static_cast<size_t>(wanted[r]) * rows.baseCount + b];
      if (rowid != kNoRow && f.found[r]) keys.emplace_back(rowid, r);
    }
    if (keys.empty()) continue;
    std::vector<int>& at = f.bases[b].at;
    // Rows read in their table's order come in order already.
    if (!std::is_sorted(keys.begin(), keys.end())) std::sort(keys.begin(), keys.end());
    const auto span = static_cast<quint64>(keys.back().first) - static_cast<quint64>(keys.front().first);
    if (keys.size() > 1 && span < 2 * keys.size()) {
      // Rows close together (the usual order of a table) are read in one pass over the range.
      Statement q(conn, base.rangeSql, kRecordsetSource);
      q.BindInt64(1, keys.front().first);
      q.BindInt64(2, keys.back().first);
      size_t k = 0;
      while (k < keys.size() && q.Step()) {
        const qint64 rowid = q.Int64(0);
        for (; k < keys.size() && keys[k].first < rowid; ++k) f.found[keys[k].second] = 0;
        // Rows sharing a base row (a join's) share its values.
        for (int read = -1; k < keys.size() && keys[k].first == rowid; ++k) {
          if (read < 0) read = f.Take(b, q.Handle(), 1);
          at[keys[k].second] = read;
        }
      }
      for (; k < keys.size(); ++k) f.found[keys[k].second] = 0;
      continue;
    }
    Statement q(conn, base.fetchSql, kRecordsetSource);
    for (const auto& [rowid, r] : keys) {
      q.BindInt64(1, rowid);
      if (q.Step()) at[r] = f.Take(b, q.Handle(), 0);
      else f.found[r] = 0;
      sqlite3_reset(q.Handle());
    }
  }
  for (size_t r = 0; r < wanted.size(); ++r) f.rowOfSlot[static_cast<size_t>(wanted[r] - lo)] = static_cast<int>(r);
  f.last = wanted.back();
  f.step = step;
  f.batch = static_cast<int>(wanted.size());
  f.serial = rows.serial;
  f.stamp = WriteCounter();
  f.readAt = CoarseMilliseconds();
  f.inWrite = inWrite;
}

// The row of `slot` among the fetched rows, read now when it is not there (or `fresh` asks for
// it to be read again); -1 when the row is gone from its tables.
int FetchedRow(RecordsetState& s, int slot, int step, bool fresh) {
  int row = fresh || !FetchedUsable(s) ? -1 : s.fetched.RowOf(slot);
  if (row < 0) {
    FetchRows(s, slot, step, fresh);
    row = s.fetched.RowOf(slot);
  }
  return s.fetched.found[static_cast<size_t>(row)] ? row : -1;
}

[[noreturn, gnu::noinline, gnu::cold]] void RaiseNotCurrent(const RecordsetState& s) {
  if (s.pos < 0 || s.pos >= s.rows->Size()) RaiseDao(kErrNoCurrentRecord, kRecordsetSource);
  RaiseDao(kErrRecordDeleted, kRecordsetSource);
}

inline void RequireCurrent(const RecordsetState& s) {
  if (s.pos < 0 || s.pos >= s.rows->Size() || s.rows->deleted[s.pos]) [[unlikely]]
    RaiseNotCurrent(s);
}

// Makes the current row's values (of a keyed recordset) the loaded row of `fetched`.
void LoadCurrent(RecordsetState& s, bool fresh) {
  RequireCurrent(s);
  if (!fresh && s.loadedSlot == s.pos && s.loadedStamp == WriteCounter()) return;
  const int step = s.loadedSlot >= 0 && s.pos < s.loadedSlot ? -1 : 1;
  s.loadedSlot = -1;
  const int row = FetchedRow(s, s.pos, step, fresh);
  if (row < 0) RaiseDao(kErrRecordDeleted, kRecordsetSource);
  s.loadedSlot = s.pos;
  s.loadedStamp = WriteCounter();
  s.loadedRow = row;
}

// Makes the current row the loaded row without reading it again when it was read inside the
// write transaction still open, and nothing but this recordset's own writes to other rows came
// since: no other program can have changed it.
bool CurrentReadInWrite(RecordsetState& s) {
  RequireCurrent(s);
  const FetchedRows& f = s.fetched;
  if (!f.inWrite || f.stamp != WriteCounter() || f.serial != s.rows->serial || s.Conn().OpenLevel() == 0) return false;
  const int row = f.RowOf(s.pos);
  if (row < 0 || !f.found[static_cast<size_t>(row)]) return false;
  s.loadedSlot = s.pos;
  s.loadedStamp = WriteCounter();
  s.loadedRow = row;
  return true;
}

// After this recordset's own write of the current row (`rowids`, one per base table, kNoRow for
// none), the rows read before still hold, but for those sharing a written base row, when the
// write changed nothing else (no trigger or cascade wrote elsewhere).
void KeepFetchedBesides(RecordsetState& s, quint64 stampBefore, bool onlyOwnRows, const std::vector<qint64>& written) {
  FetchedRows& f = s.fetched;
  if (!onlyOwnRows || f.stamp != stampBefore || f.stamp == 0) return;
  const RowSet& rows = *s.rows;
  if (rows.baseCount == 1) {
    // A slot per base row: only the current one was written.
    const int k = s.pos - f.first;
    if (k >= 0 && k < static_cast<int>(f.rowOfSlot.size())) f.rowOfSlot[static_cast<size_t>(k)] = -1;
    f.stamp = WriteCounter();
    return;
  }
  for (size_t k = 0; k < f.rowOfSlot.size(); ++k) {
    if (f.rowOfSlot[k] < 0) continue;
    const size_t slot = static_cast<size_t>(f.first) + k;
    for (size_t b = 0; b < written.size(); ++b) {
      if (written[b] != kNoRow && rows.rowids[slot * static_cast<size_t>(rows.baseCount) + b] == written[b]) {
        f.rowOfSlot[k] = -1;
        break;
      }
    }
  }
  f.stamp = WriteCounter();
}

void RequireUpdatable(const RecordsetState& s) {
  if (!s.updatable) RaiseDao(kErrReadOnly, kRecordsetSource);
}

QByteArray MakeBookmark(const RecordsetState& s, int slot) {
  QByteArray b(8, '\0');
  const quint32 serial = s.rows->serial;
  const auto value = static_cast<quint32>(slot);
  for (int i = 0; i < 4; ++i) {
    b[i] = static_cast<char>((serial >> (8 * i)) & 0xff);
    b[4 + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  }
  return b;
}

int AppendSlot(RecordsetState& s, const std::vector<qint64>& rowids) {
  RowSet& rows = *s.rows;
  for (ColumnStore& store : rows.stored) store.AppendNull();
  return rows.AppendRow(rowids.data());
}

// The criteria's SQL with each column reference ?k replaced by `name(column)`; quoted texts and
// names are left as they are.
template <typename Name>
QString WithColumns(const jet::CriteriaTranslation& ct, Name name) {
  const QString& in = ct.sqlExpr;
  QString out;
  out.reserve(in.size() + 16 * static_cast<qsizetype>(ct.columnRefs.size()));
  for (qsizetype i = 0; i < in.size();) {
    const QChar c = in[i];
    if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      qsizetype j = i + 1;
      while (j < in.size()) {
        if (in[j] == close) {
          if (close == u']' || j + 1 >= in.size() || in[j + 1] != close) break;
          ++j;  // a doubled quote stands for itself
        }
        ++j;
      }
      out += QStringView(in).mid(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    if (c == u'?' && i + 1 < in.size() && in[i + 1].isDigit()) {
      qsizetype j = i + 1;
      int k = 0;
      while (j < in.size() && in[j].isDigit()) k = k * 10 + in[j++].digitValue();
      out += name(ct.columnRefs.at(static_cast<size_t>(k - 1)));
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Snapshots: the criteria tried on the kept rows a batch at a time, the rows bound as the lines
// of a VALUES list (texts as their UTF-8 bytes) and the first that matches returned.
int FindKept(RecordsetState& s, const jet::CriteriaTranslation& ct, int start, int step) {
  const RowSet& rows = *s.rows;
  const int refs = static_cast<int>(ct.columnRefs.size());
  std::vector<const ColumnStore*> stores;
  for (int column : ct.columnRefs) stores.push_back(&rows.stored[static_cast<size_t>(s.columns[column].stored)]);
  const int remaining = step > 0 ? rows.Size() - start : start + 1;
  int batch = 1;
  while (batch < 64 && batch < remaining) batch *= 2;
  // VALUES (0, ?1, ?2), (1, ?3, ?4) ...: column1 is the line, column2... the referred columns.
  QString lines;
  for (int r = 0; r < batch; ++r) {
    lines += (r ? QStringLiteral(", (") : QStringLiteral("(")) + QString::number(r);
    for (int k = 0; k < refs; ++k) lines += QStringLiteral(", ?") + QString::number(r * refs + k + 1);
    lines += u')';
  }
  const QString where = WithColumns(ct, [&](int column) {
    const auto at = std::find(ct.columnRefs.begin(), ct.columnRefs.end(), column) - ct.columnRefs.begin();
    return QStringLiteral("column%1").arg(at + 2);
  });
  const int limit = batch * refs + 1;
  Statement q(s.Conn(),
              QStringLiteral("SELECT column1 FROM (VALUES %1) WHERE column1 < ?%2 AND (%3) LIMIT 1")
                  .arg(lines)
                  .arg(limit)
                  .arg(where),
              kRecordsetSource);
  sqlite3_stmt* h = q.Handle();
  jet::BindCriteriaLiterals(h, ct);
  std::vector<int> lineSlots;
  lineSlots.reserve(static_cast<size_t>(batch));
  for (int i = start; i >= 0 && i < rows.Size();) {
    lineSlots.clear();
    for (; i >= 0 && i < rows.Size() && static_cast<int>(lineSlots.size()) < batch; i += step) {
      if (rows.deleted[static_cast<size_t>(i)]) continue;
      const int r = static_cast<int>(lineSlots.size());
      for (int k = 0; k < refs; ++k) stores[static_cast<size_t>(k)]->Bind(h, r * refs + k + 1, static_cast<size_t>(i));
      lineSlots.push_back(i);
    }
    sqlite3_bind_int(h, limit, static_cast<int>(lineSlots.size()));
    const int found = q.Step() ? sqlite3_column_int(h, 0) : -1;
    sqlite3_reset(h);
    if (found >= 0) return lineSlots[static_cast<size_t>(found)];
  }
  return -1;
}

// Dynasets and tables: one query over the base tables picks the matching rows (SQLite using
// their indexes), whose keys are then looked up among this recordset's rows. When the rows are
// in their table's order the query runs from the starting row on and stops at the first match.
int FindBySql(RecordsetState& s, const QString& criteria, const jet::CriteriaTranslation& ct, int start, int step) {
  RowSet& rows = *s.rows;
  Connection& conn = s.Conn();
  const bool inOrder = rows.ascending && rows.baseCount == 1;
  QString sql;
  QString key;  // the first key's expression
  std::vector<QString> keys;
  if (!s.table.isEmpty()) {
    key = QStringLiteral("_rowid_");
    const QString where = WithColumns(ct, [&](int c) { return s.table + u'.' + QuoteName(s.columns[c].sourceField); });
    sql = QStringLiteral("SELECT _rowid_ FROM ") + s.table + QStringLiteral(" WHERE (") + where + u')';
  } else {
    // The query's result columns named by position, so that any column, computed or not, can be
    // referred to; the query's own ORDER BY does not matter here.
    const int count = sqlite3_column_count(Statement(conn, s.selectSql, kRecordsetSource).Handle());
    QStringList names;
    for (int i = 0; i < count; ++i) names << QStringLiteral("c%1").arg(i);
    QStringList keyNames;
    for (const BaseTable& b : s.bases) keyNames << QStringLiteral("c%1").arg(b.rowidColumn);
    key = keyNames.front();
    const QString where = WithColumns(ct, [](int c) { return QStringLiteral("c%1").arg(c); });
    sql = QStringLiteral("WITH q(%1) AS (%2) SELECT %3 FROM q WHERE (%4)")
              .arg(names.join(u','), s.selectSql, keyNames.join(u','), where);
  }
  if (inOrder) {
    // named, as the criteria's own values are: a later ?1 would share the first name's slot
    sql += (step > 0 ? QStringLiteral(" AND %1 >= :start ORDER BY %1") : QStringLiteral(" AND %1 <= :start ORDER BY %1 DESC"))
               .arg(key);
    Statement q(conn, sql, kRecordsetSource);
    jet::BindCriteriaLiterals(q.Handle(), ct);
    if (s.table.isEmpty()) jet::BindStatementLiterals(q.Handle(), s.selectLiterals);
    q.BindInt64(sqlite3_bind_parameter_index(q.Handle(), ":start"), rows.FirstKey(start));
    while (q.Step()) {
      const qint64 rowid = q.Int64(0);
      const int slot = q.IsNull(0) ? -1 : rows.SlotOf(&rowid);
      if (slot < 0 || rows.deleted[static_cast<size_t>(slot)]) continue;
      if (step > 0 ? slot >= start : slot <= start) return slot;
    }
    return -1;
  }
  // Any other order: every match is read, and kept for the FindNext calls that usually follow.
  RecordsetState::FindMatches& found = s.found;
  if (!(found.stamp == WriteCounter() && found.serial == rows.serial && found.size == rows.Size() &&
        found.criteria == criteria && CoarseMilliseconds() - found.readAt < kFetchedLifetimeMs)) {
    found = {};
    Statement q(conn, sql, kRecordsetSource);
    jet::BindCriteriaLiterals(q.Handle(), ct);
    if (s.table.isEmpty()) jet::BindStatementLiterals(q.Handle(), s.selectLiterals);
    std::vector<qint64> k(static_cast<size_t>(rows.baseCount));
    while (q.Step()) {
      for (int b = 0; b < rows.baseCount; ++b) k[static_cast<size_t>(b)] = q.IsNull(b) ? kNoRow : q.Int64(b);
      const int slot = rows.SlotOf(k.data());
      if (slot >= 0) found.rows.push_back(slot);
    }
    std::sort(found.rows.begin(), found.rows.end());
    found.criteria = criteria;
    found.serial = rows.serial;
    found.size = rows.Size();
    found.stamp = WriteCounter();
    found.readAt = CoarseMilliseconds();
  }
  const std::vector<int>& matches = found.rows;
  if (step > 0) {
    for (auto it = std::lower_bound(matches.begin(), matches.end(), start); it != matches.end(); ++it)
      if (!rows.deleted[static_cast<size_t>(*it)]) return *it;
  } else {
    for (auto it = std::upper_bound(matches.begin(), matches.end(), start); it != matches.begin();) {
      --it;
      if (!rows.deleted[static_cast<size_t>(*it)]) return *it;
    }
  }
  return -1;
}

void Find(RecordsetState& s, const QString& criteria, bool fromEnd, int step, bool relative) {
  s.Check();
  const jet::CriteriaTranslation ct = TranslateFindCriteria(criteria, s.outputColumns);
  s.editMode = dbEditNone;
  const int n = s.rows->Size();
  int start = fromEnd ? n - 1 : 0;
  if (relative) start = step > 0 ? (s.pos < 0 ? 0 : s.pos + 1) : (s.pos >= n ? n - 1 : s.pos - 1);
  int slot = -1;
  if (start >= 0 && start < n)
    slot = s.rows->baseCount == 0 ? FindKept(s, ct, start, step) : FindBySql(s, criteria, ct, start, step);
  s.noMatch = slot < 0;
  if (slot >= 0) SetPosition(s, slot);
}

}  // namespace

namespace {

// A name's hash, over its UTF-16 units as written or folded one by one, alike for a QString and
// a Latin-1 text.
char16_t UnitOf(QChar c) { return c.unicode(); }
char16_t UnitOf(char c) { return static_cast<unsigned char>(c); }

template <bool kFolded, typename Name>
size_t NameHash(const Name& name) {
  size_t h = 14695981039346656037ull;
  for (const auto ch : name) {
    char16_t u = UnitOf(ch);
    if constexpr (kFolded)
      u = u < 0x80 ? static_cast<char16_t>(u >= u'A' && u <= u'Z' ? u + 32 : u)
                   : static_cast<char16_t>(QChar::toCaseFolded(char32_t{u}));
    h = (h ^ u) * 1099511628211ull;
  }
  return h ^ (h >> 29);
}

// A recordset's columns are looked up by hash past this many; fewer are looked through.
constexpr size_t kNamesHashedFrom = 9;

// Programs mostly spell a name as the field has it: that costs a plain comparison.
template <typename Name>
int ScanColumns(const std::vector<Column>& columns, const Name& n) {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == n) return static_cast<int>(i);
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

template <typename Name>
int FindColumn(const RecordsetState& s, const Name& n) {
  int found;
  if (s.columns.size() < kNamesHashedFrom) {
    found = ScanColumns(s.columns, n);
  } else {
    if (!s.names) s.names = std::make_shared<const ColumnNames>(s.columns);
    found = s.names->Find(s.columns, n);
  }
  if (found < 0) RaiseDao(kErrItemNotFound, kFieldsSource);
  return found;
}

}  // namespace

ColumnNames::ColumnNames(const std::vector<Column>& columns) {
  size_t tableSize = 16;
  while (tableSize < 2 * columns.size()) tableSize *= 2;
  mask_ = tableSize - 1;
  exact_.assign(tableSize, 0);
  bool basicPlane = true;
  for (const Column& c : columns)
    for (const QChar ch : c.name) basicPlane = basicPlane && !ch.isSurrogate();
  if (basicPlane) folded_.assign(tableSize, 0);
  // The first column of a name (or folded name) takes its slot; a later one of the same is never
  // found by it.
  const auto place = [&](std::vector<int>& table, size_t hash, size_t i, auto same) {
    for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
      if (table[at] == 0) {
        table[at] = static_cast<int>(i) + 1;
        return;
      }
      if (same(columns[static_cast<size_t>(table[at] - 1)].name)) return;
    }
  };
  for (size_t i = 0; i < columns.size(); ++i) {
    const QString& name = columns[i].name;
    place(exact_, NameHash<false>(name), i, [&](const QString& other) { return other == name; });
    if (basicPlane)
      place(folded_, NameHash<true>(name), i,
            [&](const QString& other) { return other.compare(name, Qt::CaseInsensitive) == 0; });
  }
}

template <typename Name>
int ColumnNames::Lookup(const std::vector<Column>& columns, const Name& name) const {
  for (size_t at = NameHash<false>(name) & mask_; exact_[at] != 0; at = (at + 1) & mask_)
    if (columns[static_cast<size_t>(exact_[at] - 1)].name == name) return exact_[at] - 1;
  if (folded_.empty()) return ScanColumns(columns, name);
  // Names that fold alike match alike: the folded table holds the first of them.
  for (size_t at = NameHash<true>(name) & mask_; folded_[at] != 0; at = (at + 1) & mask_)
    if (columns[static_cast<size_t>(folded_[at] - 1)].name.compare(name, Qt::CaseInsensitive) == 0)
      return folded_[at] - 1;
  return -1;
}

namespace {

// The names seen are placed by where their text lies; a text is looked for in its slot and the
// few after it.
constexpr size_t kNamesSeenProbes = 4;
constexpr size_t kNamesSeenMask = RecordsetState::kNamesSeen - 1;
size_t SeenSlot(const void* text) {
  constexpr int kBits = std::countr_zero(RecordsetState::kNamesSeen);
  return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(text) * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
}

// The entry for the text at this place, if any.
const RecordsetState::NameSeen* SeenAt(const RecordsetState& s, const void* text) {
  if (s.namesSeen.empty()) return nullptr;
  const size_t first = SeenSlot(text);
  for (size_t k = 0; k < kNamesSeenProbes; ++k) {
    const RecordsetState::NameSeen& seen = s.namesSeen[(first + k) & kNamesSeenMask];
    if (seen.text == text) return &seen;
  }
  return nullptr;
}

// Where the text at this place is kept: its own entry if it has one, else a free one, else the
// first of its slots.
RecordsetState::NameSeen& PlaceFor(const RecordsetState& s, const void* text) {
  if (s.namesSeen.empty()) s.namesSeen.resize(RecordsetState::kNamesSeen);
  const size_t first = SeenSlot(text);
  RecordsetState::NameSeen* place = &s.namesSeen[first];
  for (size_t k = 0; k < kNamesSeenProbes; ++k) {
    RecordsetState::NameSeen& seen = s.namesSeen[(first + k) & kNamesSeenMask];
    if (seen.text == text) return seen;
    if (seen.text == nullptr && place->text != nullptr) place = &seen;
  }
  return *place;
}

// Whether a name found now is to be remembered: once a recordset has looked up more names than
// it has columns, it looks some of them up again.
bool RemembersNames(const RecordsetState& s) {
  return !s.namesSeen.empty() || ++s.namesLookedUp > s.columns.size();
}

}  // namespace

int RecordsetState::ColumnIndex(const char* n) const {
  if (const NameSeen* seen = SeenAt(*this, n); seen && seen->cString && std::strcmp(seen->copy, n) == 0)
    return seen->column;
  const QLatin1StringView name(n);
  const int found = FindColumn(*this, name);
  if (RemembersNames(*this) && static_cast<size_t>(name.size()) < kNameCopy &&
      columns[static_cast<size_t>(found)].name == name) {
    NameSeen& place = PlaceFor(*this, n);
    place.text = n;
    place.column = found;
    place.cString = true;
    std::memcpy(place.copy, n, static_cast<size_t>(name.size()) + 1);
  }
  return found;
}

int RecordsetState::ColumnIndex(const QString& n) const {
  const void* text = n.constData();
  if (const NameSeen* seen = SeenAt(*this, text);
      seen && !seen->cString && columns[static_cast<size_t>(seen->column)].name == n)
    return seen->column;
  const int found = FindColumn(*this, n);
  if (RemembersNames(*this) && columns[static_cast<size_t>(found)].name == n) {
    NameSeen& place = PlaceFor(*this, text);
    place.text = text;
    place.column = found;
    place.cString = false;
  }
  return found;
}

vb::Variant RecordsetState::ValueOtherwise(int column) {
  Check();
  if (editMode != dbEditNone) return buffer[column];
  if (rows->baseCount == 0) {  // every snapshot
    RequireCurrent(*this);
    return rows->stored[columns[column].stored].At(pos);
  }
  LoadCurrent(*this, false);
  return LoadedValue(static_cast<size_t>(column));
}

void RecordsetState::SetValue(int column, const vb::Variant& value) {
  Check();
  if (editMode == dbEditNone) RaiseDao(kErrUpdateWithoutEdit, kFieldSource);
  const Column& c = columns[column];
  if (c.AutoNumber() || c.base < 0) RaiseDao(kErrFieldCannotBeUpdated, kFieldSource);
  buffer[column] = CoerceToField(value, c.type, c.size, kFieldSource);
  dirty[column] = 1;
}

namespace {

// Which columns are read from their base tables as the rows are reached and which are kept with
// the rows when they are loaded, and the statements that read a base table's columns.
void SortColumns(RecordsetState& s, bool keyed) {
  const int type = s.type;
  int stored = 0;
  for (size_t i = 0; i < s.columns.size(); ++i) {
    Column& c = s.columns[i];
    const bool fromBase = keyed && type != dbOpenSnapshot && c.base >= 0 && c.base < static_cast<int>(s.bases.size()) &&
                          !c.sourceField.isEmpty();
    if (fromBase) {
      s.bases[c.base].columns.push_back(static_cast<int>(i));
    } else {
      c.stored = stored++;
      if (!keyed || type == dbOpenSnapshot) c.base = keyed ? c.base : -1;
    }
  }
  if (type == dbOpenSnapshot) {
    s.bases.clear();
    for (Column& c : s.columns) c.base = -1;
  }
  for (BaseTable& b : s.bases) {
    QStringList cols;
    for (int c : b.columns) cols << QuoteName(s.columns[c].sourceField);
    if (cols.isEmpty()) continue;
    b.fetchSql = QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?1").arg(cols.join(QStringLiteral(", ")), QuoteName(b.table));
    b.rangeSql = QStringLiteral("SELECT _rowid_, %1 FROM %2 WHERE _rowid_ BETWEEN ?1 AND ?2 ORDER BY _rowid_")
                     .arg(cols.join(QStringLiteral(", ")), QuoteName(b.table));
  }
}

// The shape of a table's recordsets, made by its first open since the catalogue was read.
const std::shared_ptr<const TableShape>& TableShapeOf(const Catalog& catalog, const TableInfo* table) {
  std::shared_ptr<const TableShape>& kept = catalog.ShapeOf(table);
  if (kept) return kept;
  // Made as a dynaset of the table is.
  RecordsetState s;
  s.type = dbOpenDynaset;
  QStringList names;
  BaseTable base;
  base.table = table->name;
  for (const FieldInfo& f : table->fields) {
    Column c;
    c.name = f.name;
    c.type = f.type;
    c.size = f.size;
    c.sourceTable = table->name;
    c.sourceField = f.name;
    c.base = 0;
    TakeCatalogueProperties(c, f);
    s.columns.push_back(c);
    names << QuoteName(f.name);
    s.outputColumns.push_back(jet::OutputColumn{f.name, f.type, f.size, table->name, f.name, 0});
  }
  base.rowidColumn = static_cast<int>(names.size());
  base.rowidName = QStringLiteral("_rowid_");
  s.bases.push_back(base);
  SortColumns(s, true);
  auto shape = std::make_shared<TableShape>();
  shape->table = QuoteName(table->name);
  shape->selectSql = QStringLiteral("SELECT %1, _rowid_ FROM %2").arg(names.join(QStringLiteral(", ")), shape->table);
  shape->names = std::make_shared<const ColumnNames>(s.columns);
  shape->columns = std::move(s.columns);
  shape->outputColumns = std::move(s.outputColumns);
  shape->base = std::move(s.bases.front());
  kept = std::move(shape);
  return kept;
}

// The text kept for the columns of `mask`, made on first use: a table's programs write it through
// a handful of column sets, and past a bound the text is made each time.
template <typename Make>
QString KeptText(std::vector<std::pair<std::vector<char>, QString>>& kept, const std::vector<char>& mask, Make make) {
  for (const auto& [columns, text] : kept)
    if (columns == mask) return text;
  QString text = make();
  if (kept.size() < 32) kept.emplace_back(mask, text);
  return text;
}

}  // namespace

std::shared_ptr<RecordsetState> OpenRecordsetState(const std::shared_ptr<DatabaseState>& db, const QString& source,
                                                   int type, int options) {
  Connection& conn = db->Conn(kDatabaseSource);
  Catalog& catalog = conn.Catalogue();
  catalog.Refresh();
  const QString text = source.trimmed();
  QString bare = text;
  if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']'))) bare = bare.mid(1, bare.size() - 2);
  const TableInfo* table = catalog.Table(bare);
  if (type == -1) type = table ? dbOpenTable : dbOpenDynaset;
  if (type == dbOpenForwardOnly) type = dbOpenSnapshot;
  if (type != dbOpenTable && type != dbOpenDynaset && type != dbOpenSnapshot)
    RaiseDao(kErrInvalidArgument, kDatabaseSource);
  if ((options & dbAppendOnly) && type != dbOpenDynaset) RaiseDao(kErrInvalidArgument, kDatabaseSource);

  auto s = std::make_shared<RecordsetState>();
  s->db = db;
  s->type = type;
  s->options = options;
  s->name = text;
  bool keyed = false;  // rows carry their base rows' keys
  if (table) {
    s->shape = TableShapeOf(catalog, table);
    const TableShape& shape = *s->shape;
    s->columns = shape.columns;
    s->outputColumns = shape.outputColumns;
    s->names = shape.names;
    s->table = shape.table;
    s->selectSql = shape.selectSql;
    if (type == dbOpenSnapshot) {
      // Every value kept with its row.
      for (size_t i = 0; i < s->columns.size(); ++i) {
        s->columns[i].stored = static_cast<int>(i);
        s->columns[i].base = -1;
      }
    } else {
      s->bases.push_back(shape.base);
    }
    keyed = true;
    s->updatable = type != dbOpenSnapshot;
  } else {
    if (type == dbOpenTable) {
      if (catalog.StoredQuery(bare) || text.contains(QLatin1Char(' '))) RaiseDao(kErrInvalidOperation, kDatabaseSource);
      RaiseDao(kErrInputTableNotFound, kDatabaseSource, {bare});
    }
    const auto tr = TranslateStatement(catalog, conn.Handle(), conn.parameterValues, text, true);
    if (tr->kind != jet::StatementKind::Select) RaiseDao(kErrInvalidOperation, kDatabaseSource);
    if (!tr->parameters.empty())
      RaiseDao(kErrTooFewParameters, kDatabaseSource, {QString::number(tr->parameters.size())});
    for (const jet::OutputColumn& out : tr->columns) {
      Column c;
      c.name = out.name;
      c.type = out.type;
      c.size = out.size;
      c.sourceTable = out.sourceTable;
      c.sourceField = out.sourceField;
      c.base = out.baseIndex;
      c.attributes = DefaultAttributes(out.type);
      if (!out.sourceTable.isEmpty()) {
        if (const TableInfo* t = catalog.Table(out.sourceTable)) {
          const int f = t->FieldIndex(out.sourceField);
          if (f >= 0) TakeCatalogueProperties(c, t->fields[f]);
        }
      }
      s->columns.push_back(c);
    }
    s->outputColumns = tr->columns;
    s->selectSql = tr->sql;
    s->selectLiterals = tr->literals;
    keyed = type != dbOpenSnapshot && tr->updatable && !tr->baseTables.empty();
    s->updatable = keyed;
    if (keyed) {
      Statement probe(conn, tr->sql, kDatabaseSource);
      for (const jet::BaseTable& b : tr->baseTables) {
        BaseTable base;
        base.table = b.table;
        base.rowidColumn = b.rowidColumn;
        base.rowidName = QString::fromUtf8(sqlite3_column_name(probe.Row(), b.rowidColumn));
        s->bases.push_back(base);
      }
    }
  }
  if (options & dbReadOnly) s->updatable = false;
  if (conn.ReadOnly()) s->updatable = false;

  if (!table) SortColumns(*s, keyed);
  LoadRows(*s);
  PositionFirst(*s);
  return s;
}

}  // namespace detail

QString Recordset::Name() const {
  Check(s_);
  return s_->name;
}
int Recordset::Type() const {
  Check(s_);
  return s_->type;
}
bool Recordset::Updatable() const {
  Check(s_);
  return s_->updatable;
}

bool Recordset::BOF() const {
  Check(s_);
  return s_->pos < 0 || s_->rows->Size() == 0;
}

bool Recordset::EOF_() const {
  Check(s_);
  return s_->pos >= s_->rows->Size();
}

void Recordset::MoveFirst() {
  Check(s_);
  s_->editMode = dbEditNone;
  const int first = NextLive(*s_, -1, 1);
  if (first >= s_->rows->Size()) RaiseDao(kErrNoCurrentRecord, kRecordsetSource);
  SetPosition(*s_, first);
}

void Recordset::MoveLast() {
  Check(s_);
  s_->editMode = dbEditNone;
  const int last = NextLive(*s_, s_->rows->Size(), -1);
  if (last < 0) RaiseDao(kErrNoCurrentRecord, kRecordsetSource);
  SetPosition(*s_, last);
  s_->maxVisited = s_->rows->Size() - 1;
}

void Recordset::MoveNext() {
  if (EOF_()) RaiseDao(kErrNoCurrentRecord, kRecordsetSource);
  s_->editMode = dbEditNone;
  SetPosition(*s_, NextLive(*s_, s_->pos, 1));
}

void Recordset::MovePrevious() {
  if (BOF()) RaiseDao(kErrNoCurrentRecord, kRecordsetSource);
  s_->editMode = dbEditNone;
  SetPosition(*s_, NextLive(*s_, s_->pos, -1));
}

void Recordset::Move(int rows) {
  Check(s_);
  if (rows == 0) {
    RequireCurrent(*s_);
    s_->editMode = dbEditNone;
    s_->loadedSlot = -1;  // read again
    s_->fetched.Clear();
    return;
  }
  if ((rows > 0 && EOF_()) || (rows < 0 && BOF())) RaiseDao(kErrNoCurrentRecord, kRecordsetSource);
  s_->editMode = dbEditNone;
  const int step = rows > 0 ? 1 : -1;
  int pos = s_->pos;
  for (int k = 0; k != rows && pos >= 0 && pos < s_->rows->Size(); k += step) pos = NextLive(*s_, pos, step);
  SetPosition(*s_, pos);
}

int Recordset::RecordCount() const {
  Check(s_);
  const RowSet& rows = *s_->rows;
  if (s_->type == dbOpenTable) return rows.LiveCount();
  // The rows visited so far, and those added since the recordset was opened.
  const int visited = std::min(s_->maxVisited + 1, rows.initialCount);
  const int added = rows.Size() - rows.initialCount;
  return visited - rows.DeletedBefore(visited) + added - (rows.DeletedBefore(rows.Size()) - rows.DeletedBefore(rows.initialCount));
}

int Recordset::AbsolutePosition() const {
  Check(s_);
  if (s_->pos < 0 || s_->pos >= s_->rows->Size()) return -1;
  return s_->pos - s_->rows->DeletedBefore(s_->pos);
}

void Recordset::SetAbsolutePosition(int position) {
  Check(s_);
  const RowSet& rows = *s_->rows;
  if (position < 0 || position >= rows.LiveCount()) RaiseDao(kErrInvalidArgument, kRecordsetSource);
  // The slot with `position` live rows before it: each deleted slot at or before it moves it on.
  int slot = position;
  for (int d : rows.deletedSlots) {
    if (d > slot) break;
    ++slot;
  }
  s_->editMode = dbEditNone;
  SetPosition(*s_, slot);
}

QByteArray Recordset::Bookmark() const {
  Check(s_);
  RequireCurrent(*s_);
  return MakeBookmark(*s_, s_->pos);
}

void Recordset::SetBookmark(const QByteArray& bookmark) {
  Check(s_);
  if (bookmark.size() != 8) RaiseDao(kErrNotValidBookmark, kRecordsetSource);
  quint32 serial = 0;
  quint32 unsignedSlot = 0;
  for (int i = 0; i < 4; ++i) {
    serial |= static_cast<quint32>(static_cast<quint8>(bookmark.at(i))) << (8 * i);
    unsignedSlot |= static_cast<quint32>(static_cast<quint8>(bookmark.at(4 + i))) << (8 * i);
  }
  const auto slot = static_cast<qint32>(unsignedSlot);
  if (serial != s_->rows->serial || slot < 0 || slot >= s_->rows->Size()) RaiseDao(kErrNotValidBookmark, kRecordsetSource);
  if (s_->rows->deleted[slot]) RaiseDao(kErrRecordDeleted, kRecordsetSource);
  s_->editMode = dbEditNone;
  SetPosition(*s_, slot);
}

QByteArray Recordset::LastModified() const {
  Check(s_);
  if (s_->lastModified < 0) RaiseDao(kErrNoCurrentRecord, kRecordsetSource);
  return MakeBookmark(*s_, s_->lastModified);
}

void Recordset::FindFirst(const QString& criteria) { Find(*s_, criteria, false, 1, false); }
void Recordset::FindLast(const QString& criteria) { Find(*s_, criteria, true, -1, false); }
void Recordset::FindNext(const QString& criteria) { Find(*s_, criteria, false, 1, true); }
void Recordset::FindPrevious(const QString& criteria) { Find(*s_, criteria, true, -1, true); }

bool Recordset::NoMatch() const {
  Check(s_);
  return s_->noMatch;
}

QString Recordset::Index() const {
  Check(s_);
  return s_->index;
}

void Recordset::SetIndex(const QString& name) {
  Check(s_);
  if (s_->type != dbOpenTable) RaiseDao(kErrNotSupported, kRecordsetSource);
  Catalog& catalog = s_->Conn().Catalogue();
  catalog.Refresh();
  const TableInfo* table = catalog.Table(s_->bases.front().table);
  if (!table) RaiseDao(kErrObjectInvalid, kRecordsetSource);
  std::vector<RecordsetState::SeekField> fields;
  if (name.isEmpty()) {
    s_->index.clear();
    s_->orderBy.clear();
  } else {
    const IndexInfo* index = table->Index(name);
    if (!index) RaiseDao(kErrNotAnIndex, kRecordsetSource, {name});
    QStringList order;
    for (const IndexField& f : index->fields) {
      order << QuoteName(f.name) + (f.descending ? QStringLiteral(" DESC") : QString());
      const int column = s_->ColumnIndex(f.name);
      fields.push_back({column, s_->columns[static_cast<size_t>(column)].type, f.descending});
    }
    order << QStringLiteral("_rowid_");
    s_->index = index->name;
    s_->orderBy = QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
  }
  s_->seekFields = std::move(fields);
  s_->seekSql.clear();
  LoadRows(*s_);
  PositionFirst(*s_);
}

namespace {

// Seek's statement for a comparison and a number of keys of the current index: the first row
// in the index's order at or after the keys ("=", ">=", ">"), or the last one before them ("<=",
// "<"), with the values of the row itself. A descending field turns its comparison round.
const QString& SeekSql(RecordsetState& s, int op, size_t keyCount) {
  const int slot = op * 64 + static_cast<int>(keyCount);
  auto it = s.seekSql.find(slot);
  if (it != s.seekSql.end()) return it.value();
  const bool backwards = op >= 3;
  const bool strict = op == 2 || op == 4;
  const auto name = [&](size_t k) {
    return QuoteName(s.columns[static_cast<size_t>(s.seekFields[k].column)].sourceField);
  };
  const auto mark = [](size_t k) { return QStringLiteral("?%1").arg(k + 1); };
  // Whether index order runs with the values of field k: a row after the keys is greater there.
  const auto greater = [&](size_t k) { return backwards == s.seekFields[k].descending; };
  QStringList terms;
  QStringList equal;
  for (size_t k = 0; k < keyCount; ++k) {
    if (op != 0) terms << (equal.isEmpty() ? QString() : equal.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ")) +
                              name(k) + (greater(k) ? QStringLiteral(" > ") : QStringLiteral(" < ")) + mark(k);
    equal << name(k) + QStringLiteral(" = ") + mark(k);
  }
  if (op == 0 || !strict) terms << equal.join(QStringLiteral(" AND "));
  // With one key, or keys whose fields all run one way, a single comparison that SQLite reads
  // straight off the index.
  bool oneWay = true;
  for (size_t k = 1; k < keyCount; ++k) oneWay = oneWay && s.seekFields[k].descending == s.seekFields[0].descending;
  QString where;
  if (op == 0) {
    where = terms.front();
  } else if (oneWay) {
    QStringList lhs, rhs;
    for (size_t k = 0; k < keyCount; ++k) {
      lhs << name(k);
      rhs << mark(k);
    }
    const auto group = [](const QStringList& parts) {
      return parts.size() == 1 ? parts.front() : QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    };
    where = group(lhs) + (greater(0) ? QStringLiteral(" >") : QStringLiteral(" <")) +
            (strict ? QStringLiteral(" ") : QStringLiteral("= ")) + group(rhs);
  } else {
    where = u'(' + terms.join(QStringLiteral(") OR (")) + u')';
  }
  QStringList order, columns;
  for (size_t k = 0; k < s.seekFields.size(); ++k)
    order << name(k) + (s.seekFields[k].descending != backwards ? QStringLiteral(" DESC") : QString());
  order << (backwards ? QStringLiteral("_rowid_ DESC") : QStringLiteral("_rowid_"));
  for (int c : s.bases.front().columns) columns << QuoteName(s.columns[static_cast<size_t>(c)].sourceField);
  const QString sql = QStringLiteral("SELECT _rowid_%1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                          .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", ")),
                               s.table, where, order.join(QStringLiteral(", ")));
  return s.seekSql.insert(slot, sql).value();
}

int SeekOperator(const QString& comparison) {
  const QStringView op = QStringView(comparison).trimmed();
  if (op == u"=") return 0;
  if (op == u">=") return 1;
  if (op == u">") return 2;
  if (op == u"<=") return 3;
  if (op == u"<") return 4;
  RaiseDao(kErrInvalidArgument, kRecordsetSource);
}

}  // namespace

void Recordset::Seek(const QString& comparison, const std::vector<vb::Variant>& keys) {
  Check(s_);
  RecordsetState& s = *s_;
  if (s.type != dbOpenTable) RaiseDao(kErrNotSupported, kRecordsetSource);
  if (s.index.isEmpty()) RaiseDao(kErrNoCurrentIndex, kRecordsetSource);
  const int op = SeekOperator(comparison);
  if (keys.empty() || keys.size() > s.seekFields.size()) RaiseDao(kErrInvalidArgument, kRecordsetSource);
  Connection& conn = s.Conn();
  s.editMode = dbEditNone;

  Statement q(conn, SeekSql(s, op, keys.size()), kRecordsetSource);
  for (size_t k = 0; k < keys.size(); ++k)
    q.Bind(static_cast<int>(k) + 1, CoerceToField(keys[k], s.seekFields[k].type, 0, kRecordsetSource));
  if (!q.Step()) {
    s.noMatch = true;
    return;
  }
  const qint64 rowid = q.Int64(0);
  int slot = s.rows->SlotOf(&rowid);
  // A table-type recordset sees rows added since it was opened.
  if (slot < 0) slot = AppendSlot(s, {rowid});
  if (s.rows->deleted[static_cast<size_t>(slot)]) {
    s.noMatch = true;
    return;
  }
  SetPosition(s, slot);
  s.noMatch = false;
  // The row found is the current row's values, read with it.
  FetchedRows& f = s.fetched;
  f.Start(s, 1);
  f.bases.front().at[0] = f.Take(0, q.Handle(), 1);
  f.found.assign(1, 1);
  f.rowOfSlot.assign(1, 0);
  f.first = slot;
  f.last = slot;
  f.step = 1;
  f.batch = 1;
  f.serial = s.rows->serial;
  f.stamp = WriteCounter();
  f.readAt = CoarseMilliseconds();
  f.inWrite = false;
  s.loadedSlot = slot;
  s.loadedStamp = f.stamp;
  s.loadedRow = 0;
}

void Recordset::AddNew() {
  Check(s_);
  RequireUpdatable(*s_);
  const size_t n = s_->columns.size();
  s_->buffer.assign(n, vb::Variant::Null());
  s_->dirty.assign(n, 0);
  for (size_t c = 0; c < n; ++c) {
    const Column& col = s_->columns[c];
    if (col.base >= 0 && !col.AutoNumber() && TakesValueWhenAdded(col))
      s_->buffer[c] = DefaultValueOf(col.defaultValue, col.type, col.size);
  }
  s_->editMode = dbEditAdd;
}

void Recordset::Edit() {
  Check(s_);
  RequireUpdatable(*s_);
  // Inside a transaction the row is locked before it is read, so that no other writer can
  // change it between Edit and Update.
  Connection& conn = s_->Conn();
  if (conn.WantedLevel() > 0) conn.EnsureWriteTransaction(kRecordsetSource);
  if (!CurrentReadInWrite(*s_)) LoadCurrent(*s_, true);
  s_->buffer.clear();
  for (size_t c = 0; c < s_->columns.size(); ++c) s_->buffer.push_back(s_->LoadedValue(c));
  s_->dirty.assign(s_->columns.size(), 0);
  s_->editMode = dbEditInProgress;
}

void Recordset::CancelUpdate() {
  Check(s_);
  if (s_->editMode == dbEditNone) RaiseDao(kErrUpdateWithoutEdit, kRecordsetSource);
  s_->editMode = dbEditNone;
  s_->buffer.clear();
}

void Recordset::Update() {
  RecordsetState& s = *s_;
  s.Check();
  if (s.editMode == dbEditNone) RaiseDao(kErrUpdateWithoutEdit, kRecordsetSource);
  const bool adding = s.editMode == dbEditAdd;
  const int baseCount = static_cast<int>(s.bases.size());
  std::vector<char> baseTouched(baseCount, 0);
  for (size_t c = 0; c < s.columns.size(); ++c)
    if (s.dirty[c] && s.columns[c].base >= 0) baseTouched[s.columns[c].base] = 1;
  bool anyTouched = false;
  for (char t : baseTouched) anyTouched = anyTouched || t;
  if (adding && !anyTouched && baseCount > 0) baseTouched[0] = 1;

  for (size_t c = 0; c < s.columns.size(); ++c) {
    const Column& col = s.columns[c];
    if (col.base < 0 || !baseTouched[col.base] || col.AutoNumber()) continue;
    if (!adding && !s.dirty[c]) continue;
    const vb::Variant& v = s.buffer[c];
    if (col.required && v.IsNull()) RaiseDao(kErrFieldRequired, kRecordsetSource, {QualifiedName(col)});
    if (IsTextType(col.type) && col.checksZeroLength && v.IsString() && v.Get<QString>().isEmpty())
      RaiseDao(kErrZeroLengthString, kRecordsetSource, {QualifiedName(col)});
  }

  Connection& conn = s.Conn();
  conn.EnsureWriteTransaction(kRecordsetSource);
  const quint64 stampBefore = WriteCounter();
  const sqlite3_int64 changesBefore = sqlite3_total_changes64(conn.Handle());
  const int touchedCount = static_cast<int>(std::count(baseTouched.begin(), baseTouched.end(), 1));
  std::unique_ptr<WriteScope> scope;
  if (touchedCount > 1) scope = std::make_unique<WriteScope>(conn, kRecordsetSource);
  std::vector<qint64> written;  // the base rows changed, by base table

  if (adding) {
    std::vector<qint64> rowids(baseCount, kNoRow);
    int insertedBase = -1;
    for (int b = 0; b < baseCount; ++b) {
      if (!baseTouched[b]) continue;
      std::vector<int> cols;
      for (int c : s.bases[b].columns) {
        if (!s.dirty[c] && (s.buffer[c].IsNull() || !TakesValueWhenAdded(s.columns[c]))) continue;
        cols.push_back(c);
      }
      // Rows added one after another set the same fields: build the text once.
      std::vector<char> mask(s.columns.size() + 1, 0);
      mask.back() = static_cast<char>(b);
      for (int c : cols) mask[c] = 1;
      if (mask != s.insertMask) {
        const auto make = [&] {
          QStringList names, marks;
          for (size_t k = 0; k < cols.size(); ++k) {
            names << QuoteName(s.columns[cols[k]].sourceField);
            marks << QStringLiteral("?%1").arg(k + 1);
          }
          return cols.empty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteName(s.bases[b].table))
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(QuoteName(s.bases[b].table), names.join(QStringLiteral(", ")),
                                         marks.join(QStringLiteral(", ")));
        };
        s.insertSql = s.shape ? KeptText(s.shape->inserts, mask, make) : make();
        s.insertMask = std::move(mask);
      }
      Statement q(conn, s.insertSql, kRecordsetSource, SqlContext::Write);
      for (size_t k = 0; k < cols.size(); ++k) q.Bind(static_cast<int>(k) + 1, s.buffer[cols[k]]);
      q.Run();
      rowids[b] = sqlite3_last_insert_rowid(conn.Handle());
      if (insertedBase < 0) insertedBase = b;
    }
    // In a join the new row's partners on the other tables come from the query itself.
    if (baseCount > 1 && insertedBase >= 0 && !s.bases[insertedBase].rowidName.isEmpty()) {
      QStringList names;
      for (const BaseTable& b : s.bases) names << QuoteName(b.rowidName);
      Statement q(conn,
                  QStringLiteral("SELECT %1 FROM (%2) WHERE %3 = ?1 LIMIT 1")
                      .arg(names.join(QStringLiteral(", ")), s.selectSql, QuoteName(s.bases[insertedBase].rowidName)),
                  kRecordsetSource);
      q.BindInt64(1, rowids[insertedBase]);
      jet::BindStatementLiterals(q.Handle(), s.selectLiterals);
      if (q.Step()) {
        for (int b = 0; b < baseCount; ++b)
          if (rowids[b] == kNoRow && !q.IsNull(b)) rowids[b] = q.Int64(b);
      }
    }
    if (scope) scope->Commit();
    s.lastModified = AppendSlot(s, rowids);
    written.assign(static_cast<size_t>(baseCount), kNoRow);
  } else {
    RequireCurrent(s);
    written.assign(static_cast<size_t>(baseCount), kNoRow);
    for (int b = 0; b < baseCount; ++b) {
      if (!baseTouched[b]) continue;
      const qint64 rowid = s.rows->rowids[static_cast<size_t>(s.pos) * s.rows->baseCount + b];
      if (rowid == kNoRow) RaiseDao(kErrFieldCannotBeUpdated, kRecordsetSource);
      written[static_cast<size_t>(b)] = rowid;
      std::vector<int> cols;
      for (int c : s.bases[b].columns)
        if (s.dirty[c]) cols.push_back(c);
      // Rows edited one after another mostly set the same fields: build the text once.
      std::vector<char> mask(s.columns.size() + 1, 0);
      mask.back() = static_cast<char>(b);
      for (int c : cols) mask[static_cast<size_t>(c)] = 1;
      if (mask != s.updateMask) {
        const auto make = [&] {
          QStringList sets;
          for (size_t k = 0; k < cols.size(); ++k)
            sets << QStringLiteral("%1 = ?%2").arg(QuoteName(s.columns[cols[k]].sourceField)).arg(k + 1);
          return QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?%3")
              .arg(QuoteName(s.bases[b].table), sets.join(QStringLiteral(", ")))
              .arg(cols.size() + 1);
        };
        s.updateSql = s.shape ? KeptText(s.shape->updates, mask, make) : make();
        s.updateMask = std::move(mask);
      }
      Statement q(conn, s.updateSql, kRecordsetSource, SqlContext::Write);
      for (size_t k = 0; k < cols.size(); ++k) q.Bind(static_cast<int>(k) + 1, s.buffer[cols[k]]);
      q.BindInt64(static_cast<int>(cols.size()) + 1, rowid);
      if (q.Run() == 0) RaiseDao(kErrRecordDeleted, kRecordsetSource);
    }
    if (scope) scope->Commit();
    s.lastModified = s.pos;
  }
  s.editMode = dbEditNone;
  s.buffer.clear();
  s.loadedSlot = -1;
  NoteWrite();
  // One row per statement: no trigger or cascade wrote anywhere else.
  const bool onlyOwnRows = sqlite3_total_changes64(conn.Handle()) - changesBefore == touchedCount;
  KeepFetchedBesides(s, stampBefore, onlyOwnRows, written);
}

void Recordset::Delete() {
  RecordsetState& s = *s_;
  s.Check();
  RequireUpdatable(s);
  RequireCurrent(s);
  s.editMode = dbEditNone;
  Connection& conn = s.Conn();
  // In a join the row goes from the first table of the query.
  for (int b = 0; b < s.rows->baseCount; ++b) {
    const qint64 rowid = s.rows->rowids[static_cast<size_t>(s.pos) * s.rows->baseCount + b];
    if (rowid == kNoRow) continue;
    conn.EnsureWriteTransaction(kRecordsetSource);
    Statement q(conn, QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?1").arg(QuoteName(s.bases[b].table)),
                kRecordsetSource, SqlContext::Delete);
    q.BindInt64(1, rowid);
    if (q.Run() == 0) RaiseDao(kErrRecordDeleted, kRecordsetSource);
    break;
  }
  s.rows->MarkDeleted(s.pos);
  s.loadedSlot = -1;
  NoteWrite();
}

int Recordset::EditMode() const {
  Check(s_);
  return s_->editMode;
}

void Recordset::Requery() {
  Check(s_);
  s_->Conn().Catalogue().Refresh();
  LoadRows(*s_);
  PositionFirst(*s_);
  s_->lastModified = -1;
}

Recordset Recordset::Clone() const {
  Check(s_);
  auto c = std::make_shared<RecordsetState>(*s_);
  c->pos = -1;
  c->editMode = dbEditNone;
  c->buffer.clear();
  c->loadedSlot = -1;
  c->fetched = FetchedRows();
  c->lastModified = -1;
  c->noMatch = false;
  return Recordset(c);
}

bool Recordset::IsOpen() const noexcept { return s_ && !s_->closed && !s_->db->closed; }

void Recordset::Close() {
  Check(s_);
  s_->closed = true;
  s_->rows = std::make_shared<RowSet>();
  s_->fetched = FetchedRows();
  s_->buffer.clear();
}

dao::Fields Recordset::Fields() const {
  Check(s_);
  dao::Fields f;
  f.rs_ = s_;
  return f;
}

Recordset& Recordset::operator=(const Recordset& other) {
  if (this != &other) {
    s_ = other.s_;
    fields_.clear();
  }
  return *this;
}

void Recordset::MakeFields() const {
  // Made by construction only: assigning a Field sets its value.
  const size_t n = s_->columns.size();
  fields_.reserve(n);
  for (size_t i = 0; i < n; ++i) fields_.push_back(Field(s_, static_cast<int>(i)));
}

int Recordset::ReadRows(vb::Variant* out, int fields, int rows) {
  Check(s_);
  RecordsetState& s = *s_;
  if (fields < 0 || static_cast<size_t>(fields) > s.columns.size()) [[unlikely]]
    RaiseDao(kErrItemNotFound, kFieldsSource);
  const auto width = static_cast<size_t>(fields);
  const RowSet& set = *s.rows;
  // A snapshot with no row deleted keeps every value of its rows: a column's values are copied
  // straight across.
  if (set.baseCount == 0 && set.deletedSlots.empty() && s.editMode == dbEditNone && s.pos >= 0) {
    const int read = std::max(0, std::min(rows, set.Size() - s.pos));
    if (read == 0) return 0;
    for (size_t c = 0; c < width; ++c)
      set.stored[static_cast<size_t>(s.columns[c].stored)].CopyTo(static_cast<size_t>(s.pos), static_cast<size_t>(read),
                                                                  out + c, width);
    SetPosition(s, s.pos + read - 1);
    SetPosition(s, s.pos + 1);
    return read;
  }
  int read = 0;
  for (; read < rows && !EOF_(); ++read) {
    for (size_t c = 0; c < width; ++c) *out++ = s.Value(static_cast<int>(c));
    MoveNext();
  }
  return read;
}

Field& Recordset::Fields(int index) const {
  Check(s_);
  if (static_cast<size_t>(index) >= s_->columns.size()) [[unlikely]]
    RaiseDao(kErrItemNotFound, kFieldsSource);
  if (fields_.empty()) [[unlikely]]
    MakeFields();
  return fields_[static_cast<size_t>(index)];
}

Field& Recordset::Fields(const QString& name) const {
  Check(s_);
  return Fields(s_->ColumnIndex(name));
}

Field& Recordset::operator[](const char* name) const {
  Check(s_);
  return Fields(s_->ColumnIndex(name));
}

}  // namespace dao
