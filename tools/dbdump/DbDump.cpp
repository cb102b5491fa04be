#include "tools/dbdump/DbDump.h"

#include "platform/dao/Transaction.h"
#include "platform/vb/DateTime.h"

#include <QDate>
#include <QFileInfo>

namespace dbdump {

namespace {

QString Bool(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

QString CurrencyText(std::int64_t raw) {
  const bool negative = raw < 0;
  const quint64 magnitude = negative ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);
  QString text = QString::number(magnitude / 10000);
  QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
  return negative ? QLatin1Char('-') + text : text;
}

// The runtime's own calendar: days before 30 December 1899 count the time forward from the day's start.
QString DateText(vb::Date d) {
  QString text = vb::ToQDate(d).toString(Qt::ISODate);
  const int hour = vb::Hour(d), minute = vb::Minute(d), second = vb::Second(d);
  if (hour != 0 || minute != 0 || second != 0)
    text += QString::asprintf(" %02d:%02d:%02d", hour, minute, second);
  return QLatin1Char('#') + text + QLatin1Char('#');
}

QString DefaultText(const QString& text) { return text.isNull() ? QStringLiteral("null") : Quoted(text); }

}  // namespace

QString Quoted(const QString& text) {
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '"': out += QLatin1String("\\\""); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\r': out += QLatin1String("\\r"); break;
      case '\t': out += QLatin1String("\\t"); break;
      default: out += c;
    }
  }
  return out + QLatin1Char('"');
}

QString FormatValue(const vb::Variant& value) {
  return std::visit(
      [](const auto& v) -> QString {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, vb::EmptyTag>) return QStringLiteral("empty");
        else if constexpr (std::is_same_v<T, vb::NullTag>) return QStringLiteral("null");
        else if constexpr (std::is_same_v<T, bool>) return Bool(v);
        else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int16_t> ||
                           std::is_same_v<T, std::int32_t>)
          return QString::number(v);
        else if constexpr (std::is_same_v<T, float>) return QString::number(static_cast<double>(v), 'g', 7);
        else if constexpr (std::is_same_v<T, double>) return QString::number(v, 'g', 15);
        else if constexpr (std::is_same_v<T, vb::Currency>) return CurrencyText(v.raw);
        else if constexpr (std::is_same_v<T, vb::Date>) return DateText(v);
        else if constexpr (std::is_same_v<T, QString>) return Quoted(v);
        else return QStringLiteral("0x") + QString::fromLatin1(v.toHex());
      },
      value.Raw());
}

QString Dump(dao::Database& db, const QString& name, const Options& options) {
  QStringList out;
  out << QStringLiteral("database %1").arg(name);
  auto properties = [&](dao::Properties props, const QString& owner) {
    // Only the properties kept in the file: the built-in ones are printed with their objects.
    static const QStringList kBuiltIn = {
        "Name", "Connect", "Transactions", "Updatable", "CollatingOrder", "QueryTimeout", "Version",
        "RecordsAffected", "Attributes", "SourceTableName", "ValidationRule", "ValidationText", "Type", "Size",
        "Required", "AllowZeroLength", "DefaultValue", "OrdinalPosition", "Primary", "Unique", "IgnoreNulls",
        "Foreign", "Clustered", "Fields", "SQL"};
    for (int i = 0; i < props.Count(); ++i) {
      dao::Property p = props(i);
      if (kBuiltIn.contains(p.Name())) continue;
      out << QStringLiteral("property %1 %2 type=%3 value=%4").arg(owner, Quoted(p.Name())).arg(p.Type()).arg(FormatValue(p.Value()));
    }
  };
  dao::TableDefs tables = db.TableDefs();
  for (int t = 0; t < tables.Count(); ++t) {
    dao::TableDef td = tables(t);
    out << QStringLiteral("table %1 attributes=%2").arg(Quoted(td.Name())).arg(td.Attributes());
    for (int f = 0; f < td.Fields().Count(); ++f) {
      dao::Field fld = td.Fields(f);
      out << QStringLiteral("  field %1 type=%2 size=%3 attributes=%4 required=%5 allowzerolength=%6 default=%7 ordinal=%8")
                 .arg(Quoted(fld.Name()))
                 .arg(fld.Type())
                 .arg(fld.Size())
                 .arg(fld.Attributes())
                 .arg(Bool(fld.Required()), Bool(fld.AllowZeroLength()), DefaultText(fld.DefaultValue()))
                 .arg(fld.OrdinalPosition());
    }
    for (int i = 0; i < td.Indexes().Count(); ++i) {
      dao::Index idx = td.Indexes(i);
      out << QStringLiteral("  index %1 fields=%2 primary=%3 unique=%4 ignorenulls=%5 required=%6 foreign=%7")
                 .arg(Quoted(idx.Name()), Quoted(idx.Fields().Text()), Bool(idx.Primary()), Bool(idx.Unique()),
                      Bool(idx.IgnoreNulls()), Bool(idx.Required()), Bool(idx.Foreign()));
    }
    properties(td.Properties(), QStringLiteral("table ") + Quoted(td.Name()));
    for (int f = 0; f < td.Fields().Count(); ++f)
      properties(td.Fields(f).Properties(), QStringLiteral("field %1.%2").arg(Quoted(td.Name()), Quoted(td.Fields(f).Name())));
  }
  dao::Relations relations = db.Relations();
  for (int r = 0; r < relations.Count(); ++r) {
    dao::Relation rel = relations(r);
    QStringList pairs;
    for (int f = 0; f < rel.Fields().Count(); ++f) pairs << rel.Fields()(f).Name() + QLatin1Char('=') + rel.Fields()(f).ForeignName();
    out << QStringLiteral("relation %1 table=%2 foreigntable=%3 attributes=%4 fields=%5")
               .arg(Quoted(rel.Name()), Quoted(rel.Table()), Quoted(rel.ForeignTable()))
               .arg(rel.Attributes())
               .arg(Quoted(pairs.join(QLatin1Char(';'))));
  }
  dao::QueryDefs queries = db.QueryDefs();
  for (int q = 0; q < queries.Count(); ++q)
    out << QStringLiteral("query %1 sql=%2").arg(Quoted(queries(q).Name()), Quoted(queries(q).SQL()));
  properties(db.Properties(), QStringLiteral("database"));
  if (options.rows) {
    for (int t = 0; t < tables.Count(); ++t) {
      const QString table = tables(t).Name();
      dao::Recordset rs = db.OpenRecordset(table, dao::dbOpenSnapshot);
      QStringList rows;
      while (!rs.EOF_()) {
        QStringList values;
        for (int f = 0; f < rs.Fields().Count(); ++f) values << FormatValue(rs.Fields(f).Value());
        rows << QStringLiteral("  (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        rs.MoveNext();
      }
      rs.Close();
      out << QStringLiteral("rows %1 %2").arg(Quoted(table)).arg(rows.size());
      out << rows;
    }
  }
  return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString DumpFile(const QString& path, const Options& options) {
  dao::Database db = dao::DBEngine().OpenDatabase(path, false, true);
  QString text;
  {
    // The whole dump reads the file as one snapshot: its many small reads share one read lock
    // instead of each taking and dropping its own.
    dao::Transaction reading(db);
    db.LockForWrite();
    text = Dump(db, QFileInfo(path).fileName(), options);
  }
  db.Close();
  return text;
}

}  // namespace dbdump
