// The suite as an administrator installs it: this build installed into a fresh prefix, owned by
// him and closed to the user, and run from there as the user would, through the links in bin/:
// the tools, the update of the user's own aged data set, the wage book to its first window, and
// the files each program reads from the program folder.
#include "CommonCode/krFunctions.h"
#include "platform/report/CrystalReport.h"
#include "tests/support/OtherUser.h"
#include "tests/support/ScriptedProgram.h"
#include "tests/support/TempFolder.h"
#include "wagebook/windows/basQuickV.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using korimo::test::kNobody;

const QStringList kPrograms = {"KRWageBook", "KRAddressBook", "KRSettings", "KorimoUpdate",
                               "mkdata",     "dbdump",        "jetsql"};

struct Ran {
  int status = -1;  // -1 when it did not end by itself
  QString out;
  QString errors;
};

// Runs a program to its end, as the user "nobody" when `asNobody`.
Ran RunProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& env, bool asNobody) {
  QProcess process;
  process.setProcessEnvironment(env);
  if (asNobody) {
    process.setChildProcessModifier([] {
      if (!korimo::test::BecomeNobody()) ::_exit(99);
    });
  }
  process.start(program, arguments);
  Ran ran;
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
  } else if (process.exitStatus() == QProcess::NormalExit) {
    ran.status = process.exitCode();
  }
  ran.out = QString::fromUtf8(process.readAllStandardOutput());
  ran.errors = QString::fromLocal8Bit(process.readAllStandardError());
  return ran;
}

// Each path under the folder with its kind, mode, owner, size and time of change: whether anything
// was written there.
QStringList Listed(const QString& root) {
  QStringList lines;
  for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
    lines << QStringLiteral("%1 %2 %3:%4 %5 %6.%7")
                 .arg(path)
                 .arg(st.st_mode, 0, 8)
                 .arg(st.st_uid)
                 .arg(st.st_gid)
                 .arg(st.st_size)
                 .arg(st.st_mtim.tv_sec)
                 .arg(st.st_mtim.tv_nsec);
  }
  lines.sort();
  return lines;
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void Own(const QString& root, uid_t user, gid_t group) {
  ASSERT_EQ(::lchown(QFile::encodeName(root).constData(), user, group), 0) << root.toStdString();
  for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), user, group), 0) << path.toStdString();
  }
}

TEST(InstallTest, TheInstalledProgramsServeAUserFromTheirOneFolder) {
  korimo::test::TempFolder temp;
  // The system's temporary folder, open to every user, holds the test's folder.
  ASSERT_EQ(::chmod(QFile::encodeName(temp.Root()).constData(), 0755), 0);
  const QString prefix = temp.Path("prefix");
  const QString folder = prefix + "/" KORIMO_PROGRAM_FOLDER;
  const QString bin = prefix + "/bin";

  const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
  const Ran install = RunProgram(KORIMO_CMAKE, {"--install", KORIMO_BUILD_FOLDER, "--prefix", prefix}, plain, false);
  ASSERT_EQ(install.status, 0) << install.out.toStdString() << install.errors.toStdString();

  // Each program in the program folder, reached through its link in bin/.
  for (const QString& program : kPrograms) {
    const QFileInfo link(bin + "/" + program);
    EXPECT_TRUE(link.isSymLink()) << program.toStdString();
    EXPECT_EQ(link.canonicalFilePath(), QFileInfo(folder + "/" + program).canonicalFilePath()) << program.toStdString();
    EXPECT_TRUE(QFileInfo(folder + "/" + program).isExecutable()) << program.toStdString();
  }
  // Every file the programs read from their folder, as the source tree has it.
  const struct {
    const char* source;   // under the source tree
    const char* pattern;  // the files of it
    const char* placed;   // under the program folder
  } resources[] = {
      {"data/reports", "*.rpt", ""},                  // the wage book's report layouts
      {"data/help", "*", "/Help"},                    // the Help menus
      {"data/help", "*", ""},                         // the settings program's F1
      {"data/templates/map", "*", "/Templates/map"},  // the update's map pictures
      {"data/db", "*.def", "/definitions"},           // mkdata's definitions
  };
  for (const auto& r : resources) {
    const QString source = KORIMO_SOURCE_FOLDER "/" + QString(r.source);
    int files = 0;
    for (QDirIterator it(source, {r.pattern}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); ++files) {
      const QString file = it.next();
      const QString placed = folder + r.placed + file.mid(source.size());
      EXPECT_EQ(Contents(placed), Contents(file)) << placed.toStdString();
    }
    EXPECT_GT(files, 0) << r.source;
  }

  // The administrator's programs in a folder only he may write; the user's own data set, as older
  // programs left it, made by the installed mkdata from its installed definitions.
  const bool administrator = ::geteuid() == 0;
  if (administrator) {
    Own(prefix, 0, 0);
    EXPECT_NE(korimo::test::RunAsNobody([&folder] { return ::access(QFile::encodeName(folder).constData(), W_OK); }),
              0);
  }
  QProcessEnvironment env =
      korimo::test::ScriptedProgramEnvironment(temp.Path("out/script.txt"), temp.Path("out/transcript.txt"));
  env.remove("KORIMO_DATA_DEFINITIONS");
  env.remove("KORIMO_PROGRAM_PATH");
  env.remove("XDG_RUNTIME_DIR");
  const Ran made = RunProgram(bin + "/mkdata", {"--aged-demo", temp.PublicDocuments()}, env, false);
  ASSERT_EQ(made.status, 0) << made.errors.toStdString();
  temp.WriteFile("out/script.txt", "");
  const passwd* user = ::getpwuid(kNobody);
  if (administrator) {
    ASSERT_NE(user, nullptr);
    for (const QString& his : {temp.PublicDocuments(), temp.WindowsDir(), temp.Path("out")})
      Own(his, kNobody, user->pw_gid);
  }
  const QStringList installed = Listed(prefix);

  // The user updates his set: it ends "Done" (no box), and the map pictures came from the
  // program folder the update found through its link.
  const Ran update = RunProgram(bin + "/KorimoUpdate", {"CURRENT"}, env, administrator);
  EXPECT_EQ(update.status, 0) << update.errors.toStdString();
  EXPECT_EQ(temp.ReadLines("out/transcript.txt"), QStringList());
  for (const QString& picture : QDir(folder + "/Templates/map").entryList({"*.bmp"}, QDir::Files)) {
    EXPECT_EQ(Contents(temp.PublicDocuments() + "/data/map/" + picture), Contents(folder + "/Templates/map/" + picture))
        << picture.toStdString();
  }
  // A run by the comma switch naming the program folder refreshes the set's GST types from the
  // Modules.mdb there (one of them changed since), and ends "Done" with no box.
  const QString farm = temp.PublicDocuments() + "/data/Farm32.mdb";
  const QString gst = "SELECT TaxTypeName FROM TaxTypes WHERE Country = 64 AND TaxNumber = 3";
  const Ran changed = RunProgram(
      bin + "/jetsql", {farm, "UPDATE TaxTypes SET TaxTypeName = 'Old' WHERE Country = 64 AND TaxNumber = 3"}, env,
      administrator);
  ASSERT_EQ(changed.status, 0) << changed.errors.toStdString();
  const Ran switched =
      RunProgram(bin + "/KorimoUpdate", {"EN64," + temp.PublicDocuments() + "/data," + folder}, env, administrator);
  EXPECT_EQ(switched.status, 0) << switched.errors.toStdString();
  EXPECT_EQ(temp.ReadLines("out/transcript.txt"), QStringList());
  const Ran refreshed = RunProgram(bin + "/jetsql", {farm, gst}, env, administrator);
  EXPECT_TRUE(refreshed.out.contains("Zero Rated")) << refreshed.out.toStdString();
  EXPECT_FALSE(refreshed.out.contains("Old")) << refreshed.out.toStdString();
  // Then the wage book on it, to its first window.
  QProcessEnvironment painted = env;
  painted.insert("KORIMO_FIRST_PAINT", "quit");
  const Ran wageBook = RunProgram(bin + "/KRWageBook", {"demo"}, painted, administrator);
  EXPECT_EQ(wageBook.status, 0) << wageBook.errors.toStdString();
  EXPECT_TRUE(wageBook.out.contains("first paint")) << wageBook.out.toStdString();
  EXPECT_EQ(temp.ReadLines("out/transcript.txt"), QStringList());
  // The tools on his data set.
  const Ran dump = RunProgram(bin + "/dbdump", {temp.PublicDocuments() + "/data/Wage32.mdb"}, env, administrator);
  EXPECT_EQ(dump.status, 0) << dump.errors.toStdString();
  EXPECT_TRUE(dump.out.contains("Wages")) << dump.out.toStdString();
  const Ran query =
      RunProgram(bin + "/jetsql", {temp.PublicDocuments() + "/data/Wage32.mdb", "SELECT Count(*) FROM Employees"}, env,
                 administrator);
  EXPECT_EQ(query.status, 0) << query.errors.toStdString();
  EXPECT_TRUE(query.out.contains("5")) << query.out.toStdString();
  // Nothing was written in the program folder.
  EXPECT_EQ(Listed(prefix), installed);
  EXPECT_FALSE(QFileInfo::exists(folder + "/backup"));

  // The program folder named as the program directory serves the programs' files: the payslip's
  // report layout and the Help folder.
  if (administrator) Own(temp.PublicDocuments(), 0, 0);
  QByteArray ini = Contents(temp.CommonFolder() + "/Korimo.ini");
  ASSERT_TRUE(ini.contains("[KORIMO]\n"));
  ini.replace("[KORIMO]\n", "[KORIMO]\nProgramDirectory=" + QFile::encodeName(folder) + "\n");
  temp.WriteFile("public/Korimo/Common/Korimo.ini", ini);
  report::CrystalReport control;
  wagebook::SetReportFile(QStringLiteral("wg_payslip.rpt"), control);
  EXPECT_EQ(control.ReportFileName(), folder + "/wg_payslip.rpt");
  EXPECT_EQ(Contents(control.ReportFileName()), Contents(KORIMO_SOURCE_FOLDER "/data/reports/wg_payslip.rpt"));
  EXPECT_TRUE(QFileInfo::exists(GetHelpFolder() + "/Korimo/index.html")) << GetHelpFolder().toStdString();
}

}  // namespace
