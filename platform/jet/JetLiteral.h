#pragma once
// Values written into Jet SQL text as literals, for tools and programs that build statements from
// known values (bound parameters stay the way for anything a user typed).
#include <QDate>
#include <QString>

namespace dao {

// A double-quoted Jet text literal; a quote mark inside is doubled.
QString JetTextLiteral(const QString& text);
// A #MM/dd/yyyy# Jet date literal, read the same whatever the regional settings.
QString JetDateLiteral(const QDate& date);

}  // namespace dao
