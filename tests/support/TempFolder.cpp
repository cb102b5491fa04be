/*
 * Sets up a fresh temporary folder and points the suite's folder variables and the locale at it.
 * Every variable goes through SetEnv, which records its first prior value so that the destructor
 * can restore it. The folder itself is removed when dir_ goes, which happens after the destructor
 * body has restored the environment.
 */
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace korimo::test {

QString TempFolder::DefaultLocale() {
  const QString asked = qEnvironmentVariable("KORIMO_TEST_LOCALE");
  return asked.isEmpty() ? QStringLiteral("en_NZ.UTF-8") : asked;
}

TempFolder::TempFolder(const QString& locale) : dir_(std::make_unique<QTemporaryDir>()) {
  // Every path below is built from dir_, so the test cannot go on without it.
  if (!dir_->isValid()) throw std::runtime_error("cannot create a temporary folder");
  QDir root(dir_->path());
  root.mkpath("public/Korimo/Common");
  root.mkpath("windows");
  root.mkpath("home");
  SetEnv("KORIMO_PUBLIC_DOCUMENTS", PublicDocuments().toLocal8Bit());
  SetEnv("KORIMO_WINDOWS_DIR", WindowsDir().toLocal8Bit());
  SetEnv("HOME", Home().toLocal8Bit());
  // These two variables point below home but the folders are not created here; a program that
  // needs them must make them itself.
  SetEnv("XDG_DATA_HOME", Path("home/.local/share").toLocal8Bit());
  SetEnv("XDG_CONFIG_HOME", Path("home/.config").toLocal8Bit());
  // Both variables are pinned because LC_ALL takes precedence over LANG. The C library reads them
  // whenever a locale is built from "".
  SetEnv("LC_ALL", locale.toLocal8Bit());
  SetEnv("LANG", locale.toLocal8Bit());
}

TempFolder::~TempFolder() {
  for (auto& [name, value] : saved_) {
    if (value) qputenv(name.constData(), *value);
    else qunsetenv(name.constData());
  }
}

void TempFolder::SetEnv(const char* name, const QByteArray& value) {
  // Only the first call for a name saves the prior value, so repeated sets still restore what was
  // there before the test.
  if (!saved_.count(name)) {
    saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
  }
  qputenv(name, value);
}

QString TempFolder::Root() const { return dir_->path(); }
QString TempFolder::PublicDocuments() const { return Path("public"); }
QString TempFolder::CommonFolder() const { return Path("public/Korimo/Common"); }
QString TempFolder::WindowsDir() const { return Path("windows"); }
QString TempFolder::Home() const { return Path("home"); }
QString TempFolder::Path(const QString& relative) const { return dir_->path() + "/" + relative; }

QString TempFolder::WriteFile(const QString& relative, const QByteArray& content) const {
  const QString full = Path(relative);
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile f(full);
  // Truncate replaces any earlier content, so writing the same file twice leaves only the second
  // content.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write test file");
  f.write(content);
  return full;
}

QByteArray TempFolder::ReadFile(const QString& relative) const {
  QFile f(Path(relative));
  // A missing or unreadable file reads as empty, and ReadLines turns that into no lines.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QStringList TempFolder::ReadLines(const QString& relative) const {
  QStringList lines = QString::fromUtf8(ReadFile(relative)).split('\n');
  // The empty entries are removed, including the one after a final newline; for example, "a\nb\n"
  // gives ["a", "b"].
  lines.removeAll(QString());
  return lines;
}

}  // namespace korimo::test
