// What a program's start decides of the folders it works in holds for the acts that follow: the
// administrator's program finds the current data set his on the folder it then holds, and a folder
// another user puts in its place afterwards is refused at the next act there, by the set's name.
// Nor does it work in a set the settings name after its start: the next open there is refused.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include "CommonCode/DataSetOwner.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PlantedLinks.h"

namespace {

using korimo::test::MakeOthersFolder;

class DataSetOwnerTest : public korimo::test::PlantedLinksTest {
 public:
  void SetUpLinks() override {}
};


bool Exchange(const QString& a, const QString& b) {
  return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                     RENAME_EXCHANGE) == 0;
}

// The administrator's set in a folder the user "nobody" owns, who may so put his own folder in the
// set's place at any moment: put there after the start's check, the engine's next open there is
// refused naming the set's folder, and nothing of his is opened; back in its place, the set opens.
TEST_F(DataSetOwnerTest, ASetFolderExchangedAfterTheStartsCheckIsRefusedAtTheNextOpen) {
  const QString shared = temp.Path("shared");
  ASSERT_TRUE(MakeOthersFolder(shared));
  const QString set = shared + "/data";
  const QString his = shared + "/his";
  ASSERT_TRUE(QDir().mkpath(set));
  ASSERT_TRUE(MakeOthersFolder(his));
  for (const QString& folder : {set, his}) dao::DBEngine().CreateDatabase(folder + "/Farm32.mdb").Close();
  ASSERT_TRUE(profile::WritePrivateProfileString("KORIMO", "DataRoot", set, GetIniPath()));
  ASSERT_TRUE(profile::WritePrivateProfileString("KORIMO", "DataFileName", set + "/Farm32.mdb", GetIniPath()));
  const auto open = [&] { dao::DBEngine().OpenDatabase(set + "/Farm32.mdb").Close(); };

  ASSERT_TRUE(CommonFolderOfAnotherUser().folder.isEmpty());
  ASSERT_TRUE(CurrentDataSetOfAnotherUser().folder.isEmpty());
  ASSERT_TRUE(Exchange(set, his));
  const vb::VbError refused = korimo::test::ErrorRaisedBy(open);
  ASSERT_TRUE(Exchange(set, his));
  EXPECT_NE(refused.Number(), 0);
  EXPECT_TRUE(refused.Description().contains(set + " is no longer the folder the program looked at"))
      << refused.Description().toStdString();
  EXPECT_EQ(korimo::test::ErrorRaisedBy(open).Number(), 0);
}

// Every file under a folder, with its bytes: what a refused act must leave as it was.
QMap<QString, QByteArray> Contents(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(folder)"));
  }
  return files;
}

void SetKey(const char* key, const QString& value) {
  ASSERT_TRUE(profile::WritePrivateProfileString("KORIMO", key, value, GetIniPath()));
}

// A set of the administrator's own and one of "nobody"'s beside the set the wage book started on.
class StartedSetTest : public korimo::test::PlantedLinksTest {
 public:
  void SetUpLinks() override {
    previousName_ = QCoreApplication::applicationName();
    ASSERT_TRUE(QDir().mkpath(started));
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_TRUE(MakeOthersFolder(his));
    for (const QString& folder : {started, own, his})
      for (const char* name : {"/Farm32.mdb", "/Wage32.mdb"}) dao::DBEngine().CreateDatabase(folder + name).Close();
    for (const QString& file : QDir(his).entryList(QDir::Files))
      ASSERT_EQ(::chown(QFile::encodeName(his + "/" + file).constData(), korimo::test::kNobody, -1), 0);
    SetKey("DataRoot", started);
  }
  void TearDown() override {
    forms::SetUnhandledErrorHandler({});
    QCoreApplication::setApplicationName(previousName_);
  }

 protected:
  const QString started = temp.Path("farm");
  const QString own = temp.Path("other farm");
  const QString his = temp.Path("his farm");
  QString previousName_;
};

// The wage book's work after its start: a click that opens the wage file and the farm's file by
// the paths the settings name now, and writes in each.
struct Typing {
  forms::Form form{nullptr, QStringLiteral("frmTest")};
  forms::CommandButton cmdSave{&form, QStringLiteral("cmdSave")};
  int table = 0;
  Typing() {
    QObject::connect(&cmdSave, &forms::CommandButton::Click, [this] {
      ++table;
      for (const QString& file : {GetWageFileName(), GetDataFileName()}) {
        dao::Database db = dao::DBEngine().OpenDatabase(file);
        db.Execute(QStringLiteral("CREATE TABLE Typed%1 (Id LONG)").arg(table), dao::dbFailOnError);
        db.Close();
      }
    });
    form.Load();
    form.Show();
  }
  ~Typing() { form.Unload(); }
  void Save() { QTest::mouseClick(&cmdSave, Qt::LeftButton); }
};

bool HasTable(const QString& file, int table) {
  dao::Database db = dao::DBEngine().OpenDatabase(file);
  const bool found =
      korimo::test::ErrorRaisedBy([&] { db.TableDefs(QStringLiteral("Typed%1").arg(table)); }).Number() == 0;
  db.Close();
  return found;
}

// Started by the administrator on its set, the program meets the settings changed to name another
// set, the user's or his own (a set he may work in, but not with windows that show the set the
// program started on): the next open there is refused in one box that says so, nothing there is
// opened or changed, and the program goes on; named back, its own set takes the work again.
TEST_F(StartedSetTest, ASetTheSettingsNameAfterTheStartIsRefusedAndNothingIsWrittenThere) {
  suite::ScopedComponents components;
  components.messageBox.Answers({vbOK, vbOK, vbOK, vbOK, vbOK});
  ASSERT_TRUE(StartProgram(QStringLiteral("KRTest")));
  Typing typing;
  typing.Save();
  ASSERT_EQ(components.messageBox.Calls().size(), 0u);
  ASSERT_TRUE(HasTable(started + "/Wage32.mdb", 1));

  const struct {
    const char* what;
    QString folder;
    const char* key;  // the key changed; the data root's stays
    const char* file;
  } cases[] = {
      {"the user's data root", his, "DataRoot", ""},
      {"the user's wage file", his, "WageFileName", "/Wage32.mdb"},
      {"the user's farm file", his, "DataFileName", "/Farm32.mdb"},
      {"his own data root", own, "DataRoot", ""},
      {"his own farm file", own, "DataFileName", "/Farm32.mdb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QMap<QString, QByteArray> before = Contents(c.folder);
    SetKey(c.key, c.folder + c.file);
    const std::size_t shown = components.messageBox.Calls().size();
    typing.Save();
    ASSERT_EQ(components.messageBox.Calls().size(), shown + 1);
    const suite::MessageBoxCall& box = components.messageBox.Calls().back();
    EXPECT_EQ(box.prompt, "The settings now name the data set in " + c.folder +
                              ", which is not the data set this program started on (" + started +
                              "): nothing has been opened or written there. Close the program and start it again "
                              "to work on that data set.");
    EXPECT_EQ(box.heading, "A Problem has Occurred");
    EXPECT_EQ(box.buttons, vbOKOnly);
    EXPECT_EQ(Contents(c.folder), before);

    // The program went on: named back, the set it started on is worked in again.
    SetKey(c.key, c.file[0] == '\0' ? started : QString());
    typing.Save();
    EXPECT_EQ(components.messageBox.Calls().size(), shown + 1);
    EXPECT_TRUE(HasTable(started + "/Wage32.mdb", typing.table));
    EXPECT_TRUE(HasTable(started + "/Farm32.mdb", typing.table));
  }
}

// What names the set the program started on, however it is spelled, is no other set: its files
// named where the data root stood for them, or its folder by another name (a link of the
// administrator's to it). Work there goes on through the name the start judged.
TEST_F(StartedSetTest, TheSetItStartedOnNamedOtherwiseIsWorkedIn) {
  suite::ScopedComponents components;
  ASSERT_TRUE(StartProgram(QStringLiteral("KRTest")));
  Typing typing;
  const QString link = temp.Path("link to the farm");
  ASSERT_TRUE(QFile::link(started, link));
  const struct {
    const char* key;
    QString value;
  } cases[] = {
      {"WageFileName", started + "/Wage32.mdb"},
      {"DataFileName", started + "//./Farm32.mdb"},
      {"DataRoot", link},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    SetKey(c.key, c.value);
    typing.Save();
    EXPECT_EQ(components.messageBox.Calls().size(), 0u);
    EXPECT_TRUE(HasTable(started + "/Wage32.mdb", typing.table));
    EXPECT_TRUE(HasTable(started + "/Farm32.mdb", typing.table));
  }
  EXPECT_EQ(GetDataRoot(), started);
}

// The update program goes over the data sets set by set, and judges each one as it comes to it: its
// start holds it to none. A program's next start judges the set named then.
TEST_F(StartedSetTest, TheUpdateAndANewStartWorkOnTheSetNamedThen) {
  suite::ScopedComponents components;
  ASSERT_TRUE(StartProgram(QStringLiteral("KorimoUpdate"), InterruptedUpdates::Logged));
  SetKey("DataRoot", own);
  EXPECT_EQ(GetWageFileName(), own + "/Wage32.mdb");

  ASSERT_TRUE(StartProgram(QStringLiteral("KRTest")));
  EXPECT_EQ(GetWageFileName(), own + "/Wage32.mdb");
  SetKey("DataRoot", started);
  EXPECT_NE(korimo::test::ErrorRaisedBy([] { GetWageFileName(); }).Number(), 0);
  EXPECT_EQ(components.messageBox.Calls().size(), 0u);
}

}  // namespace
