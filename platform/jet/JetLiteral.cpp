#include "platform/jet/JetLiteral.h"

namespace dao {

QString JetTextLiteral(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString JetDateLiteral(const QDate& date) { return date.toString(QStringLiteral("#MM/dd/yyyy#")); }

}  // namespace dao
