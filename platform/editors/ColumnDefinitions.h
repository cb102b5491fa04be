#pragma once
// The column-definition file of the suite's grid editor: one line per sheet column, named after
// the table and kept in the data folder. A line is six items (caption, field, entry length, type
// code, width in twips or the parent's key, first-column flag), or eight with two Booleans, in
// the old sequential write form: texts between double quotes as given, numbers as decimal
// digits, Booleans as #TRUE# / #FALSE#, items separated by single commas, CR LF after each line.
// The programs write it, the grid editor reads it.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace editors {

// Type codes of a column.
inline constexpr std::int32_t kColumnYesNo = 1;
inline constexpr std::int32_t kColumnCurrency = 5;
inline constexpr std::int32_t kColumnSingle = 6;
inline constexpr std::int32_t kColumnText = 18;
// The parent line of a child table's sheet: hidden; its fifth item is the key every new row takes.
inline constexpr std::int32_t kColumnParent = 19;

struct ColumnDefinition {
  QString Caption;
  QString Field;
  std::int32_t Length = 0;  // the most characters a text cell takes; 0: the field's size
  std::int32_t Type = kColumnText;
  std::int32_t Width = 0;  // twips; 0 hides the column; on a parent line the parent's key
  std::int32_t Flag = 0;   // 1: the column the cursor starts in
  // Items 7 and 8, written only when given (the tax-entity lines: 7 the single-choice column).
  std::vector<bool> Options;
};

// The file of the table in the data folder: the folder, "\" and the table, as a native path.
QString ColumnDefinitionPath(const QString& dataFolder, const QString& table);

// The lines as the file holds them (UTF-8; the ASCII lines of the suite byte for byte).
QByteArray FormatColumnDefinitions(const std::vector<ColumnDefinition>& lines);
// Replaces the file with the lines; a file that cannot be written raises 75 naming it.
void WriteColumnDefinitions(const QString& path, const std::vector<ColumnDefinition>& lines);

// Reads the file. A missing file raises 53, one that cannot be read 75, a line that is not six or
// eight items of the format 13 naming the file and the line.
std::vector<ColumnDefinition> ReadColumnDefinitions(const QString& path);
// The lines of a file's text; `name` names it in the errors.
std::vector<ColumnDefinition> ParseColumnDefinitions(const QByteArray& text, const QString& name);

}  // namespace editors
