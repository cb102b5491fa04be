// The wage book program.
#include "CommonCode/Messages.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString command = app.arguments().mid(1).join(QLatin1Char(' '));
  if (command.isEmpty()) {
    ShowInvalidExecution(QStringLiteral("Rovevudo"));
    return 0;
  }
  return 0;
}
