// Laying a report out into pages, in millimetres, and painting the pages onto a device.
#include "platform/report/internal/Layout.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Operators.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <map>

namespace report::detail {

namespace {

// Text is measured at this resolution; painting scales to the device's.
constexpr double kMeasureDpi = 720;
constexpr double kMmPerInch = 25.4;

QFont MakeFont(const QString& family, double size, bool bold, bool italic) {
  QFont f(family);
  f.setPointSizeF(size);
  f.setBold(bold);
  f.setItalic(italic);
  f.setHintingPreference(QFont::PreferNoHinting);
  // No ligatures, so the PDF's text reads as typed ("Staff", not a single "ff" glyph).
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

QPaintDevice& MeasureDevice() {
  static QImage image = [] {
    QImage i(1, 1, QImage::Format_ARGB32);
    const int dpm = static_cast<int>(kMeasureDpi / kMmPerInch * 1000 + 0.5);
    i.setDotsPerMeterX(dpm);
    i.setDotsPerMeterY(dpm);
    return i;
  }();
  return image;
}

// The height in mm the text takes when laid into the width.
double TextHeightMm(const QString& text, const QFont& font, double widthMm, int flags) {
  const QFontMetricsF fm(font, &MeasureDevice());
  const double pxPerMm = kMeasureDpi / kMmPerInch;
  const QRectF r = fm.boundingRect(QRectF(0, 0, widthMm * pxPerMm, 1e6), flags, text);
  return r.height() / pxPerMm;
}

// Line breaks as stored (CR LF, a lone CR) become the painter's.
QString PlainLines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QString FormatValue(const vb::Variant& value, const QString& format) {
  if (value.IsNullOrEmpty()) {
    if (format.isEmpty() || format == QLatin1String("short date")) return QString();
  }
  if (format.isEmpty()) return vb::CStr(value);
  static const std::map<QString, QString> named = {{QStringLiteral("fixed"), QStringLiteral("Fixed")},
                                                   {QStringLiteral("currency"), QStringLiteral("Currency")},
                                                   {QStringLiteral("short date"), QStringLiteral("Short Date")}};
  return vb::Format(value.IsNullOrEmpty() ? vb::Variant(0) : value, named.at(format));
}

class Composer {
 public:
  Composer(const Layout& layout, const std::vector<Table>& tables, const std::vector<int>& rows,
           const std::vector<Formula>& formulas)
      : layout_(layout), tables_(tables), rows_(rows) {
    for (const FormulaDef& f : layout.formulas) values_[f.name.toLower()] = f.defaultValue;
    // A name set twice: the later slot wins. Names the layout does not print are ignored.
    for (const Formula& f : formulas) {
      const auto it = values_.find(f.Name.toLower());
      if (it != values_.end()) it->second = f.Value;
    }
    // Sums run over the rows printed.
    for (const Band* band : {&layout.reportHeader, &layout.pageHeader, &layout.detail, &layout.reportFooter,
                             &layout.pageFooter})
      for (const Item& item : band->items)
        for (const Segment& s : item.segments)
          if (s.kind == Segment::Kind::Sum && !sums_.count(s.column)) sums_[s.column] = Sum(s.source, s.column);
  }

  Document Run() {
    doc_.pageSize = layout_.pageSize;
    doc_.orientation = layout_.orientation;
    doc_.font = layout_.font;
    const QRectF body = layout_.BodyMm();
    footerTop_ = body.bottom() - (Shown(layout_.pageFooter, -1) ? layout_.pageFooter.height : 0);
    StartPage(true);
    for (int row : rows_) {
      const double h = Height(layout_.detail, row);
      if (y_ + h > footerTop_ + 1e-6 && y_ > bodyTop_ + 1e-6) {
        FinishPage();
        StartPage(false);
      }
      Place(layout_.detail, row);
    }
    if (Shown(layout_.reportFooter, -1)) {
      const double h = Height(layout_.reportFooter, -1);
      if (y_ + h > footerTop_ + 1e-6 && y_ > bodyTop_ + 1e-6) {
        FinishPage();
        StartPage(false);
      }
      Place(layout_.reportFooter, -1);
    }
    FinishPage();
    // "Page n of m" once every page is known.
    const QString pages = QString::number(doc_.pages.size());
    for (std::size_t p = 0; p < doc_.pages.size(); ++p) {
      const QString page = QString::number(p + 1);
      for (PaintOp& op : doc_.pages[p].ops) {
        op.text.replace(kPageMarker, page);
        op.text.replace(kPagesMarker, pages);
      }
    }
    return std::move(doc_);
  }

 private:
  vb::Variant Sum(int source, int column) const {
    vb::Variant total;
    if (source != 0) {
      for (const auto& row : tables_[source].rows)
        if (!row[column].IsNull()) total = vb::Add(total, row[column]);
      return total;
    }
    for (int r : rows_) {
      const vb::Variant& v = tables_[0].rows[r][column];
      if (!v.IsNull()) total = vb::Add(total, v);
    }
    return total;
  }

  // A field's value: the detail row's for the detail source, else the first row of its source.
  const vb::Variant& Value(int source, int column, int row) const {
    static const vb::Variant null = vb::Variant::Null();
    const Table& t = tables_[source];
    if (source == 0 && row >= 0) return t.rows[row][column];
    if (source == 0 && !rows_.empty()) return t.rows[rows_.front()][column];
    if (source != 0 && !t.rows.empty()) return t.rows.front()[column];
    return null;
  }

  bool Holds(const std::vector<Condition>& conditions, int row) const {
    for (const Condition& c : conditions) {
      const QString v = c.onFormula ? values_.at(c.name.toLower()) : vb::CStr(Value(c.source, c.column, row).IsNull()
                                                                                ? vb::Variant(QString())
                                                                                : Value(c.source, c.column, row));
      bool ok = false;
      switch (c.op) {
        case Condition::Op::Empty: ok = v.isEmpty(); break;
        case Condition::Op::NotEmpty: ok = !v.isEmpty(); break;
        case Condition::Op::Equals: ok = v == c.value; break;
        case Condition::Op::NotEquals: ok = v != c.value; break;
        case Condition::Op::StartsWith: ok = v.startsWith(c.value); break;
        case Condition::Op::NotStartsWith: ok = !v.startsWith(c.value); break;
      }
      if (!ok) return false;
    }
    return true;
  }

  bool Shown(const Band& band, int row) const { return band.present && Holds(band.when, row); }

  QString Text(const Item& item, int row) const {
    QString out;
    for (const Segment& s : item.segments) {
      switch (s.kind) {
        case Segment::Kind::Literal: out += s.text; break;
        case Segment::Kind::Formula: out += values_.at(s.text.toLower()); break;
        case Segment::Kind::Field: out += FormatValue(Value(s.source, s.column, row), s.format); break;
        case Segment::Kind::Sum: out += FormatValue(sums_.at(s.column), s.format); break;
        case Segment::Kind::Page: out += kPageMarker; break;
        case Segment::Kind::Pages: out += kPagesMarker; break;
      }
    }
    return PlainLines(out);
  }

  struct Look {
    bool bold = false;
    double size = 0;
    double indent = 0;
    bool ruleAbove = false;
    bool ruleBelow = false;
  };

  Look RowLook(const Band& band, int row) const {
    Look look;
    for (const RowStyle& s : band.styles) {
      if (!Holds(s.when, row)) continue;
      if (s.bold) look.bold = *s.bold;
      if (s.size) look.size = *s.size;
      look.indent += s.indent;
      look.ruleAbove = look.ruleAbove || s.ruleAbove;
      look.ruleBelow = look.ruleBelow || s.ruleBelow;
    }
    return look;
  }

  static int Flags(const Item& item) {
    return static_cast<int>(item.align) | Qt::AlignTop | Qt::TextDontClip | (item.wrap ? Qt::TextWordWrap : 0);
  }

  QFont ItemFont(const Item& item, const Look& look) const {
    const double size = look.size > 0 ? look.size : (item.size > 0 ? item.size : layout_.fontSize);
    return MakeFont(layout_.font, size, item.bold || look.bold, item.italic);
  }

  double Height(const Band& band, int row) const {
    if (!Shown(band, row)) return 0;
    const Look look = RowLook(band, row);
    double h = band.height;
    for (const Item& item : band.items) {
      if (item.kind != Item::Kind::Text || !item.grow || !Holds(item.when, row)) continue;
      QString text = Text(item, row);
      text.replace(kPageMarker, QStringLiteral("99")).replace(kPagesMarker, QStringLiteral("99"));
      const double need = TextHeightMm(text, ItemFont(item, look), item.rect.width(), Flags(item));
      h = std::max(h, item.rect.top() + std::max(item.rect.height(), need));
    }
    return h;
  }

  void Place(const Band& band, int row) {
    if (!Shown(band, row)) return;
    const double h = Height(band, row);
    const Look look = RowLook(band, row);
    const double left = layout_.BodyMm().left();
    const double width = layout_.BodyMm().width();
    Page& page = doc_.pages.back();
    if (look.ruleAbove) page.ops.push_back(PaintOp{PaintOp::Kind::Line, QRectF(left, y_, width, 0), {}, 0, false, false, 0, 0.3});
    for (const Item& item : band.items) {
      if (!Holds(item.when, row)) continue;
      QRectF r = item.rect.translated(left, y_);
      PaintOp op;
      op.thickness = item.thickness;
      switch (item.kind) {
        case Item::Kind::Rule:
          op.kind = PaintOp::Kind::Line;
          op.rect = QRectF(r.left(), r.top(), r.width(), 0);
          break;
        case Item::Kind::Box:
          op.kind = PaintOp::Kind::Rect;
          op.rect = r;
          break;
        case Item::Kind::Text: {
          op.kind = PaintOp::Kind::Text;
          op.text = Text(item, row);
          if (op.text.isEmpty()) continue;
          if (item.align == Qt::AlignLeft) r.setLeft(r.left() + look.indent);
          if (item.grow) r.setHeight(h - item.rect.top());
          op.rect = r;
          const QFont f = ItemFont(item, look);
          op.size = f.pointSizeF();
          op.bold = f.bold();
          op.italic = f.italic();
          op.flags = Flags(item);
          break;
        }
      }
      page.ops.push_back(op);
    }
    if (look.ruleBelow)
      page.ops.push_back(PaintOp{PaintOp::Kind::Line, QRectF(left, y_ + h, width, 0), {}, 0, false, false, 0, 0.3});
    y_ += h;
  }

  void StartPage(bool first) {
    doc_.pages.emplace_back();
    y_ = layout_.BodyMm().top();
    if (first) Place(layout_.reportHeader, -1);
    Place(layout_.pageHeader, -1);
    bodyTop_ = y_;
  }

  void FinishPage() {
    y_ = footerTop_;
    Place(layout_.pageFooter, -1);
  }

  const Layout& layout_;
  const std::vector<Table>& tables_;
  const std::vector<int>& rows_;
  std::map<QString, QString> values_;
  std::map<int, vb::Variant> sums_;
  Document doc_;
  double y_ = 0;
  double bodyTop_ = 0;
  double footerTop_ = 0;
};

}  // namespace

Document LayOut(const Layout& layout, const std::vector<Table>& tables, const std::vector<int>& rows,
                const std::vector<Formula>& formulas) {
  return Composer(layout, tables, rows, formulas).Run();
}

void Paint(const Document& document, QPagedPaintDevice& device) {
  device.setPageLayout(QPageLayout(document.pageSize, document.orientation, QMarginsF(0, 0, 0, 0)));
  QPainter painter;
  if (!painter.begin(&device)) RaiseReport(kErrCannotWriteOutput, QStringLiteral("The report's pages could not be written."));
  const double scale = device.logicalDpiX() / kMmPerInch;
  auto px = [scale](const QRectF& mm) {
    return QRectF(mm.left() * scale, mm.top() * scale, mm.width() * scale, mm.height() * scale);
  };
  for (std::size_t p = 0; p < document.pages.size(); ++p) {
    if (p > 0) device.newPage();
    for (const PaintOp& op : document.pages[p].ops) {
      QPen pen(Qt::black);
      pen.setWidthF(std::max(op.thickness * scale, 1.0));
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      const QRectF r = px(op.rect);
      switch (op.kind) {
        case PaintOp::Kind::Line: painter.drawLine(r.topLeft(), r.topRight()); break;
        case PaintOp::Kind::Rect: painter.drawRect(r); break;
        case PaintOp::Kind::Text:
          painter.setFont(MakeFont(document.font, op.size, op.bold, op.italic));
          painter.drawText(r, op.flags, op.text);
          break;
      }
    }
  }
  painter.end();
}

QStringList PageTexts(const Document& document) {
  QStringList pages;
  for (const Page& page : document.pages) {
    std::vector<const PaintOp*> texts;
    for (const PaintOp& op : page.ops)
      if (op.kind == PaintOp::Kind::Text) texts.push_back(&op);
    std::stable_sort(texts.begin(), texts.end(), [](const PaintOp* a, const PaintOp* b) {
      if (std::abs(a->rect.top() - b->rect.top()) > 0.5) return a->rect.top() < b->rect.top();
      return a->rect.left() < b->rect.left();
    });
    QStringList lines;
    double top = -1;
    for (const PaintOp* op : texts) {
      if (lines.isEmpty() || std::abs(op->rect.top() - top) > 0.5) {
        lines << op->text;
        top = op->rect.top();
      } else {
        lines.back() += QLatin1Char(' ') + op->text;
      }
    }
    pages << lines.join(QLatin1Char('\n'));
  }
  return pages;
}

}  // namespace report::detail
