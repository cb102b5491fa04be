// Closing the settings window: with nothing changed nothing is written, not even the same values
// again; on a data set that cannot be written the user is told once, by the real program run as
// a user the files' permissions apply to.
#include "FileWatch.h"
#include "SetupFixture.h"

#include "settings/windows/GSTPage.h"
#include "settings/windows/StockPage.h"
#include "settings/windows/WagesPage.h"

#include "CommonCode/KRAPIWindows.h"
#include "platform/suite/Calls.h"
#include "tests/support/OtherUser.h"
#include "tests/support/ScriptedProgram.h"
#include "tools/dbdump/DbDump.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings::test {
namespace {

// Every page the program shows, as its start builds them.
PageTable EveryPage() {
  PageTable pages = ProgramPages();
  AddStockPage(pages);
  AddWagesPage(pages);
  AddGSTPage(pages);
  return pages;
}

class ClosingTest : public SetupTest {};

// Opened on each module's pages and closed by its close box with nothing typed: no data file and
// no configuration file is written (the farm name went into the tax entity again, the wage
// book's assigned pay items were written anew, and the stock sort box wrote its stored option).
TEST_F(ClosingTest, ClosingWithNothingChangedWritesNothing) {
  for (const int launchOption : {14, 11}) {
    SCOPED_TRACE(launchOption);
    FileWatch files(temp.Root());
    Open(launchOption, EveryPage());
    window->close();
    QApplication::processEvents();
    EXPECT_FALSE(window->Loaded());
    window.reset();
    EXPECT_EQ(files.Changed(), QStringList());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Reports().empty());
  }
}

// --- a data set that cannot be written ---------------------------------------------------------------

// The administrator's process with the administrator's group among its supplementary groups while
// the object lives, as a root shell often has it (the tests may start with none): what "nobody" is
// to be refused then stays refused only when he leaves those groups behind.
class WithAdministratorsGroup {
 public:
  WithAdministratorsGroup() {
    const int count = ::getgroups(0, nullptr);
    if (count < 0) return;
    groups_.resize(static_cast<std::size_t>(count));
    if (::getgroups(count, groups_.data()) != count) return;
    const gid_t administrators = 0;
    ok_ = ::setgroups(1, &administrators) == 0;
  }
  ~WithAdministratorsGroup() {
    if (ok_) {
      EXPECT_EQ(::setgroups(groups_.size(), groups_.data()), 0);
    }
  }
  WithAdministratorsGroup(const WithAdministratorsGroup&) = delete;
  WithAdministratorsGroup& operator=(const WithAdministratorsGroup&) = delete;
  bool Ok() const { return ok_; }

 private:
  std::vector<gid_t> groups_;
  bool ok_ = false;
};

// The real program on a copy of the demo, run as the user "nobody" (the tests run as the
// administrator, whom no permission stops), opened and closed from outside with nothing changed.
class ReadOnlyRun : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to switch users";
    // A build in a folder closed to the user runs a copy of the program.
    program = std::make_unique<korimo::test::ProgramForNobody>(QStringLiteral(KORIMO_SETTINGS));
    ASSERT_FALSE(program->Path().isEmpty()) << program->Why().toStdString();
    korimo::test::CopyDemo(temp);
    // The transcript is the test's own, and writable; the link folder is the user's, private.
    ASSERT_TRUE(QDir().mkpath(temp.Path("out")));
    Permit(temp.Path("out"), 0777);
    ASSERT_TRUE(QDir().mkpath(temp.Path("link")));
    ASSERT_EQ(::chown(QFile::encodeName(temp.Path("link")).constData(), kNobody, kNobody), 0);
    Permit(temp.Path("link"), 0700);
    Permit(temp.Root(), 0755);
    Permit(temp.PublicDocuments(), 0755);
  }
  void TearDown() override {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  static constexpr uid_t kNobody = korimo::test::kNobody;
  // The test takes the user's identity for the link to its window, which only the user may use.
  struct AsNobody {
    AsNobody() { EXPECT_TRUE(user.Ok()); }
    korimo::test::ScopedNobody user;
  };
  static void Permit(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
  }
  // Every folder and file under the folder: folders to the folder mode, files to the file mode.
  static void PermitAll(const QString& root, mode_t folders, mode_t files) {
    Permit(root, folders);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      Permit(path, QFileInfo(path).isDir() ? folders : files);
    }
  }
  QString DataFolder() const { return temp.PublicDocuments() + QStringLiteral("/data"); }

  // Starts the program as "nobody", waits for its window, closes it as the suite's menu does and
  // gives the boxes it showed, each as "heading: prompt".
  QStringList OpenAndClose() {
    QProcessEnvironment env =
        korimo::test::ScriptedProgramEnvironment(temp.WriteFile("out/script.txt", ""), temp.Path("out/transcript.txt"));
    env.insert(QStringLiteral("KORIMO_LINK_DIR"), temp.Path("link"));
    env.insert(QStringLiteral("HOME"), temp.Path("out"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    temp.SetEnv("KORIMO_LINK_DIR", temp.Path("link").toUtf8());
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([] {
      if (!korimo::test::BecomeNobody()) ::_exit(99);
    });
    process.start(program->Path(), {QStringLiteral("/TRUE")});
    if (!process.waitForStarted(10000)) return {QStringLiteral("not started: ") + process.errorString()};
    krlink::WindowHandle window = 0;
    QDeadlineTimer deadline(30000);
    while (window == 0 && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
      {
        AsNobody user;
        window = FindProcessWindow(process.processId());
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(20);
    }
    if (window == 0) return {QStringLiteral("no window: ") + QString::fromUtf8(process.readAllStandardError())};
    {
      AsNobody user;
      CloseAppWindow(window);
    }
    deadline = QDeadlineTimer(30000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      process.waitForFinished(10);
    }
    EXPECT_EQ(process.state(), QProcess::NotRunning) << "the program did not end";
    QStringList boxes;
    for (const QString& line : temp.ReadLines("out/transcript.txt")) {
      QStringList fields = line.split(QLatin1Char('\t'));
      for (QString& f : fields) f = suite::UnescapeField(f);
      if (fields.value(0) == QLatin1String("MsgBox")) boxes << fields.value(4) + QStringLiteral(": ") + fields.value(1);
    }
    return boxes;
  }

  std::unique_ptr<korimo::test::ProgramForNobody> program;
  QProcess process;
};

// A program in a folder only its owner may enter (a build in the administrator's home folder) is
// run by "nobody" from a copy; one he can reach where it is, from there.
TEST(ProgramForNobodyTest, AProgramInAPrivateFolderIsRunFromACopy) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to switch users";
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("true"));
  ASSERT_FALSE(tool.isEmpty());
  QTemporaryDir closed(QDir::tempPath() + QStringLiteral("/korimo-private-XXXXXX"));
  ASSERT_TRUE(closed.isValid());
  ASSERT_TRUE(QDir().mkpath(closed.filePath("build")));
  const QString program = closed.filePath("build/KRProgram");
  ASSERT_TRUE(QFile::copy(tool, program));
  ASSERT_EQ(::chmod(QFile::encodeName(closed.path()).constData(), 0700), 0);
  EXPECT_FALSE(korimo::test::NobodyCanRun(program));
  QString copy;
  {
    const korimo::test::ProgramForNobody reachable(program);
    copy = reachable.Path();
    ASSERT_FALSE(copy.isEmpty()) << reachable.Why().toStdString();
    EXPECT_NE(copy, program);
    EXPECT_EQ(QFileInfo(copy).fileName(), "KRProgram");
    EXPECT_EQ(korimo::test::RunAsNobody([&copy] {
                const QByteArray name = QFile::encodeName(copy);
                char* const arguments[] = {const_cast<char*>(name.constData()), nullptr};
                ::execv(name.constData(), arguments);
                return 1;
              }),
              0);
  }
  EXPECT_FALSE(QFileInfo::exists(copy)) << "the copy goes with the object";
  // The folder open to everyone: the program is run where it is.
  ASSERT_EQ(::chmod(QFile::encodeName(closed.path()).constData(), 0755), 0);
  EXPECT_EQ(korimo::test::ProgramForNobody(program).Path(), program);
  // Nothing there to run: said so.
  const korimo::test::ProgramForNobody missing(closed.filePath("build/KRNone"));
  EXPECT_TRUE(missing.Path().isEmpty());
  EXPECT_TRUE(missing.Why().contains("KRNone")) << missing.Why().toStdString();
}

// "nobody" takes none of the administrator's groups along: a file and a folder only the
// administrator's group may write refuse him, run as him in a child and acted as by the test.
TEST(RunAsNobodyTest, WhatOnlyTheAdministratorsGroupMayWriteRefusesHim) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to switch users";
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/korimo-group-XXXXXX"));
  ASSERT_TRUE(folder.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
  const QByteArray file = QFile::encodeName(folder.filePath("Farm32.mdb"));
  const QByteArray inner = QFile::encodeName(folder.filePath("data"));
  const QByteArray added = inner + "/Added.mdb";
  {
    QFile made(QString::fromLocal8Bit(file));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  }
  ASSERT_EQ(::mkdir(inner.constData(), 0775), 0);
  ASSERT_EQ(::chown(file.constData(), 0, 0), 0);
  ASSERT_EQ(::chown(inner.constData(), 0, 0), 0);
  ASSERT_EQ(::chmod(file.constData(), 0660), 0);
  ASSERT_EQ(::chmod(inner.constData(), 0775), 0);
  // 0 when both writes are refused, 1 or 2 for the write that went through.
  const auto writes = [&] {
    const int opened = ::open(file.constData(), O_WRONLY);
    if (opened >= 0) {
      ::close(opened);
      return 1;
    }
    const int created = ::open(added.constData(), O_WRONLY | O_CREAT, 0644);
    if (created >= 0) {
      ::close(created);
      ::unlink(added.constData());
      return 2;
    }
    return 0;
  };
  const WithAdministratorsGroup administrators;
  ASSERT_TRUE(administrators.Ok());
  EXPECT_EQ(korimo::test::RunAsNobody(writes), 0);
  int asUser = -1;
  {
    const korimo::test::ScopedNobody user;
    ASSERT_TRUE(user.Ok());
    asUser = writes();
  }
  EXPECT_EQ(asUser, 0);
  // The administrator's identity and groups are back.
  EXPECT_EQ(::geteuid(), 0u);
  EXPECT_EQ(::getegid(), 0u);
  EXPECT_EQ(writes(), 1);
}

// One cause, one box: whether the data files are write-protected, their folder is, or the whole
// public folder with the configuration and the error log, closing tells once that the farm file
// cannot be written, or its folder when the file alone could be, and that nothing was saved, and
// tries no save. The administrator's process holds the administrator's group, which the program
// run as the user does not take along: a data set only that group may write is read-only to him.
TEST_F(ReadOnlyRun, ADataSetThatCannotBeWrittenIsToldOnceOnClosing) {
  const QString farm = DataFolder() + QStringLiteral("/Farm32.mdb");
  const QString fileTold =
      QStringLiteral("Settings Not Saved: The settings cannot be saved: ") + farm + QStringLiteral(" is read-only. Nothing was saved.");
  const QString folderTold = QStringLiteral("Settings Not Saved: The settings cannot be saved: the folder ") + DataFolder() +
                             QStringLiteral(" is read-only, so ") + farm + QStringLiteral(" cannot be written. Nothing was saved.");
  struct Case {
    const char* name;
    std::function<void()> protect;
    const QString& told;
  };
  const Case cases[] = {
      {"files write-protected",
       [&] {
         PermitAll(temp.PublicDocuments(), 0777, 0666);
         PermitAll(DataFolder(), 0777, 0444);
       },
       fileTold},
      {"data folder and files read-only",
       [&] {
         PermitAll(temp.PublicDocuments(), 0777, 0666);
         PermitAll(DataFolder(), 0555, 0644);
       },
       fileTold},
      {"data folder read-only, files writable",
       [&] {
         PermitAll(temp.PublicDocuments(), 0777, 0666);
         PermitAll(DataFolder(), 0555, 0666);
       },
       folderTold},
      {"public folder read-only", [&] { PermitAll(temp.PublicDocuments(), 0555, 0444); }, fileTold},
      {"writable by the administrator's group alone", [&] { PermitAll(temp.PublicDocuments(), 0775, 0664); },
       fileTold},
  };
  const WithAdministratorsGroup administrators;
  ASSERT_TRUE(administrators.Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PermitAll(temp.PublicDocuments(), 0755, 0644);
    QFile::remove(temp.Path("out/transcript.txt"));
    // Each case starts from a set no program has open: the logs an earlier case's run left beside
    // the databases, made for the access that case gave, go (PermitAll would give them this
    // case's bits in their maker's own group, a log the programs rightly refuse).
    for (const char* log : {"-wal", "-shm", "-journal"})
      for (const QString& file : QDir(DataFolder()).entryList({QStringLiteral("*.mdb") + QLatin1String(log)}, QDir::Files))
        QFile::remove(DataFolder() + QLatin1Char('/') + file);
    c.protect();
    const QStringList boxes = OpenAndClose();
    EXPECT_EQ(boxes, QStringList{c.told});
  }
  PermitAll(temp.PublicDocuments(), 0755, 0644);
}

}  // namespace
}  // namespace settings::test
