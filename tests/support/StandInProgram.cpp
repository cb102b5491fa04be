// A stand-in for a suite program that a program under test starts (the address book for the wage
// book, the stock import program for the settings program). It appends "start <pid> <arguments>"
// to the file named by KORIMO_STANDIN_RECORD, then (after KORIMO_STANDIN_DELAY_MS, default 0)
// shows a window titled KORIMO_STANDIN_TITLE (default "Address Book") on the link, records
// "activate" when it is brought forward, and ends when closed or after 60 seconds.
#include "platform/link/WindowEndpoint.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

void Record(const QString& line) {
  QFile file(qEnvironmentVariable("KORIMO_STANDIN_RECORD"));
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write((line + QLatin1Char('\n')).toUtf8());
}

}  // namespace

int main(int argc, char** argv) {
  // Recorded before the application starts up, which may take a while in a fresh home folder.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  Record(QStringLiteral("start %1 %2").arg(::getpid()).arg(arguments.join(QLatin1Char('|'))));
  QApplication app(argc, argv);
  const QString title = qEnvironmentVariable("KORIMO_STANDIN_TITLE", QStringLiteral("Address Book"));
  QWidget window;
  window.setWindowTitle(title);
  QTimer::singleShot(qEnvironmentVariableIntValue("KORIMO_STANDIN_DELAY_MS"), &window, [&window, title] {
    window.show();
    auto* endpoint = new krlink::WindowEndpoint(&window, title);
    QObject::connect(endpoint, &krlink::WindowEndpoint::ActivateRequested, [] { Record(QStringLiteral("activate")); });
  });
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  return app.exec();
}
