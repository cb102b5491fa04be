#pragma once
// The report engine's parts: a layout read from its file, the rows read for it, the pages laid
// out in millimetres, and their painting onto any paged device.
#include "platform/report/CrystalReport.h"
#include "platform/vb/Variant.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace report::detail {

// A test on a row's field or on a formula's value.
struct Condition {
  enum class Op { Empty, NotEmpty, Equals, NotEquals, StartsWith, NotStartsWith };
  bool onFormula = false;
  QString name;  // "Table.Field" or a formula name
  Op op = Op::NotEmpty;
  QString value;
  // Bound after the data is read: the source and column of a field.
  int source = -1;
  int column = -1;
};

// One piece of an item's text.
struct Segment {
  enum class Kind { Literal, Formula, Field, Sum, Page, Pages };
  Kind kind = Kind::Literal;
  QString text;    // the literal, the formula's name, or the field "Table.Field"
  QString format;  // "", "fixed", "currency", "short date"
  int source = -1;
  int column = -1;
};

struct Item {
  enum class Kind { Text, Rule, Box };
  Kind kind = Kind::Text;
  QRectF rect;  // mm, from the band's top-left
  std::vector<Segment> segments;
  Qt::Alignment align = Qt::AlignLeft;
  double size = 0;  // points; 0: the layout's
  bool bold = false;
  bool italic = false;
  bool wrap = false;
  bool grow = false;  // the band grows to hold the whole text
  double thickness = 0.3;  // mm, rules and boxes
  std::vector<Condition> when;
};

// Changes to a detail row's look when every condition holds; later styles override earlier ones.
struct RowStyle {
  std::vector<Condition> when;
  std::optional<bool> bold;
  std::optional<double> size;
  double indent = 0;  // mm, added to the text items' left edge
  bool ruleAbove = false;
  bool ruleBelow = false;
};

struct Band {
  bool present = false;
  double height = 0;  // mm
  std::vector<Item> items;
  std::vector<RowStyle> styles;
  std::vector<Condition> when;
};

struct SortKey {
  QString field;  // "Table.Field"
  bool descending = false;
  int column = -1;
};

struct Source {
  QString name;  // the table name fields are written with
  int file = 0;
  QString table;  // a table read whole, in its stored order
  QString sql;    // or a query in the databases' own SQL
  std::vector<SortKey> order;
};

struct FormulaDef {
  QString name;
  QString defaultValue;
};

struct Layout {
  QString path;
  QPageSize pageSize{QPageSize::A4};
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QMarginsF margins{15, 15, 15, 15};  // mm
  QString font = QStringLiteral("DejaVu Sans");
  double fontSize = 9;
  QStringList dataFiles;  // what each data file is, for messages
  std::vector<Source> sources;  // the first one gives the detail rows
  QStringList selectable;
  QStringList sortable;
  std::vector<FormulaDef> formulas;
  Band reportHeader, pageHeader, detail, reportFooter, pageFooter;

  QSizeF PageSizeMm() const;
  QRectF BodyMm() const;  // inside the margins
};

// Reads and checks a layout file: 20507 when it cannot be read, 20525 when it is no valid layout.
Layout LoadLayout(const QString& path);

struct Table {
  QString name;
  QStringList columns;
  std::vector<std::vector<vb::Variant>> rows;
  int ColumnOf(const QString& field) const;  // -1 when missing; without regard to case
};

// The rows of every source, read from the data files opened read-only (20533, 20534).
std::vector<Table> ReadSources(const Layout& layout, const std::vector<QString>& dataFiles);

// Binds every field the layout names to its source and column (20533 for a missing one).
void BindFields(Layout& layout, const std::vector<Table>& tables);

// The detail rows chosen by the selection and put in order: the sort fields given, then the
// source's own order; rows otherwise keep the order they were read in.
std::vector<int> SelectAndSort(const Layout& layout, const Table& detail, const Selection& selection,
                               const std::vector<SortField>& sortFields);

// One thing to paint, in mm from the page's top-left.
struct PaintOp {
  enum class Kind { Text, Line, Rect };
  Kind kind = Kind::Text;
  QRectF rect;
  QString text;  // may hold the page markers below until the page count is known
  double size = 9;
  bool bold = false;
  bool italic = false;
  int flags = 0;
  double thickness = 0.3;
};
inline constexpr QChar kPageMarker{0xE000};
inline constexpr QChar kPagesMarker{0xE001};

struct Page {
  std::vector<PaintOp> ops;
};

struct Document {
  QPageSize pageSize;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QString font;
  std::vector<Page> pages;
};

// Lays the pages out: the report header on the first page, the page header and footer on every
// page, detail rows whole, the report footer after the last row; "{page}" and "{pages}" filled
// once every page is known.
Document LayOut(const Layout& layout, const std::vector<Table>& tables, const std::vector<int>& rows,
                const std::vector<Formula>& formulas);

// Paints every page onto the device (its page layout set to the document's, no margins).
void Paint(const Document& document, QPagedPaintDevice& device);

// The text of every page, line by line as laid out (for checks and tools).
QStringList PageTexts(const Document& document);

}  // namespace report::detail
