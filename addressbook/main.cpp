// KRAddressBook: the suite's address book, and the wage book's employee picker.
#include "CommonCode/Messages.h"
#include "addressbook/Startup.h"
#include "platform/forms/Runtime.h"

#include <QApplication>

int main(int argc, char** argv) {
  forms::UseQtEventLoop();
  forms::LeaveClearlyWithoutDisplay(argv[0]);
  QApplication app(argc, argv);
  // A data set an update left partly done, or a folder of another user's that the administrator
  // would work in, is told, and nothing is opened.
  if (!StartProgram(QStringLiteral("KRAddressBook"))) return 1;
  // The address book's error reports carry each caller's code.
  SetReportCodeFromCaller(true);
  return addressbook::Main(QApplication::arguments().mid(1));
}
