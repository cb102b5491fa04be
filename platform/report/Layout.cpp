#include "platform/report/internal/Layout.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace report {

void RaiseReport(int number, const QString& description) {
  throw vb::VbError(number, description, QStringLiteral("Crystal"));
}

namespace detail {

namespace {

// Everything wrong with a layout names the file and the place.
struct LayoutReader {
  QString path;

  [[noreturn]] void Fail(const QString& what) const {
    RaiseReport(kErrInvalidReportFile, QStringLiteral("Unable to load report '%1': %2.").arg(path, what));
  }

  double Number(const QJsonObject& o, const char* key, double fallback, const QString& where) const {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    if (!v.isDouble()) Fail(QStringLiteral("%1: \"%2\" must be a number").arg(where, QLatin1String(key)));
    return v.toDouble();
  }

  bool Flag(const QJsonObject& o, const char* key, bool fallback, const QString& where) const {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    if (!v.isBool()) Fail(QStringLiteral("%1: \"%2\" must be true or false").arg(where, QLatin1String(key)));
    return v.toBool();
  }

  QString Text(const QJsonObject& o, const char* key, const QString& fallback, const QString& where) const {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    if (!v.isString()) Fail(QStringLiteral("%1: \"%2\" must be a text").arg(where, QLatin1String(key)));
    return v.toString();
  }

  static bool IsField(const QString& name) {
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot > 0 && dot < name.size() - 1;
  }

  QString Format(const QString& format, const QString& where) const {
    const QString f = format.trimmed().toLower();
    if (f.isEmpty() || f == QLatin1String("fixed") || f == QLatin1String("currency") ||
        f == QLatin1String("short date"))
      return f;
    Fail(QStringLiteral("%1: unknown format \"%2\"").arg(where, format));
  }

  std::vector<Segment> Segments(const QString& text, const QString& format, const QString& where) const {
    std::vector<Segment> out;
    QString literal;
    auto flush = [&] {
      if (literal.isEmpty()) return;
      out.push_back(Segment{Segment::Kind::Literal, literal, {}, -1, -1});
      literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c == QLatin1Char('}')) {
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) ++i;
        literal += c;
        continue;
      }
      if (c != QLatin1Char('{')) {
        literal += c;
        continue;
      }
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
        literal += c;
        ++i;
        continue;
      }
      const qsizetype end = text.indexOf(QLatin1Char('}'), i + 1);
      if (end < 0) Fail(QStringLiteral("%1: \"{\" without \"}\"").arg(where));
      QString inner = text.mid(i + 1, end - i - 1).trimmed();
      i = end;
      flush();
      Segment s;
      s.format = format;
      const qsizetype colon = inner.indexOf(QLatin1Char(':'));
      if (colon >= 0) {
        s.format = Format(inner.mid(colon + 1), where);
        inner = inner.left(colon).trimmed();
      }
      if (inner.startsWith(QLatin1Char('@'))) {
        s.kind = Segment::Kind::Formula;
        s.text = inner.mid(1).trimmed();
        if (s.text.isEmpty()) Fail(QStringLiteral("%1: a formula without a name").arg(where));
      } else if (inner.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0) {
        s.kind = Segment::Kind::Page;
      } else if (inner.compare(QLatin1String("pages"), Qt::CaseInsensitive) == 0) {
        s.kind = Segment::Kind::Pages;
      } else if (inner.startsWith(QLatin1String("sum("), Qt::CaseInsensitive) && inner.endsWith(QLatin1Char(')'))) {
        s.kind = Segment::Kind::Sum;
        s.text = inner.mid(4, inner.size() - 5).trimmed();
        if (!IsField(s.text)) Fail(QStringLiteral("%1: sum of \"%2\", which is no Table.Field").arg(where, s.text));
      } else if (IsField(inner)) {
        s.kind = Segment::Kind::Field;
        s.text = inner;
      } else {
        Fail(QStringLiteral("%1: \"{%2}\" is no formula, field, sum, page or pages").arg(where, inner));
      }
      out.push_back(s);
    }
    flush();
    return out;
  }

  std::vector<Condition> Conditions(const QJsonObject& o, const QString& where) const {
    std::vector<Condition> out;
    const QJsonValue v = o.value(QLatin1String("when"));
    if (v.isUndefined()) return out;
    if (!v.isArray()) Fail(QStringLiteral("%1: \"when\" must be a list").arg(where));
    for (const QJsonValue& cv : v.toArray()) {
      if (!cv.isObject()) Fail(QStringLiteral("%1: a condition must be an object").arg(where));
      const QJsonObject co = cv.toObject();
      Condition c;
      if (co.contains(QLatin1String("formula"))) {
        c.onFormula = true;
        c.name = Text(co, "formula", {}, where);
      } else {
        c.name = Text(co, "field", {}, where);
        if (!IsField(c.name)) Fail(QStringLiteral("%1: condition on \"%2\", which is no Table.Field").arg(where, c.name));
      }
      if (c.name.isEmpty()) Fail(QStringLiteral("%1: a condition without a field or formula").arg(where));
      static const std::map<QString, Condition::Op> ops = {
          {QStringLiteral("empty"), Condition::Op::Empty},
          {QStringLiteral("notempty"), Condition::Op::NotEmpty},
          {QStringLiteral("equals"), Condition::Op::Equals},
          {QStringLiteral("notequals"), Condition::Op::NotEquals},
          {QStringLiteral("startswith"), Condition::Op::StartsWith},
          {QStringLiteral("notstartswith"), Condition::Op::NotStartsWith}};
      const QString op = Text(co, "op", QStringLiteral("notEmpty"), where);
      const auto found = ops.find(op.toLower());
      if (found == ops.end()) Fail(QStringLiteral("%1: unknown condition \"%2\"").arg(where, op));
      c.op = found->second;
      c.value = Text(co, "value", {}, where);
      out.push_back(c);
    }
    return out;
  }

  Item ReadItem(const QJsonObject& o, const QString& where) const {
    Item item;
    const QString kind = Text(o, "kind", QStringLiteral("text"), where).toLower();
    if (kind == QLatin1String("text")) item.kind = Item::Kind::Text;
    else if (kind == QLatin1String("rule")) item.kind = Item::Kind::Rule;
    else if (kind == QLatin1String("box")) item.kind = Item::Kind::Box;
    else Fail(QStringLiteral("%1: unknown item kind \"%2\"").arg(where, kind));
    item.rect = QRectF(Number(o, "x", 0, where), Number(o, "y", 0, where), Number(o, "w", 0, where),
                       Number(o, "h", item.kind == Item::Kind::Text ? 5 : 0, where));
    if (item.rect.width() < 0 || item.rect.height() < 0) Fail(QStringLiteral("%1: negative size").arg(where));
    item.thickness = Number(o, "thickness", 0.3, where);
    item.size = Number(o, "size", 0, where);
    item.bold = Flag(o, "bold", false, where);
    item.italic = Flag(o, "italic", false, where);
    item.wrap = Flag(o, "wrap", false, where);
    item.grow = Flag(o, "grow", false, where);
    item.when = Conditions(o, where);
    const QString align = Text(o, "align", QStringLiteral("left"), where).toLower();
    if (align == QLatin1String("left")) item.align = Qt::AlignLeft;
    else if (align == QLatin1String("right")) item.align = Qt::AlignRight;
    else if (align == QLatin1String("center") || align == QLatin1String("centre")) item.align = Qt::AlignHCenter;
    else Fail(QStringLiteral("%1: unknown alignment \"%2\"").arg(where, align));
    if (item.kind == Item::Kind::Text) {
      const QString format = Format(Text(o, "format", {}, where), where);
      item.segments = Segments(Text(o, "text", {}, where), format, where);
    }
    return item;
  }

  Band ReadBand(const QJsonObject& root, const char* key) const {
    Band band;
    const QJsonValue v = root.value(QLatin1String(key));
    if (v.isUndefined()) return band;
    const QString where = QLatin1String(key);
    if (!v.isObject()) Fail(QStringLiteral("%1 must be an object").arg(where));
    const QJsonObject o = v.toObject();
    band.present = true;
    band.height = Number(o, "height", 0, where);
    if (band.height < 0) Fail(QStringLiteral("%1: negative height").arg(where));
    band.when = Conditions(o, where);
    const QJsonArray items = o.value(QLatin1String("items")).toArray();
    for (int i = 0; i < items.size(); ++i) {
      if (!items[i].isObject()) Fail(QStringLiteral("%1 item %2 must be an object").arg(where).arg(i + 1));
      band.items.push_back(ReadItem(items[i].toObject(), QStringLiteral("%1 item %2").arg(where).arg(i + 1)));
    }
    const QJsonArray styles = o.value(QLatin1String("styles")).toArray();
    for (int i = 0; i < styles.size(); ++i) {
      const QString sw = QStringLiteral("%1 style %2").arg(where).arg(i + 1);
      if (!styles[i].isObject()) Fail(QStringLiteral("%1 must be an object").arg(sw));
      const QJsonObject so = styles[i].toObject();
      RowStyle s;
      s.when = Conditions(so, sw);
      if (so.contains(QLatin1String("bold"))) s.bold = Flag(so, "bold", false, sw);
      if (so.contains(QLatin1String("size"))) s.size = Number(so, "size", 0, sw);
      s.indent = Number(so, "indent", 0, sw);
      s.ruleAbove = Flag(so, "ruleAbove", false, sw);
      s.ruleBelow = Flag(so, "ruleBelow", false, sw);
      band.styles.push_back(s);
    }
    return band;
  }

  std::vector<SortKey> Order(const QJsonObject& o, const QString& where) const {
    std::vector<SortKey> out;
    for (const QJsonValue& v : o.value(QLatin1String("order")).toArray()) {
      const QJsonObject k = v.toObject();
      SortKey key;
      key.field = Text(k, "field", {}, where);
      if (!IsField(key.field)) Fail(QStringLiteral("%1: order by \"%2\", which is no Table.Field").arg(where, key.field));
      key.descending = Text(k, "direction", QStringLiteral("ascending"), where).toLower() == QLatin1String("descending");
      out.push_back(key);
    }
    return out;
  }

  Layout Read() const {
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
      RaiseReport(kErrReportFileNotFound, QStringLiteral("Report file '%1' not found.").arg(path));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
      Fail(QStringLiteral("%1 at character %2").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject()) Fail(QStringLiteral("the file holds no layout object"));
    const QJsonObject root = doc.object();
    Layout layout;
    layout.path = path;

    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    const QString size = Text(page, "size", QStringLiteral("A4"), QStringLiteral("page")).toUpper();
    if (size == QLatin1String("A4")) layout.pageSize = QPageSize(QPageSize::A4);
    else if (size == QLatin1String("A5")) layout.pageSize = QPageSize(QPageSize::A5);
    else if (size == QLatin1String("LETTER")) layout.pageSize = QPageSize(QPageSize::Letter);
    else Fail(QStringLiteral("page: unknown size \"%1\"").arg(size));
    const QString orientation = Text(page, "orientation", QStringLiteral("portrait"), QStringLiteral("page")).toLower();
    if (orientation == QLatin1String("landscape")) layout.orientation = QPageLayout::Landscape;
    else if (orientation != QLatin1String("portrait")) Fail(QStringLiteral("page: unknown orientation \"%1\"").arg(orientation));
    const QJsonObject m = page.value(QLatin1String("margins")).toObject();
    layout.margins = QMarginsF(Number(m, "left", 15, QStringLiteral("margins")), Number(m, "top", 15, QStringLiteral("margins")),
                               Number(m, "right", 15, QStringLiteral("margins")),
                               Number(m, "bottom", 15, QStringLiteral("margins")));
    const QJsonObject font = root.value(QLatin1String("font")).toObject();
    layout.font = Text(font, "family", layout.font, QStringLiteral("font"));
    layout.fontSize = Number(font, "size", layout.fontSize, QStringLiteral("font"));
    if (layout.fontSize <= 0) Fail(QStringLiteral("font: the size must be above 0"));

    for (const QJsonValue& v : root.value(QLatin1String("dataFiles")).toArray()) layout.dataFiles << v.toString();
    const QJsonArray sources = root.value(QLatin1String("sources")).toArray();
    if (sources.isEmpty()) Fail(QStringLiteral("no sources"));
    for (int i = 0; i < sources.size(); ++i) {
      const QString where = QStringLiteral("source %1").arg(i + 1);
      const QJsonObject so = sources[i].toObject();
      Source s;
      s.name = Text(so, "name", {}, where);
      s.file = static_cast<int>(Number(so, "file", 0, where));
      s.table = Text(so, "table", {}, where);
      s.sql = Text(so, "sql", {}, where);
      s.order = Order(so, where);
      if (s.name.isEmpty()) Fail(QStringLiteral("%1 has no name").arg(where));
      if (s.table.isEmpty() == s.sql.isEmpty()) Fail(QStringLiteral("%1 needs a table or an sql text").arg(where));
      if (s.file < 0 || s.file >= layout.dataFiles.size())
        Fail(QStringLiteral("%1 reads data file %2, which the layout does not list").arg(where).arg(s.file));
      layout.sources.push_back(s);
    }
    for (const QJsonValue& v : root.value(QLatin1String("selectable")).toArray()) layout.selectable << v.toString();
    for (const QJsonValue& v : root.value(QLatin1String("sortable")).toArray()) layout.sortable << v.toString();
    const QJsonObject formulas = root.value(QLatin1String("formulas")).toObject();
    for (auto it = formulas.begin(); it != formulas.end(); ++it) {
      if (!it.value().isString()) Fail(QStringLiteral("formula \"%1\": the default must be a text").arg(it.key()));
      layout.formulas.push_back(FormulaDef{it.key(), it.value().toString()});
    }

    layout.reportHeader = ReadBand(root, "reportHeader");
    layout.pageHeader = ReadBand(root, "pageHeader");
    layout.detail = ReadBand(root, "detail");
    layout.reportFooter = ReadBand(root, "reportFooter");
    layout.pageFooter = ReadBand(root, "pageFooter");

    // Every formula printed or tested is one the layout declares, with its default.
    auto declared = [&](const QString& name) {
      for (const FormulaDef& f : layout.formulas)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return true;
      return false;
    };
    for (const Band* band : {&layout.reportHeader, &layout.pageHeader, &layout.detail, &layout.reportFooter,
                             &layout.pageFooter}) {
      auto checkConditions = [&](const std::vector<Condition>& conditions) {
        for (const Condition& c : conditions)
          if (c.onFormula && !declared(c.name)) Fail(QStringLiteral("formula \"%1\" is not declared").arg(c.name));
      };
      checkConditions(band->when);
      for (const RowStyle& s : band->styles) checkConditions(s.when);
      for (const Item& item : band->items) {
        checkConditions(item.when);
        for (const Segment& s : item.segments)
          if (s.kind == Segment::Kind::Formula && !declared(s.text))
            Fail(QStringLiteral("formula \"%1\" is not declared").arg(s.text));
      }
    }
    const QSizeF pageMm = layout.PageSizeMm();
    if (layout.margins.left() + layout.margins.right() >= pageMm.width() ||
        layout.margins.top() + layout.margins.bottom() >= pageMm.height())
      Fail(QStringLiteral("the margins leave no room on the page"));
    if (layout.pageHeader.height + layout.pageFooter.height + layout.reportHeader.height >= layout.BodyMm().height())
      Fail(QStringLiteral("the headers and footers leave no room for the rows"));
    return layout;
  }
};

}  // namespace

QSizeF Layout::PageSizeMm() const {
  QSizeF s = pageSize.size(QPageSize::Millimeter);
  if (orientation == QPageLayout::Landscape) s.transpose();
  return s;
}

QRectF Layout::BodyMm() const {
  const QSizeF s = PageSizeMm();
  return QRectF(margins.left(), margins.top(), s.width() - margins.left() - margins.right(),
                s.height() - margins.top() - margins.bottom());
}

Layout LoadLayout(const QString& path) { return LayoutReader{path}.Read(); }

int Table::ColumnOf(const QString& field) const {
  QString column = field;
  const int dot = field.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    if (field.left(dot).compare(name, Qt::CaseInsensitive) != 0) return -1;
    column = field.mid(dot + 1);
  }
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(column, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace detail
}  // namespace report
