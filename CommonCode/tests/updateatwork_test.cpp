// The update program at work on a data set, as another program meets it: a program started while
// the update holds the set in its last renames says that the update program is updating the set
// and to start again when it has finished, and changes nothing; a file of the set is told the same
// way wherever it is opened. Where no update program is at work, an update stopped in its renames
// is told and finished as before.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "CommonCode/ErrorBox.h"
#include "CommonCode/Messages.h"
#include "CommonCode/UpdateAtWork.h"
#include "CommonCode/UpdateRenames.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/FileHold.h"
#include "platform/dao/FileUse.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TempFolder.h"

namespace {

class UpdateAtWorkTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    folder = temp.Path("data");
    QDir().mkpath(folder + "/map");
    WriteIni("FileList", "File1", folder + "/Farm32.mdb", temp.CommonFolder() + "/Korimo.ini");
  }
  void TearDown() override { dao::SetInUseDescription({}); }
  void Write(const QString& name, const QByteArray& text) const { temp.WriteFile("data/" + name, text); }
  QString Read(const QString& name) const {
    return QFileInfo::exists(folder + "/" + name) ? QString::fromUtf8(temp.ReadFile("data/" + name)) : "missing";
  }
  // An update in its last renames: the record written, Farm32.mdb's copy renamed, Wage32.mdb's not.
  void StopInTheRenames() const {
    Write("Farm32.mdb", "farm before");
    Write("Wage32.mdb", "wage before");
    Write("Farm32Staged.mdb", "farm after");
    Write("Wage32Staged.mdb", "wage after");
    const auto describe = [this](const QString& copy, const QString& file) {
      return DescribeUpdateRename(folder, folder + "/" + copy, folder + "/" + file, QString());
    };
    WriteUpdateRenames(folder, {describe("Farm32Staged.mdb", "Farm32.mdb"), describe("Wage32Staged.mdb", "Wage32.mdb")});
    ASSERT_TRUE(QFile::remove(folder + "/Farm32.mdb"));
    ASSERT_TRUE(QFile::rename(folder + "/Farm32Staged.mdb", folder + "/Farm32.mdb"));
  }
  // The set's files and what the run left beside them.
  QStringList Set() const {
    return {Read("Farm32.mdb"), Read("Wage32.mdb"), Read("Wage32Staged.mdb"),
            QFileInfo::exists(UpdateRenamesPath(folder)) ? "record" : "no record"};
  }
  // Another program holding the set's files as the update holds them, with the update's mark or
  // without it (a program's start finishing the renames just then).
  std::unique_ptr<korimo::test::ChildProcess> Holding(bool asTheUpdate, const QStringList& files) const {
    return std::make_unique<korimo::test::ChildProcess>([=, this](const auto& keep) {
      std::optional<UpdateAtWork> mark;
      if (asTheUpdate) mark.emplace(folder);
      std::vector<dao::FileHold> holds;
      for (const QString& file : files) holds.emplace_back(folder + "/" + file);
      keep();
    });
  }
  QString AtWork() const {
    return "The update program is updating the data set in " + folder +
           " now. Start this program again when the update has finished.";
  }

  QString folder;
};

// While the update program holds the set in its renames, a program's start tells exactly that, and
// opens, logs and changes nothing; a set another program holds without the update's mark is told as
// an update that was stopped, and with nobody holding it the start finishes the renames.
TEST_F(UpdateAtWorkTest, AStartWhileTheUpdateIsInItsRenamesSaysSoAndChangesNothing) {
  const QStringList held{"Farm32.mdb", "Wage32.mdb", "Wage32Staged.mdb"};
  const QStringList stopped{"farm after", "wage before", "wage after", "record"};
  const struct {
    const char* who;
    std::optional<bool> asTheUpdate;  // nobody holds the set
    bool opens;
    QString heading;
    QString prompt;      // the whole prompt; "" where only its start is fixed
    QString startsWith;
    QStringList set;
  } cases[] = {
      {"the update program", true, false, "Update in Progress", AtWork(), "", stopped},
      {"another program's start", false, false, "A Problem has Occurred", "",
       "The last update of " + folder + " was stopped before it finished", stopped},
      {"nobody", std::nullopt, true, "", "", "", {"farm after", "wage after", "missing", "no record"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.who);
    StopInTheRenames();
    std::unique_ptr<korimo::test::ChildProcess> other;
    if (k.asTheUpdate) {
      other = Holding(*k.asTheUpdate, held);
      ASSERT_EQ(other->Ready(), 0);
    }
    {
      suite::ScopedComponents components;
      if (!k.opens) components.messageBox.Answer(suite::kAnswerOk);
      EXPECT_EQ(StartProgram("KRWageBook"), k.opens);
      EXPECT_EQ(Set(), k.set);
      ASSERT_EQ(components.messageBox.Calls().size(), k.opens ? 0u : 1u);
      if (!k.opens) {
        const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
        EXPECT_EQ(box.heading, k.heading);
        EXPECT_TRUE(k.prompt.isEmpty() ? box.prompt.startsWith(k.startsWith) : box.prompt == k.prompt)
            << qPrintable(box.prompt);
      }
      // Nothing is wrong with a set the update program is at work on: nothing is logged.
      EXPECT_EQ(components.errorLog.Reports().empty(), k.asTheUpdate != false);
    }
    if (other) {
      EXPECT_EQ(other->Release(), 0);
    }
  }
}

// A database of a set the update program holds, opened by any program (early in the update, before
// any record stands), is told as the set being updated, a map folder's file too; a file another
// program merely has keeps the engine's words.
TEST_F(UpdateAtWorkTest, AFileTheUpdateHoldsIsToldAsTheSetBeingUpdated) {
  for (const char* name : {"Wage32.mdb", "map/Map.mdb"}) dao::DBEngine().CreateDatabase(folder + "/" + name).Close();
  TellFilesTheUpdateHolds();
  const auto openError = [](const QString& path) {
    try {
      dao::DBEngine().OpenDatabase(path).Close();
    } catch (const vb::VbError& e) {
      return e;
    }
    return vb::VbError(0, QString());
  };
  for (const bool asTheUpdate : {true, false}) {
    SCOPED_TRACE(asTheUpdate ? "the update program" : "another program");
    auto other = Holding(asTheUpdate, {"Wage32.mdb", "map/Map.mdb"});
    ASSERT_EQ(other->Ready(), 0);
    for (const char* name : {"Wage32.mdb", "map/Map.mdb"}) {
      const QString path = folder + "/" + name;
      const vb::VbError e = openError(path);
      EXPECT_EQ(e.Number(), dao::kErrFileInUse) << name;
      EXPECT_EQ(e.Description(), asTheUpdate ? AtWork() : "Could not use '" + path + "'; file already in use.") << name;
    }
    EXPECT_EQ(UpdateIsAtWork(folder), asTheUpdate);
    EXPECT_EQ(other->Release(), 0);
  }
  // The mark goes with the update program, however it ends.
  auto killed = Holding(true, {});
  ASSERT_EQ(killed->Ready(), 0);
  EXPECT_TRUE(UpdateIsAtWork(folder));
  killed->Kill();
  EXPECT_FALSE(UpdateIsAtWork(folder));
  EXPECT_EQ(openError(folder + "/Wage32.mdb").Number(), 0);
  // This program's own mark is no other program's.
  const UpdateAtWork own(folder);
  EXPECT_FALSE(UpdateIsAtWork(folder));
}

// Wherever a file the update holds is met (a program's start opening its database, a window's
// event), the failure is told as the update at work: the plain box of an update in progress with
// no error number, nothing logged, whatever routine's name was put before it on the way. A file
// another program merely has is still an error.
TEST_F(UpdateAtWorkTest, AFileTheUpdateHoldsIsToldInThePlainBoxNotAsAnError) {
  dao::DBEngine().CreateDatabase(folder + "/Wage32.mdb").Close();
  TellFilesTheUpdateHolds();
  for (const bool asTheUpdate : {true, false}) {
    SCOPED_TRACE(asTheUpdate ? "the update program" : "another program");
    auto other = Holding(asTheUpdate, {"Wage32.mdb"});
    ASSERT_EQ(other->Ready(), 0);
    vb::VbError refused(0, QString());
    try {
      dao::DBEngine().OpenDatabase(folder + "/Wage32.mdb").Close();
    } catch (const vb::VbError& e) {
      refused = e;
    }
    ASSERT_EQ(refused.Number(), dao::kErrFileInUse);
    const vb::VbError wrapped(refused.Number(), "MapFormRs - Open\r\n" + refused.Description(), refused.Source());
    const std::vector<std::function<void()>> tellings = {
        [&] { ShowErrorMessage(refused.Number(), refused.Description()); },
        [&] { ShowErrorBox(refused.Number(), refused.Description(), "Form_Load"); },
        [&] { ReportError(wrapped, "StartSession"); },
    };
    for (size_t i = 0; i < tellings.size(); ++i) {
      SCOPED_TRACE(i);
      suite::ScopedComponents components;
      components.messageBox.Answer(suite::kAnswerOk);
      tellings[i]();
      ASSERT_EQ(components.messageBox.Calls().size(), 1u);
      const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
      if (asTheUpdate) {
        EXPECT_EQ(box.heading, "Update in Progress");
        EXPECT_EQ(box.prompt, AtWork());
        EXPECT_EQ(box.detail, "");
        EXPECT_TRUE(components.errorLog.Reports().empty());
      } else {
        EXPECT_EQ(box.heading, "An Error has Occurred");
        EXPECT_EQ(box.detail, "Error 3045");
        EXPECT_EQ(components.errorLog.Reports().size(), i == 2 ? 1u : 0u);
      }
    }
    EXPECT_EQ(other->Release(), 0);
  }
}

}  // namespace
