#pragma once
// What the object model's handles share (internal).
#include <QByteArray>
#include <QHash>
#include <QString>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <string>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/dao/internal/Catalog.h"
#include "platform/dao/internal/Connection.h"
#include "platform/jet/DaoErrors.h"
#include "platform/jet/DaoTypes.h"
#include "platform/jet/JetSql.h"
#include "platform/vb/Variant.h"

struct sqlite3_stmt;

namespace dao::detail {

inline const QString kEngineSource = QStringLiteral("DAO.DBEngine");
inline const QString kWorkspaceSource = QStringLiteral("DAO.Workspace");
inline const QString kDatabaseSource = QStringLiteral("DAO.Database");
inline const QString kRecordsetSource = QStringLiteral("DAO.Recordset");
inline const QString kFieldSource = QStringLiteral("DAO.Field");
inline const QString kFieldsSource = QStringLiteral("DAO.Fields");
inline const QString kTableDefSource = QStringLiteral("DAO.TableDef");
inline const QString kTableDefsSource = QStringLiteral("DAO.TableDefs");

// Counts every write made through this layer in this process, so a dynaset knows when the row
// it has read may have changed under it.
inline quint64& WriteCounter() {
  static quint64 counter = 1;
  return counter;
}
inline void NoteWrite() { ++WriteCounter(); }

struct DatabaseState;

struct WorkspaceState {
  QString name = QStringLiteral("#Default Workspace#");
  int level = 0;
  std::vector<std::weak_ptr<DatabaseState>> databases;
  std::vector<std::shared_ptr<DatabaseState>> Open();  // the databases still open
};

struct DatabaseState {
  DatabaseState() = default;
  DatabaseState(const DatabaseState&) = delete;
  DatabaseState& operator=(const DatabaseState&) = delete;
  ~DatabaseState();  // lets go of the file, as Close does
  std::shared_ptr<Connection> connection;
  std::weak_ptr<WorkspaceState> workspace;
  QString name;
  int recordsAffected = 0;
  bool closed = false;

  Connection& Conn(const QString& source) {
    if (closed || !connection || !connection->IsOpen()) RaiseDao(kErrObjectInvalid, source);
    return *connection;
  }
};

struct TableDefState;

// A field of a table definition, appended or not.
struct FieldDef {
  FieldInfo info;
  bool ordinalSet = false;
  bool appended = false;
  QString foreignName;  // a field of a relation: its partner in the foreign table
  std::shared_ptr<TableDefState> owner;  // an appended field's table, which a new Name renames it in
};

// A field not yet appended anywhere, as CreateField on a table, an index or a relation makes it.
// Attributes -1: not set, so the type's own attributes apply when it is appended.
inline std::shared_ptr<FieldDef> NewFieldDef(const QString& name, int type, int size) {
  auto d = std::make_shared<FieldDef>();
  d->info.name = name;
  d->info.type = type;
  d->info.size = size;
  d->info.attributes = -1;
  return d;
}

struct IndexState;

struct TableDefState {
  std::shared_ptr<DatabaseState> db;  // set when appended or read from the catalogue
  QString name;
  int attributes = 0;
  bool appended = false;
  std::vector<std::shared_ptr<FieldDef>> fields;  // before Append
  std::vector<std::shared_ptr<IndexState>> indexes;  // before Append
};

struct Column {
  QString name;
  int type = dbText;
  int size = 0;
  int attributes = 0;
  bool required = false;
  bool allowZeroLength = true;
  bool checksZeroLength = false;  // "" is refused (AllowZeroLength No, enforced)
  QString defaultValue;
  int ordinalPosition = 0;
  QString sourceTable;
  QString sourceField;
  int base = -1;    // base table whose row holds it; -1 computed
  int stored = -1;  // index in the row values kept at open; -1 read fresh from the base table
  bool AutoNumber() const { return (attributes & dbAutoIncrField) != 0; }
};

// A new row gives the field a value of its own: its default, or No for a Yes/No field.
inline bool TakesValueWhenAdded(const Column& col) { return !col.defaultValue.isEmpty() || col.type == dbBoolean; }

struct BaseTable {
  QString table;
  int rowidColumn = -1;    // in the SELECT's result
  QString rowidName;       // its result column name
  std::vector<int> columns;  // recordset columns read from this table
  QString fetchSql;        // SELECT those columns WHERE _rowid_ = ?1
  QString rangeSql;        // SELECT _rowid_ and those columns WHERE _rowid_ BETWEEN ?1 AND ?2, in order
};

constexpr qint64 kNoRow = LLONG_MIN;

// A recordset's columns by name, as the Fields collection finds them: the first column of exactly
// that name, else the first whose name matches it without regard to case (as QString::compare
// folds each character). Made once for a table's columns, and for a statement's when it has many.
class ColumnNames {
 public:
  explicit ColumnNames(const std::vector<Column>& columns);
  // The column's index; -1 when no column has the name.
  int Find(const std::vector<Column>& columns, QStringView name) const { return Lookup(columns, name); }
  int Find(const std::vector<Column>& columns, QLatin1StringView name) const { return Lookup(columns, name); }

 private:
  template <typename Name>
  int Lookup(const std::vector<Column>& columns, const Name& name) const;
  // Open addressing by the name's hash: column index + 1, 0 for an empty slot.
  std::vector<int> exact_;
  std::vector<int> folded_;  // empty when a name has a character outside the basic plane
  size_t mask_ = 0;
};

// What opening a table makes of its description in the catalogue, made once per table and
// catalogue read and shared by every recordset opened on it: a change of the table's structure,
// by any connection or tool, moves the catalogue's stamp and the catalogue read anew has none yet.
struct TableShape {
  std::vector<Column> columns;  // as a table-type recordset or dynaset has them
  std::vector<jet::OutputColumn> outputColumns;
  BaseTable base;               // every column, with its fetch and range statements
  QString table;                // quoted
  QString selectSql;
  std::shared_ptr<const ColumnNames> names;
  // INSERT and UPDATE texts made for recordsets on the table, by the columns they set (masks as
  // RecordsetState keeps them).
  mutable std::vector<std::pair<std::vector<char>, QString>> inserts;
  mutable std::vector<std::pair<std::vector<char>, QString>> updates;
};

// The full-size blocks of plain values that closed recordsets let go of, kept (up to a bound) for
// the next recordset. A program opens and closes recordsets all the time; memory given back to
// the system would have to be faulted in afresh, page by page, by the next large one, and whether
// the heap gives it back depends on whatever else happens to lie above it.
class BlockPool {
 public:
  // A block of `bytes`, kept or new.
  static void* Take(size_t bytes);
  // Keeps the block for the next Take of its size, or frees it when the pool is full.
  static void Give(void* block, size_t bytes) noexcept;
};

// A growing array kept in blocks that never move: small ones first (a recordset of a few rows
// costs a few hundred bytes), then blocks of a fixed size taken from the ordinary heap rather
// than from fresh pages of memory that must first be cleared (for plain values, from the
// BlockPool). Many rows are then read in without copying or page faults as the array grows.
template <typename T>
class BlockArray {
  // Plain values need no construction: their full blocks go through the pool.
  static constexpr bool kPooled = std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>;
  struct Free {
    bool pooled = false;
    void operator()(T* block) const noexcept {
      if constexpr (kPooled) {
        if (pooled) {
          BlockPool::Give(block, kBlock * sizeof(T));
          return;
        }
      }
      delete[] block;
    }
  };

 public:
  static constexpr size_t kFirst = 16;      // entries of the first block; each next one doubles
  static constexpr size_t kShift = 12;      // up to blocks of 4,096 entries
  static constexpr size_t kBlock = size_t{1} << kShift;
  static constexpr size_t kMask = kBlock - 1;
  static constexpr size_t kSmallBlocks = 9;  // 16, 16, 32 ... 2,048: together one full block

  BlockArray() = default;
  BlockArray(BlockArray&& other) noexcept
      : blocks_(std::move(other.blocks_)),
        size_(std::exchange(other.size_, 0)),
        next_(std::exchange(other.next_, nullptr)),
        room_(std::exchange(other.room_, 0)) {}
  BlockArray& operator=(BlockArray&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    size_ = std::exchange(other.size_, 0);
    next_ = std::exchange(other.next_, nullptr);
    room_ = std::exchange(other.room_, 0);
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  [[gnu::always_inline]] void push_back(T value) {
    if (room_ == 0) [[unlikely]]
      NextBlock();
    *next_++ = std::move(value);
    --room_;
    ++size_;
  }
  // Grows to `n` entries, the new ones `value`.
  void resize(size_t n, const T& value) {
    while (size_ < n) push_back(value);
  }
  // No entries, the blocks kept for the next ones (values that hold memory let go of it).
  void clear() {
    if constexpr (!kPooled)
      for (size_t i = 0; i < size_; ++i) (*this)[i] = T();
    size_ = 0;
    next_ = blocks_.empty() ? nullptr : blocks_.front().get();
    room_ = blocks_.empty() ? 0 : BlockSize(0);
  }
  T& operator[](size_t i) {
    const auto [block, offset] = Locate(i);
    return blocks_[block][offset];
  }
  const T& operator[](size_t i) const {
    const auto [block, offset] = Locate(i);
    return blocks_[block][offset];
  }
  T& back() { return (*this)[size_ - 1]; }
  // Calls f with entries first to first + count - 1 in order, walking each block once.
  template <typename F>
  void ForEach(size_t first, size_t count, F&& f) const {
    if (count == 0) return;
    auto [block, offset] = Locate(first);
    while (count > 0) {
      const T* entry = blocks_[block].get() + offset;
      const size_t n = std::min(count, BlockSize(block) - offset);
      for (size_t i = 0; i < n; ++i) f(entry[i]);
      count -= n;
      ++block;
      offset = 0;
    }
  }
  // The heap this array holds.
  size_t Bytes() const {
    size_t bytes = blocks_.capacity() * sizeof(void*);
    for (size_t b = 0; b < blocks_.size(); ++b) bytes += BlockSize(b) * sizeof(T);
    return bytes;
  }

 private:
  static size_t BlockSize(size_t block) {
    if (block == 0) return kFirst;
    return block < kSmallBlocks ? kFirst << (block - 1) : kBlock;
  }
  static std::pair<size_t, size_t> Locate(size_t i) {
    if (i >= kBlock) [[likely]] {
      const size_t j = i - kBlock;
      return {kSmallBlocks + (j >> kShift), j & kMask};
    }
    if (i < kFirst) return {0, i};
    const auto block = static_cast<size_t>(std::bit_width(i / kFirst));
    return {block, i - (kFirst << (block - 1))};
  }
  // The block where entry size_ goes, taken from those kept or new.
  [[gnu::noinline]] void NextBlock() {
    const size_t block = Locate(size_).first;
    if (block == blocks_.size()) {
      if (kPooled && block >= kSmallBlocks)
        blocks_.emplace_back(static_cast<T*>(BlockPool::Take(kBlock * sizeof(T))), Free{true});
      else
        blocks_.emplace_back(new T[BlockSize(block)], Free{false});
    }
    next_ = blocks_[block].get();
    room_ = BlockSize(block);
  }
  std::vector<std::unique_ptr<T[], Free>> blocks_;
  size_t size_ = 0;
  T* next_ = nullptr;  // where the next entry goes: room_ more fit in its block
  size_t room_ = 0;
};

// Texts kept as their UTF-8 bytes, each after its length, in chunks of up to 64 KB that never
// move: a recordset's texts cost their bytes and four more each, and go in one step with their
// chunks. A text is known by a 32-bit handle: its chunk and its place there (a text longer than
// a chunk has one of its own).
class TextArena {
 public:
  static constexpr std::uint32_t kNull = 0xffffffffu;
  std::uint32_t Add(const char* bytes, size_t size);  // raises 7 beyond 4 GB of text
  // The bytes and their count.
  const char* Read(std::uint32_t handle, size_t* size) const {
    const auto* p = reinterpret_cast<const unsigned char*>(chunks_[handle >> 16].get() + (handle & 0xffff));
    size_t n = 0;
    int shift = 0;
    while (*p & 0x80) {
      n |= static_cast<size_t>(*p++ & 0x7f) << shift;
      shift += 7;
    }
    *size = n | (static_cast<size_t>(*p++) << shift);
    return reinterpret_cast<const char*>(p);
  }
  QString Text(std::uint32_t handle) const {
    size_t size;
    const char* bytes = Read(handle, &size);
    return QString::fromUtf8(bytes, static_cast<qsizetype>(size));
  }
  size_t Bytes() const { return bytes_ + chunks_.capacity() * sizeof(void*); }
  // No texts; the chunks are kept for the next ones (but for one made for a single long text).
  void Clear();

 private:
  struct FreeChunk {
    size_t bytes = 0;     // the chunk's size
    bool pooled = false;  // a full-size chunk, which the pool keeps
    void operator()(char* chunk) const noexcept {
      if (pooled) BlockPool::Give(chunk, bytes);
      else delete[] chunk;
    }
  };
  static constexpr size_t kFirstChunk = 256;  // chunks grow from here, so that a small recordset stays small
  static constexpr size_t kLargestChunk = 64 * 1024;
  // Moves on to the next chunk, kept or new, with room for `need` bytes.
  void NextChunk(size_t need);
  std::vector<std::unique_ptr<char[], FreeChunk>> chunks_;
  size_t current_ = 0;   // the chunk written to
  size_t used_ = 0;      // in the current chunk
  size_t capacity_ = 0;  // of the current chunk
  size_t bytes_ = 0;
};

// The values of one column of a recordset's rows, kept in their plain form at the field type's
// own width (a snapshot of many rows is then a few flat arrays rather than one Variant per cell);
// texts are kept as UTF-8 and made into a string when a field is read.
class ColumnStore {
 public:
  explicit ColumnStore(int type);
  int Type() const { return type_; }
  // No rows; the memory is kept for the next ones.
  void Clear();
  // The column's value in the statement's current row.
  void Append(sqlite3_stmt* stmt, int column);
  void AppendNull();
  // Here, so that reading a snapshot's field is one call.
  [[gnu::always_inline]] vb::Variant At(size_t row) const {
    switch (kind_) {
      case Kind::Text: {
        const std::uint32_t at = text_[row];
        return at != TextArena::kNull ? vb::Variant(arena_.Text(at)) : vb::Variant::Null();
      }
      case Kind::Other: return others_[row];
      default: break;
    }
    if (IsNull(row)) return vb::Variant::Null();
    switch (kind_) {
      case Kind::Int8: return type_ == dbBoolean ? vb::Variant(int8_[row] != 0) : vb::Variant(static_cast<std::uint8_t>(int8_[row]));
      case Kind::Int16: return vb::Variant(int16_[row]);
      case Kind::Int32: return vb::Variant(int32_[row]);
      case Kind::Int64: return vb::Variant(vb::Currency::FromRaw(int64_[row]));
      case Kind::Float: return vb::Variant(float_[row]);
      case Kind::Double: return type_ == dbDate ? vb::Variant(vb::Date{double_[row]}) : vb::Variant(double_[row]);
      default: return vb::Variant::Null();
    }
  }
  // The values of rows first..first+count-1 as At gives them, into out[0], out[stride],
  // out[2 * stride] and so on: the column's kind is looked at once rather than per row.
  void CopyTo(size_t first, size_t count, vb::Variant* out, size_t stride) const;
  // Binds the value of `row` as it is stored (texts as their UTF-8 bytes, which must outlive the
  // statement's use of them).
  void Bind(sqlite3_stmt* stmt, int index, size_t row) const;
  size_t Bytes() const;

 private:
  enum class Kind { Int8, Int16, Int32, Int64, Float, Double, Text, Other };
  bool IsNull(size_t row) const { return row < null_.size() && null_[row] != 0; }
  int type_;
  Kind kind_;
  size_t size_ = 0;
  BlockArray<std::int8_t> int8_;
  BlockArray<std::int16_t> int16_;
  BlockArray<std::int32_t> int32_;
  BlockArray<qint64> int64_;
  BlockArray<float> float_;
  BlockArray<double> double_;
  BlockArray<std::uint32_t> text_;  // TextArena::kNull: Null
  TextArena arena_;
  BlockArray<vb::Variant> others_;
  BlockArray<char> null_;           // up to the last Null only: most columns have none
};

// The rows of a recordset, shared by its clones; slots are never removed, so bookmarks stay
// valid.
struct RowSet {
  quint32 serial = 0;
  std::vector<ColumnStore> stored;    // one per kept column
  int baseCount = 0;                  // rowids per row
  BlockArray<qint64> rowids;          // row-major
  BlockArray<char> deleted;
  std::vector<int> deletedSlots;      // the same, in order: counting live rows costs no walk
  int initialCount = 0;
  // The first base table's row ids rise from slot to slot (a table read in its own order):
  // a row id's slot is then found by halving.
  bool ascending = true;
  int Size() const { return static_cast<int>(deleted.size()); }
  int DeletedBefore(int slot) const {
    return static_cast<int>(std::lower_bound(deletedSlots.begin(), deletedSlots.end(), slot) - deletedSlots.begin());
  }
  int LiveCount() const { return Size() - static_cast<int>(deletedSlots.size()); }
  void MarkDeleted(int slot);
  int AppendRow(const qint64* keys);  // the new slot
  // A row of a set that keeps no keys (baseCount 0).
  void AppendKeylessRow() { deleted.push_back(0); }
  // The slot whose row ids are `keys` (baseCount of them), or -1.
  int SlotOf(const qint64* keys);
  qint64 FirstKey(int slot) const { return rowids[static_cast<size_t>(slot) * static_cast<size_t>(baseCount)]; }
  size_t Bytes() const;

 private:
  bool SameKeys(int slot, const qint64* keys) const;
  void MapKeys();
  // Slots by first row id, made on the first look-up: a table's row ids are mostly dense, so a
  // plain array indexed by row id serves; otherwise the ids sorted with their slots.
  std::vector<int> dense_;  // by row id - denseBase_; -1 none
  qint64 denseBase_ = 0;
  std::vector<std::pair<qint64, int>> byKey_;  // for slots below keyed_
  int keyed_ = 0;
  bool mapped_ = false;
};

// Rows of a dynaset read ahead from their base tables in one read: they serve until anything
// is written through this layer, and for a moment only, so that edits made elsewhere still show
// about as soon as the old engine showed them.
struct RecordsetState;
struct FetchedRows {
  FetchedRows() = default;
  // The rows read are their reader's own: a copy (a clone's) starts with none.
  FetchedRows(const FetchedRows&) {}
  FetchedRows& operator=(const FetchedRows&) { return *this = FetchedRows(); }
  FetchedRows(FetchedRows&&) = default;
  FetchedRows& operator=(FetchedRows&&) = default;

  // The values read from one base table, kept plain as a snapshot keeps its rows (a text becomes
  // a string when a field is read), in the order read, and where each row's are: -1 none (Null).
  struct FromBase {
    std::vector<ColumnStore> columns;  // the base table's columns of the recordset, in its order
    std::vector<int> at;               // by row
    int size = 0;
  };
  std::vector<FromBase> bases;
  std::vector<int> place;           // by recordset column: its place among its base's columns; -1 kept
  std::vector<char> found;          // per row: false when its base row is gone
  std::vector<int> rowOfSlot;       // by slot - first: the row, or -1
  int first = 0;
  int last = -1;                    // the slot read last, where reading on would continue
  int step = 1;                     // the direction read
  int batch = 0;                    // rows read the last time
  quint32 serial = 0;               // of the row set read from
  quint64 stamp = 0;                // write counter when read; 0: nothing kept
  qint64 readAt = 0;                // coarse clock, ms
  // Read inside the connection's write transaction: no other program can change the rows until
  // it ends, and its end is a write to the counter.
  bool inWrite = false;
  // Kept from one read to the next: the slots to read, and their row ids with their rows.
  std::vector<int> wanted;
  std::vector<std::pair<qint64, size_t>> keys;

  // Makes room for `rows` rows of the recordset's base tables, none read yet.
  void Start(const RecordsetState& s, size_t rows);
  // The statement's current row as the values of base table `b`, its columns from `offset` on.
  int Take(size_t b, sqlite3_stmt* stmt, int offset);
  vb::Variant Value(int base, size_t column, int row) const {
    const FromBase& from = bases[static_cast<size_t>(base)];
    const int at = from.at[static_cast<size_t>(row)];
    return at < 0 ? vb::Variant::Null() : from.columns[static_cast<size_t>(place[column])].At(static_cast<size_t>(at));
  }
  int RowOf(int slot) const {
    const int k = slot - first;
    return k >= 0 && k < static_cast<int>(rowOfSlot.size()) ? rowOfSlot[k] : -1;
  }
  void Clear() {
    stamp = 0;
    batch = 0;
  }
};

struct RecordsetState {
  std::shared_ptr<DatabaseState> db;
  int type = dbOpenDynaset;
  int options = 0;
  bool updatable = false;
  bool closed = false;
  QString name;
  QString selectSql;   // without the index's ORDER BY
  std::vector<jet::CriteriaLiteral> selectLiterals;  // bound to selectSql wherever it runs
  QString orderBy;     // the current index's order (table-type)
  QString table;       // opened on a table: its name, quoted (its rows' keys are read alone)
  std::vector<Column> columns;
  std::vector<BaseTable> bases;
  std::vector<jet::OutputColumn> outputColumns;  // for criteria
  std::shared_ptr<const TableShape> shape;       // opened on a table
  // Made on the first look-up by name when the columns are many, unless the shape has them.
  mutable std::shared_ptr<const ColumnNames> names;
  // Names found as written, by where the caller's text lies: a program reads the same fields by
  // the same texts row after row. An entry serves only while the text there still reads as the
  // name it was found by, letter for letter (the columns never change), so a buffer written over
  // since is looked up anew. A C string is compared with the copy kept here, a QString with the
  // column's name. Made once the recordset has looked up more names than it has columns: until
  // then it may be reading each field once (a row read or written field by field), which the
  // table would not repay.
  static constexpr size_t kNamesSeen = 64;
  static constexpr size_t kNameCopy = 40;
  struct NameSeen {
    const void* text = nullptr;
    int column = 0;
    bool cString = false;
    char copy[kNameCopy] = {};  // a C string's text, ended by its 0
  };
  mutable std::vector<NameSeen> namesSeen;
  mutable size_t namesLookedUp = 0;  // until the table is made
  std::shared_ptr<RowSet> rows;

  int pos = -1;
  int maxVisited = -1;
  // Rows read from the base tables; the current row is one of them.
  FetchedRows fetched;
  int loadedSlot = -1;
  quint64 loadedStamp = 0;
  int loadedRow = -1;  // in fetched
  // Edit buffer.
  int editMode = dbEditNone;
  std::vector<char> insertMask;  // the columns of the last INSERT, and its text
  QString insertSql;
  std::vector<vb::Variant> buffer;
  std::vector<char> dirty;
  int lastModified = -1;
  bool noMatch = false;
  QString index;
  // Seek's statements, made once per comparison and number of keys for the current index.
  struct SeekField {
    int column;
    int type;
    bool descending;
  };
  std::vector<SeekField> seekFields;  // the current index's fields
  QHash<int, QString> seekSql;
  // The last UPDATE text and the columns it sets.
  std::vector<char> updateMask;
  QString updateSql;
  // The slots the last Find criteria matched, while they hold (as rows read ahead hold).
  struct FindMatches {
    QString criteria;
    std::vector<int> rows;  // their slots, in order
    quint32 serial = 0;
    int size = 0;
    quint64 stamp = 0;
    qint64 readAt = 0;
  } found;

  Connection& Conn() {
    if (closed) RaiseDao(kErrObjectInvalid, kRecordsetSource);
    return db->Conn(kRecordsetSource);
  }
  void Check() const {
    if (closed || db->closed) RaiseDao(kErrObjectInvalid, kRecordsetSource);
  }
  int ColumnIndex(const QString& name) const;  // 3265 when missing
  int ColumnIndex(const char* name) const;     // a Latin-1 C string
  // The value in the current row or the edit buffer. Here, so that reading a field of a row
  // kept or already read costs no further call.
  [[gnu::always_inline]] vb::Variant Value(int column) {
    // A set with no row deleted (every snapshot) needs no look at the row's mark.
    if (!closed && !db->closed && editMode == dbEditNone && pos >= 0 && pos < rows->Size() &&
        (rows->deletedSlots.empty() || !rows->deleted[static_cast<size_t>(pos)])) [[likely]] {
      const auto c = static_cast<size_t>(column);
      if (rows->baseCount == 0) return rows->stored[static_cast<size_t>(columns[c].stored)].At(static_cast<size_t>(pos));
      if (loadedSlot == pos && loadedStamp == WriteCounter()) return LoadedValue(c);
    }
    return ValueOtherwise(column);
  }
  // A column's value in the loaded row: read from its base table, or kept with the row.
  vb::Variant LoadedValue(size_t c) const {
    const Column& col = columns[c];
    if (col.stored >= 0) return rows->stored[static_cast<size_t>(col.stored)].At(static_cast<size_t>(loadedSlot));
    return fetched.Value(col.base, c, loadedRow);
  }
  vb::Variant ValueOtherwise(int column);
  void SetValue(int column, const vb::Variant& value);
};

// Opens a recordset on a table name, stored query name or SQL text.
std::shared_ptr<RecordsetState> OpenRecordsetState(const std::shared_ptr<DatabaseState>& db, const QString& source,
                                                   int type, int options);

}  // namespace dao::detail
