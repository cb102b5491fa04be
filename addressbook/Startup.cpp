#include "addressbook/Startup.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/modShared.h"
#include "addressbook/AddressGlobals.h"
#include "addressbook/frmAddresses.h"
#include "platform/forms/Form.h"
#include "platform/link/Link.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QApplication>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace addressbook {

namespace {

const QString kProgramName = QStringLiteral("Address Book");

// A whole number field of the command line; nullopt when it is none or beyond 32 bits.
std::optional<std::int32_t> WholeNumber(const QString& text) {
  const vb::Variant value(text);
  if (text.isEmpty() || !vb::IsNumeric(value)) return std::nullopt;
  const double number = vb::CDbl(value);
  if (number != std::floor(number) || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(number);
}

// A Boolean field: True or False in any case, or a number (0 is False).
std::optional<bool> BooleanField(const QString& text) {
  if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
  const vb::Variant value(text);
  if (text.isEmpty() || !vb::IsNumeric(value)) return std::nullopt;
  return vb::CDbl(value) != 0;
}

}  // namespace

int Main(const QStringList& arguments) {
  const QString line = arguments.join(QLatin1Char(' '));
  auto refuse = [] {
    ShowInvalidExecution(kProgramName);
    return 1;
  };
  if (line.trimmed().isEmpty()) return refuse();
  // A command line that does not read is refused with the same notice as an empty one, before
  // any window opens.
  if (line.count(QLatin1Char(',')) < 3) return refuse();
  auto field = [&line](std::int16_t n) { return GetToken(line, QStringLiteral(","), n).trimmed(); };
  const std::optional<std::int32_t> mode = WholeNumber(field(1));
  const std::optional<std::int32_t> addressId = WholeNumber(field(2));
  const std::optional<bool> modal = BooleanField(field(3));
  const std::optional<bool> picker = BooleanField(field(4));
  if (!mode || (*mode != 0 && *mode != 1) || !addressId || !modal || !picker) return refuse();

  BookState state;
  BookSettings(state);
  state.BookMode = static_cast<std::int16_t>(*mode);
  state.BookAddressID = *addressId;
  state.BookModal = *modal;
  state.BookPicker = *picker;

  try {
    if (state.BookPicker) {
      std::int32_t id = state.BookAddressID;
      RunEmployeePicker(state, id);
      return 0;
    }
    if (!ShowAddressWindow(state, state.BookModal)) return 0;
  } catch (const std::exception& e) {
    // A data set the address book cannot open: told once, as every program tells an error at its
    // start, and no window opens.
    const vb::VbError error = vb::ToVbError(e);
    ShowErrorMessage(error.Number(), error.Description());
    return 1;
  }
  return QApplication::exec();
}

bool ShowAddressWindow(BookState& book, bool modal) {
  auto window = std::make_unique<frmAddresses>(book);
  if (modal) {
    window->Show(forms::vbModal);
    return false;
  }
  window->SetDeleteOnUnload(true);
  window->Show(forms::vbModeless);
  if (!window->Loaded()) return false;
  // Loaded, the window goes when it is unloaded.
  window.release();
  return true;
}

void ShowEmployees(BookState& book, std::int32_t& AddressID) {
  book.BookMode = 1;
  book.Title = QStringLiteral("Employees");
  book.BookAddressID = AddressID;
  ShowAddressWindow(book, true);
  AddressID = book.BookAddressID;
}

void RunEmployeePicker(BookState& book, std::int32_t& AddressID) {
  ShowEmployees(book, AddressID);
  const krlink::WindowHandle wageWindow = krlink::FindWindow(QStringLiteral("Rovevudo"));
  if (wageWindow != 0) krlink::SendMessage(wageWindow, GetTestMessageId(), AddressID, 0);
}

}  // namespace addressbook
