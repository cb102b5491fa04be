#pragma once
// A fresh folder per test, with the suite's folders pointed into it:
//   KORIMO_PUBLIC_DOCUMENTS = <root>/public, KORIMO_WINDOWS_DIR = <root>/windows, HOME = <root>/home,
//   and the locale pinned (LC_ALL/LANG): by default the one the test run was started under
//   (KORIMO_TEST_LOCALE, which the CTest entries of a `*_locale_test.cpp` set), else New Zealand English.
// Everything is put back when the object goes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace korimo::test {

class TempFolder {
 public:
  explicit TempFolder(const QString& locale = DefaultLocale());
  // KORIMO_TEST_LOCALE when set, else en_NZ.UTF-8.
  static QString DefaultLocale();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  QString Root() const;              // the fresh folder
  QString PublicDocuments() const;   // <root>/public
  QString CommonFolder() const;      // <root>/public/Korimo/Common (created)
  QString WindowsDir() const;        // <root>/windows (created)
  QString Home() const;              // <root>/home (created)
  QString Path(const QString& relative) const;  // <root>/<relative>

  // Writes a text file (parents created); returns its full path.
  QString WriteFile(const QString& relative, const QByteArray& content) const;
  QByteArray ReadFile(const QString& relative) const;
  // The non-empty lines of a UTF-8 text file ("" when it is missing): what a helper program
  // recorded, one event a line.
  QStringList ReadLines(const QString& relative) const;

  // Sets an environment variable for the test; its old value (or its absence) is put back when
  // the folder goes.
  void SetEnv(const char* name, const QByteArray& value);

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::map<QByteArray, std::optional<QByteArray>> saved_;
};

// gtest fixture form: `class MyTest : public korimo::test::TempFolderTest {};`
class TempFolderTest : public ::testing::Test {
 protected:
  TempFolder temp;
};

}  // namespace korimo::test
