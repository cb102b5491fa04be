#pragma once
// The environment of a program a test starts: drawn offscreen with no display to reach, its
// message boxes answered from a script and recorded in a transcript, one call a line.
#include <QProcessEnvironment>
#include <QString>

namespace korimo::test {

inline QProcessEnvironment ScriptedProgramEnvironment(const QString& script, const QString& transcript) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("KORIMO_DIALOG_SCRIPT"), script);
  env.insert(QStringLiteral("KORIMO_DIALOG_TRANSCRIPT"), transcript);
  return env;
}

}  // namespace korimo::test
