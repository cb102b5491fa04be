#pragma once
// Small shared procedures of the address book: the pay-rate caption of an occupation, the last
// name taken from a name, the heading and enterprise lists, and the pay editor's field checks and
// history lines in the address's notes.
#include <QString>

#include <cstdint>

namespace dao {
class Database;
}

namespace forms {
class ComboBox;
class TextBox;
}  // namespace forms

namespace addressbook {

struct BookState;

// "Pay Rate (per <unit>)" for the occupation, its unit ("Hour" when Null) kept in
// CurrentPayUnit; "" with CurrentPayUnit unchanged when the id is 0 or below or has no row.
// An error is reported (procedure "AddressUnits") and the caption as it stood returned.
QString AddressUnits(BookState& book, std::int32_t EmployeeTypeID, dao::Database& db);

// LastName true: the text after the last blank that is not the name's last character; the
// whole name when there is none. LastName false: the text before the first blank (the whole
// name when it has none).
QString SplitName(const QString& Name, bool LastName);

// The cashbook headings of the accounts shown in the cashbook, by cached name, after "None"
// (item data 0); the heading with this id chosen, else "None".
void FillHeadingCombo(dao::Database& db, forms::ComboBox* Combo, std::int32_t HeadingID);
// The enterprises by name; this one chosen, else the first.
void FillEnterpriseCombo(dao::Database& db, forms::ComboBox* Combo, std::int32_t EnterpriseID);

// What pay box Index shows when the focus leaves it: dates (0, 4, 5) in the short date form,
// amounts (2, 3) in the currency form, an empty amount as 0; a date or amount that does not read
// gives the revert text back. Other boxes keep their text.
QString FormatFieldText(std::int16_t Index, const QString& Text, const QString& RevertDate, const QString& RevertAmount);
// Boxes 4 and 5: a finish date before the hire date empties the finish box.
void ValidateDateText(std::int16_t Index, forms::TextBox* HireBox, forms::TextBox* FinishBox);
// The history line of a changed pay rate (2), salary (3), hire date (4) or finish date (5).
void NotePayChange(BookState& book, std::int16_t Index, const QString& NewText, const QString& OldText, std::int32_t AddressID);
// The history line of a changed pay list (combo Index).
void NoteFieldChange(BookState& book, const QString& NewText, const QString& OldText, std::int16_t Index, std::int32_t AddressID);
// Appends the line to the address's notes (CR LF between lines) through a connection of its
// own; an empty line writes nothing. A line that cannot be written is reported, not shown.
void AppendAddressNote(BookState& book, const QString& Line, std::int32_t AddressID);

}  // namespace addressbook
