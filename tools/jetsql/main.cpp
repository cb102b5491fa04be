// jetsql: runs statements of the old SQL dialect on a database file through the database layer,
// so a developer sees exactly what the programs would see.
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "platform/dao/Dao.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace {

// Printed to stdout with status 0 for --help or -h, and to stderr with status 2 by Usage for any
// malformed command line.
const char* const kHelp =
    "Usage:\n"
    "  jetsql DATABASE \"SQL TEXT\"                 run one statement\n"
    "  jetsql DATABASE --criteria TABLE \"CRITERIA\" list the rows of TABLE that FindFirst/FindNext\n"
    "                                             would visit for CRITERIA\n"
    "  jetsql DATABASE --file STATEMENTS.SQL       run the statements of a file in order\n"
    "  --param NAME=VALUE                          (repeatable, before or after the others) a value\n"
    "                                             for a parameter of the statements: a number,\n"
    "                                             #date#, True/False, Null, or else text; a\n"
    "                                             parameter declared by PARAMETERS takes its type\n"
    "\n"
    "SQL TEXT may be a SELECT, an action statement, or a table or stored query name.\n"
    "A query prints a header line of column names with their types, then one line per row,\n"
    "values separated by TABs (Null for Null). An action statement prints the rows affected.\n"
    "Statements run with dbFailOnError: a statement lands whole or not at all.\n"
    "\n"
    "In a statements file a statement ends with a line whose last character is ';' or at a\n"
    "blank line; lines starting with '--' are comments. The first failing statement stops the\n"
    "run.\n"
    "\n"
    "Errors print \"Error NUMBER: DESCRIPTION\" and the exit status is 1 (2 for wrong usage).\n";

// One stream over stdout, created on first use and shared by every printer. main flushes it before
// writing an error to stderr, so rows already printed appear ahead of the error.
QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

// Type names as the header line shows them, e.g. Budget (Currency). A type code outside the list
// prints as its number, e.g. Type 99.
QString TypeName(int type) {
  switch (type) {
    case dao::dbBoolean: return QStringLiteral("Yes/No");
    case dao::dbByte: return QStringLiteral("Byte");
    case dao::dbInteger: return QStringLiteral("Integer");
    case dao::dbLong: return QStringLiteral("Long");
    case dao::dbCurrency: return QStringLiteral("Currency");
    case dao::dbSingle: return QStringLiteral("Single");
    case dao::dbDouble: return QStringLiteral("Double");
    case dao::dbDate: return QStringLiteral("Date/Time");
    case dao::dbBinary: return QStringLiteral("Binary");
    case dao::dbText: return QStringLiteral("Text");
    case dao::dbLongBinary: return QStringLiteral("Long binary");
    case dao::dbMemo: return QStringLiteral("Memo");
    case dao::dbGUID: return QStringLiteral("GUID");
    default: return QStringLiteral("Type %1").arg(type);
  }
}

// Renders one field of a TAB-separated row. Null and Empty both print Null, and binary prints as
// lowercase hex (bytes 0x01 0xAB give 01ab). Any other value goes through CStr.
QString ValueText(const vb::Variant& v) {
  if (v.IsNullOrEmpty()) return QStringLiteral("Null");
  if (v.Holds<QByteArray>()) return QString::fromLatin1(v.Get<QByteArray>().toHex());
  QString text = vb::CStr(v);
  // Escaping TAB and newline and dropping carriage returns keeps each row on one line, with its
  // columns where the header puts them.
  text.replace(QLatin1Char('\t'), QLatin1String("\\t")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
  return text.remove(QLatin1Char('\r'));
}

void PrintHeader(const dao::Recordset& rs) {
  QStringList header;
  for (int i = 0; i < rs.Fields().Count(); ++i) {
    const dao::Field f = rs.Fields(i);
    header << QStringLiteral("%1 (%2)").arg(f.Name(), TypeName(f.Type()));
  }
  Out() << header.join(QLatin1Char('\t')) << '\n';
}

void PrintRow(const dao::Recordset& rs) {
  QStringList row;
  for (int i = 0; i < rs.Fields().Count(); ++i) row << ValueText(rs.Fields(i).Value());
  Out() << row.join(QLatin1Char('\t')) << '\n';
}

using Parameters = std::vector<std::pair<QString, vb::Variant>>;

// A value as the dialect reads a literal: 12 Long, 1.5 Double, #1/2/2024# Date, True/False,
// Null; anything else is text.
vb::Variant ParameterValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0) return vb::Variant::Null();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return vb::Variant(true);
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return vb::Variant(false);
  // A date needs at least one character between the two '#'. Its Date value is the count of days
  // from the base date in the next line. A string that fails to parse as a date falls through to
  // the number and text cases.
  if (t.size() > 2 && t.startsWith(QLatin1Char('#')) && t.endsWith(QLatin1Char('#'))) {
    // month/day/year, as in SQL text
    const QDate d = QDate::fromString(t.mid(1, t.size() - 2).trimmed(), QStringLiteral("M/d/yyyy"));
    if (d.isValid()) return vb::Variant(vb::Date{static_cast<double>(QDate(1899, 12, 30).daysTo(d))});
  }
  bool ok = false;
  const qlonglong whole = t.toLongLong(&ok);
  if (ok && whole >= INT32_MIN && whole <= INT32_MAX) return vb::Variant(static_cast<std::int32_t>(whole));
  const double number = t.toDouble(&ok);  // a "." whatever the region, as in SQL text
  if (ok) return vb::Variant(number);
  // Text is returned as given, untrimmed.
  return vb::Variant(text);
}

// Sets every --param value on a temporary query def, then tries it as an action statement. If the
// engine refuses because the statement is a select, the same query def is reopened as a snapshot
// and printed. Any other error propagates to main.
void RunStatement(dao::Database& db, const QString& sql, const Parameters& parameters) {
  dao::QueryDef qd = db.CreateQueryDef(QString(), sql);
  for (const auto& [name, value] : parameters) qd.SetParameterValue(name, value);
  try {
    qd.Execute(dao::dbFailOnError);
    Out() << qd.RecordsAffected() << " row(s) affected\n";
    return;
  } catch (const vb::VbError& e) {
    if (e.Number() != dao::kErrCannotExecuteSelect) throw;
  }
  dao::Recordset rs = qd.OpenRecordset(dao::dbOpenSnapshot);
  PrintHeader(rs);
  for (; !rs.EOF_(); rs.MoveNext()) PrintRow(rs);
}

// Opens the whole table and prints only the rows that FindFirst and then each FindNext land on,
// stopping once NoMatch is set.
void RunCriteria(dao::Database& db, const QString& table, const QString& criteria) {
  dao::Recordset rs = db.OpenRecordset(table, dao::dbOpenSnapshot);
  PrintHeader(rs);
  // An empty table prints just the header; FindFirst is called only when there is a row.
  if (rs.EOF_()) return;
  for (rs.FindFirst(criteria); !rs.NoMatch(); rs.FindNext(criteria)) PrintRow(rs);
}

// Statements of a file: each ends with a line ending in ';' or at a blank line.
QStringList SplitStatements(const QString& text) {
  // Lines are collected into current. flush joins and trims them and keeps the result only when it
  // is not empty, so runs of blank lines add nothing.
  QStringList statements;
  QStringList current;
  auto flush = [&] {
    const QString s = current.join(QLatin1Char('\n')).trimmed();
    if (!s.isEmpty()) statements << s;
    current.clear();
  };
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    // A '--' line is skipped without ending the statement, so a comment inside a statement leaves
    // it whole. A '--' that follows code on the same line is not removed.
    if (trimmed.startsWith(QLatin1String("--"))) continue;
    if (trimmed.isEmpty()) {
      flush();
      continue;
    }
    current << line;
    // The ';' stays in the statement text. For example, 'INSERT INTO ...' followed by '  VALUES
    // (501001, 'Rent');' becomes one two-line statement.
    if (trimmed.endsWith(QLatin1Char(';'))) flush();
  }
  flush();
  return statements;
}

int Usage() {
  QTextStream(stderr) << kHelp;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args;
  Parameters parameters;
  {
    const QStringList all = app.arguments().mid(1);
    for (int i = 0; i < all.size(); ++i) {
      if (all[i] != QLatin1String("--param")) {
        args << all[i];
        continue;
      }
      // eq is -1 when --param is the last argument or its value has no '='. It is 0 when the name
      // is empty, as in =1. Both cases are wrong usage.
      const int eq = i + 1 < all.size() ? static_cast<int>(all[i + 1].indexOf(QLatin1Char('='))) : -1;
      if (eq <= 0) return Usage();
      // The name is trimmed and the value is typed by ParameterValue. A repeated name is added
      // again after the earlier one.
      parameters.emplace_back(all[i + 1].left(eq).trimmed(), ParameterValue(all[i + 1].mid(eq + 1)));
      ++i;
    }
  }
  if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
    Out() << kHelp;
    return 0;
  }
  if (args.size() < 2) return Usage();
  // Counted only in --file mode, so the 'Statement N: ' prefix appears only there; 0 means no
  // prefix.
  int statement = 0;
  try {
    dao::Database db = dao::DBEngine().OpenDatabase(args[0]);
    if (args[1] == QLatin1String("--criteria")) {
      if (args.size() != 4) return Usage();
      RunCriteria(db, args[2], args[3]);
    } else if (args[1] == QLatin1String("--file")) {
      if (args.size() != 3) return Usage();
      QFile file(args[2]);
      if (!file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "Error: cannot read " << args[2] << '\n';
        return 1;
      }
      // The file is read as UTF-8 and its statements run in order. An error leaves the loop at
      // that statement, so later statements never run.
      for (const QString& sql : SplitStatements(QString::fromUtf8(file.readAll()))) {
        ++statement;
        RunStatement(db, sql, parameters);
      }
    } else {
      if (args.size() != 2) return Usage();
      RunStatement(db, args[1], parameters);
    }
  } catch (const vb::VbError& e) {
    Out().flush();
    QTextStream err(stderr);
    if (statement > 0) err << "Statement " << statement << ": ";
    err << "Error " << e.Number() << ": " << e.Description() << '\n';
    return 1;
  }
  return 0;
}
