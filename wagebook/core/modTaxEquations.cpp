#include "wagebook/core/modTaxEquations.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krCEval.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "wagebook/core/TaxEvaluator.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

#include <exception>

namespace wagebook {

namespace {

const QString kProcedure = QStringLiteral("CountrySpecificEquation");

// Logs once and raises the failure to the caller as already logged: the caller tells the user
// (the pay's PAYE could not be calculated, the deduction line's failure).
[[noreturn]] void Fail(const QString& description, int number, const QString& source) {
  LogError(description, source, kProcedure);

  throw TaxEquationError(number, description, source);
}

vb::Currency Rounded(double value) {
  try {
    return RoundCents(value);
  } catch (const vb::VbError& e) {
    Fail(e.Description(), e.Number(), e.Source().isEmpty() ? ProgramSource() : e.Source());
  }
}

}  // namespace

QString PlainNumber(const vb::Variant& value) {
  QString text = vb::CStr(value);
  const QChar separator = vb::Regional::Current().decimalSeparator;
  if (separator != u'.') text.replace(separator, u'.');
  return text;
}

QString FillTaxEquation(const QString& equation, std::int32_t countryCode, vb::Currency Amount, float PaysPerYear,
                        vb::Currency Credit) {
  const QString amount = PlainNumber(Amount);
  const QString pays = PlainNumber(PaysPerYear);
  if (countryCode == 64) {
    auto names = [&](const char* name) { return equation.contains(QLatin1String(name), Qt::CaseInsensitive); };
    auto replace = [](const QString& text, char variable, const QString& by) {
      return TaxEvaluator::ReplaceText(text, QString(QLatin1Char(variable)), by);
    };
    if (names("SALARY")) return replace(replace(equation, 'x', amount), 'p', pays);
    if (names("ROUND")) return replace(equation, 'x', amount);
    if (names("PAYE")) return replace(replace(equation, 't', amount), 'p', pays);
    if (names("METAXCODE")) return replace(replace(replace(equation, 't', amount), 'x', PlainNumber(Credit)), 'p', pays);
    if (names("MLTAXCODE")) return replace(replace(equation, 't', amount), 'p', pays);
    // Naming none of them, an equation without any call is the amount times the pays per year;
    // one that calls another function cannot be filled in and is evaluated as it stands, so
    // that its fault shows instead of a made-up amount.
    static const QRegularExpression kCall(QStringLiteral("[A-Za-z]\\s*\\("));
    return equation.contains(kCall) ? equation : QString();
  }
  QString expression;
  for (const QChar c : equation) {
    if (c == u'd' || c == u'D' || c == u't' || c == u'T') {
      expression += amount;
    } else if (c == u'p' || c == u'P') {
      expression += pays;
    } else {
      expression += c;
    }
  }
  return expression + u' ';
}

vb::Currency ApplyTaxEquation(const vb::Variant& equation, std::int32_t countryCode, vb::Currency Amount,
                              float PaysPerYear, vb::Currency Credit) {
  if (PaysPerYear == 0) PaysPerYear = 1;
  const double timesPays = Amount.ToDouble() * static_cast<double>(PaysPerYear);
  if (equation.IsNull()) return Rounded(timesPays);
  const QString text = vb::CStr(equation);
  const QString expression = FillTaxEquation(text, countryCode, Amount, PaysPerYear, Credit);
  if (expression.isEmpty()) return Rounded(timesPays);
  double result = 0;
  if (countryCode == 64) {
    TaxEvaluator evaluator;
    try {
      evaluator.SetExpression(expression);
    } catch (const vb::VbError& e) {
      Fail(e.Description(), e.Number(), ProgramSource());
    }
    result = evaluator.Result();
    if (evaluator.Error() != 0 || !evaluator.Assigned()) {
      Fail(QStringLiteral("The tax equation \"%1\" cannot be worked out (error %2 in \"%3\").")
               .arg(text)
               .arg(evaluator.Error())
               .arg(expression),
           vb::kErrInvalidProcedureCall, ProgramSource());
    }
  } else {
    try {
      result = krCEval().DoEvaluate(expression);
    } catch (const vb::VbError& e) {
      Fail(e.Description(), e.Number(), e.Source().isEmpty() ? ProgramSource() : e.Source());
    }
  }
  return Rounded(result);
}

namespace {

// The session's connection to the modules database, opened read-only when there is none, when
// ModuleFileName names another file, or when the file at that path was replaced.
dao::Database& ModulesDatabase(WageSession& session) {
  KeptDatabase& kept = session.ModulesDB;
  const QString path = GetModuleFileName();
  struct stat info {};
  const bool exists = ::stat(QFile::encodeName(path).constData(), &info) == 0;
  const std::int64_t modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  if (!kept.db.IsNothing() && exists && kept.path == path && kept.device == static_cast<std::uint64_t>(info.st_dev) &&
      kept.inode == static_cast<std::uint64_t>(info.st_ino) && kept.modified == modified)
    return kept.db;
  if (!kept.db.IsNothing()) {
    try {
      kept.db.Close();
    } catch (const vb::VbError&) {
      // The kept connection only read: letting it go loses nothing.
    }
  }
  kept = KeptDatabase{};
  dao::Database db = dao::DBEngine().OpenDatabase(path, false, true);
  kept.db = db;
  kept.path = path;
  kept.device = static_cast<std::uint64_t>(info.st_dev);
  kept.inode = static_cast<std::uint64_t>(info.st_ino);
  kept.modified = modified;
  return kept.db;
}

}  // namespace

vb::Currency CountrySpecificEquation(WageSession& session, vb::Currency Amount, float PaysPerYear,
                                     std::int32_t TaxProcessID, vb::Currency Credit) {
  const std::int32_t country = GetCountryCode();
  vb::Variant equation;
  bool found = false;
  try {
    dao::Recordset rs = ModulesDatabase(session).OpenRecordset(
        QStringLiteral("Select distinctrow Equation from TaxEquations where TaxProcessID = ") +
            QString::number(TaxProcessID) + QStringLiteral(" and CountryPhone =") + QString::number(country),
        dao::dbOpenSnapshot, dao::dbReadOnly);
    found = !rs.EOF_();
    if (found) equation = rs.Fields(0).Value();
    rs.Close();
  } catch (const vb::VbError& e) {
    // A connection that failed is not kept: the next call opens the file again.
    try {
      if (!session.ModulesDB.db.IsNothing()) session.ModulesDB.db.Close();
    } catch (const vb::VbError&) {
      // The kept connection only read: letting it go loses nothing.
    }
    session.ModulesDB = KeptDatabase{};
    Fail(e.Description(), e.Number(), e.Source().isEmpty() ? ProgramSource() : e.Source());
  }
  if (!found) return Rounded(Amount.ToDouble());
  return ApplyTaxEquation(equation, country, Amount, PaysPerYear, Credit);
}

}  // namespace wagebook
