/*
 * Builds Jet literals for statement text: double-quoted strings via Enclosed and #MM/dd/yyyy#
 * dates.
 */
#include "platform/jet/JetLiteral.h"

#include "platform/jet/Values.h"

namespace dao {

QString JetTextLiteral(const QString& text) { return Enclosed(text, QLatin1Char('"')); }

QString JetDateLiteral(const QDate& date) { return date.toString(QStringLiteral("#MM/dd/yyyy#")); }

}  // namespace dao
