// The update's file acts and every program's start-up recovery are led out of a data set by no
// link planted in it: a new file's permissions and owner are set on the file made (never through a
// link or on a file of another name too), a copy is read from no link, the run's leftovers and
// backups are found in the set's own folders only, and a put-back writes no name whose way holds a
// link. A victim file and folder outside the set keep their content, owner and mode.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "CommonCode/DurableFiles.h"
#include "CommonCode/UpdateRenames.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"
#include "tests/support/PlantedLinks.h"
#include "tests/support/TempFolder.h"

namespace {

using korimo::test::PlantHardLink;
using korimo::test::PlantLink;
using korimo::test::Victim;

class UpdateRenamesLinksTest : public korimo::test::PlantedLinksTest {
 public:
  void SetUpLinks() override { Fresh(0); }
  // A data set of nobody's with its main data file and the run's copy of it, and a victim of the
  // administrator's, new for case `n`.
  void Fresh(int n) {
    folder = temp.Path(QStringLiteral("data%1").arg(n));
    ASSERT_TRUE(korimo::test::MakeOthersFolder(folder));
    victim = std::make_unique<Victim>(temp.Path(QStringLiteral("victim%1").arg(n)));
    Write("Farm32.mdb", "farm before", 0666);
    Write("Farm32Staged.mdb", "farm after", 0600);
  }
  void Write(const QString& name, const QByteArray& text, mode_t mode = 0644) const {
    QFile file(In(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(In(name)).constData(), mode), 0);
  }
  QString In(const QString& name) const { return folder + QLatin1Char('/') + name; }

  QString folder;
  std::unique_ptr<Victim> victim;
};

QString ErrorOf(const std::function<void()>& act) {
  try {
    act();
  } catch (const vb::VbError& e) {
    return e.Description().isEmpty() ? QStringLiteral("error %1").arg(e.Number()) : e.Description();
  }
  return QString();
}

TEST_F(UpdateRenamesLinksTest, NoActOfTheUpdateReachesPastALinkInTheSet) {
  struct Case {
    const char* name;
    std::function<bool(UpdateRenamesLinksTest&)> plant;
    std::function<void(UpdateRenamesLinksTest&)> act;
    const char* told;  // in the error; "" for none
    std::function<bool(UpdateRenamesLinksTest&)> after;
  };
  const Case cases[] = {
      {"a staged copy swapped for a link before it takes the file's access",
       [](auto& t) {
         return QFile::remove(t.In("Farm32Staged.mdb")) && PlantLink(t.In("Farm32Staged.mdb"), t.victim->File());
       },
       [](auto& t) { KeepAccessOf(t.In("Farm32.mdb"), t.In("Farm32Staged.mdb")); }, "Farm32Staged.mdb is a link",
       nullptr},
      {"a staged copy swapped for a hard link before it takes the file's access",
       [](auto& t) {
         return QFile::remove(t.In("Farm32Staged.mdb")) && PlantHardLink(t.In("Farm32Staged.mdb"), t.victim->File());
       },
       [](auto& t) { KeepAccessOf(t.In("Farm32.mdb"), t.In("Farm32Staged.mdb")); }, "has another name too", nullptr},
      {"a working file swapped for a link before it takes a file's permissions",
       [](auto& t) { return PlantLink(t.In(".Farm32.mdb.restore"), t.victim->File()); },
       [](auto& t) { TakePermissionsOf(t.In("Farm32.mdb"), t.In(".Farm32.mdb.restore")); }, "is a link", nullptr},
      {"a copy made of a link", [](auto& t) { return PlantLink(t.In("Wizards.mdb"), t.victim->File()); },
       [](auto& t) {
         profile::CopyPlainFile(t.In("Wizards.mdb"), t.In("WizardsStaged.mdb"),
                                {profile::LastLink::FollowOwn, profile::CopyAccess::Private});
       },
       "Wizards.mdb is a link", [](auto& t) { return !QFileInfo::exists(t.In("WizardsStaged.mdb")); }},
      {"a copy made onto a link", [](auto& t) { return PlantLink(t.In("WizardsStaged.mdb"), t.victim->File()); },
       [](auto& t) {
         profile::CopyPlainFile(t.In("Farm32.mdb"), t.In("WizardsStaged.mdb"),
                                {profile::LastLink::FollowOwn, profile::CopyAccess::Private});
       },
       "WizardsStaged.mdb is a link", nullptr},
      {"the run's leftovers removed beside a map folder that is a link",
       [](auto& t) {
         QFile copy(t.victim->Folder() + QStringLiteral("/MapStaged.mdb"));
         return copy.open(QIODevice::WriteOnly) && PlantLink(t.In("map"), t.victim->Folder());
       },
       [](auto& t) { RemoveStagedLeftovers(t.In("map/Map.mdb")); }, "",
       [](auto& t) { return QFileInfo::exists(t.victim->Folder() + QStringLiteral("/MapStaged.mdb")); }},
      {"the backups listed, one a link to a folder",
       [](auto& t) {
         return QDir().mkpath(t.In("backup")) && PlantLink(t.In("backup/2026-12-16 06.00.00"), t.victim->Folder());
       },
       [](auto& t) {
         if (!DataSetBackups(t.folder).isEmpty()) vb::Raise(vb::kErrInternal, "a link listed as a backup");
       },
       "", nullptr},
      {"the backups listed, their folder a link",
       [](auto& t) {
         return QDir().mkpath(t.victim->Folder() + QStringLiteral("/sub/2026-12-16 06.00.00")) &&
                PlantLink(t.In("backup"), t.victim->Folder() + QStringLiteral("/sub"));
       },
       [](auto& t) {
         if (!DataSetBackups(t.folder).isEmpty()) vb::Raise(vb::kErrInternal, "a linked folder's backups listed");
       },
       "", nullptr},
      {"a copy in a map folder that is a link described for the record",
       [](auto& t) {
         QFile copy(t.victim->Folder() + QStringLiteral("/MapStaged.mdb"));
         return copy.open(QIODevice::WriteOnly) && PlantLink(t.In("map"), t.victim->Folder());
       },
       [](auto& t) { DescribeUpdateRename(t.folder, t.In("map/MapStaged.mdb"), t.In("map/Map.mdb"), QString()); },
       "is not in the data set's folder, since", nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(++n);
    ASSERT_TRUE(c.plant(*this));
    // Taken again after planting: a file the case put in the victim's folder is the victim's too.
    victim->Retake();
    const QString error = ErrorOf([&] { c.act(*this); });
    if (*c.told == '\0') {
      EXPECT_EQ(error, QString());
    } else {
      EXPECT_TRUE(error.contains(QLatin1String(c.told))) << error.toStdString();
    }
    if (c.after) {
      EXPECT_TRUE(c.after(*this));
    }
    EXPECT_TRUE(victim->Unchanged());
  }
}

// A stopped run whose record is cut short and whose map folder was made a link meanwhile: the
// user's answer "put back" writes no backup copy through the link, and the start says the link is
// why.
// A copy the update made is given its access at its working name: a private file of the
// administrator's that a user of the folder renames to that name meanwhile is given nothing, and
// the copy itself, left at its name, gets it as before.
TEST_F(UpdateRenamesLinksTest, AFileRenamedToACopysNameBeforeItsAccessIsGivenNothing) {
  struct stat shared {};
  ASSERT_EQ(::stat(QFile::encodeName(In("Farm32.mdb")).constData(), &shared), 0);
  const QString working = In(".Farm32.mdb.copy");
  const struct {
    const char* name;
    std::function<void()> give;
  } cases[] = {
      {"the access of the file it replaces", [&] { KeepAccessOf(&shared, working); }},
      {"the folder's owner, replacing nothing", [&] { KeepAccessOf(static_cast<const struct stat*>(nullptr), working); }},
      {"the permissions of the file it copies", [&] { TakePermissionsOf(shared, working, S_IWUSR); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(++n);
    Write("Wage32.mdb", "root's private wages", 0600);
    CopyBytes(In("Farm32.mdb"), working);
    // Whoever may rename in the folder puts the private file at the copy's name.
    ASSERT_EQ(::rename(QFile::encodeName(In("Wage32.mdb")).constData(), QFile::encodeName(working).constData()), 0);
    EXPECT_TRUE(ErrorOf(c.give).contains("is no longer the copy the program made"));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(working).constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(after.st_uid, 0u);
    RemoveFile(working);
    // The copy itself gets what it is given.
    CopyBytes(In("Farm32.mdb"), working);
    EXPECT_EQ(ErrorOf(c.give), QString());
    RemoveFile(working);
  }
}

TEST_F(UpdateRenamesLinksTest, PuttingBackWritesNoNameWhoseWayHoldsALink) {
  ASSERT_TRUE(QDir().mkpath(In("map")));
  Write("map/Map.mdb", "map before");
  const QString backup = In("backup/2026-12-16 06.00.00");
  ASSERT_TRUE(QDir().mkpath(backup + "/map"));
  std::vector<BackupCopyNote> notes;
  for (const QString& name : {QStringLiteral("Farm32.mdb"), QStringLiteral("map/Map.mdb")}) {
    ASSERT_TRUE(QFile::copy(In(name), backup + "/" + name));
    struct stat read {};
    ASSERT_EQ(::stat(QFile::encodeName(In(name)).constData(), &read), 0);
    notes.push_back(NoteBackupCopy(name, backup + "/" + name, In(name), read));
  }
  {
    QFile text(backup + "/DataSet.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(BackupDescriptionText(folder, QDateTime(QDate(2026, 12, 16), QTime(6, 0)), notes));
  }
  // The victim's own Map.mdb, and the set's map folder a link to the victim's folder.
  {
    QFile map(victim->Folder() + "/Map.mdb");
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write("the victim's map");
  }
  ASSERT_TRUE(QDir(In("map")).removeRecursively());
  ASSERT_TRUE(PlantLink(In("map"), victim->Folder()));
  victim->Retake();
  Write("KorimoUpdate.renames", "KorimoUpdate renames 3\nbackup\tbackup/2026-12-16 06.00.00\nrena");

  int asked = 0;
  const QString error = ErrorOf([&] {
    FinishUpdateRenames(folder, [&](const UpdateRenamesQuestion&) {
      ++asked;
      return UpdateRenamesChoice::PutBack;
    });
  });
  EXPECT_TRUE(error.contains(In("map") + " is a link")) << error.toStdString();
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(victim->Unchanged());
  EXPECT_TRUE(QFileInfo::exists(In("KorimoUpdate.renames")));
}

}  // namespace
