// The engine's files in a data folder another user may write, with his link laid there between the
// engine's checks of a name and its use of it (a hook at that moment): whoever runs, nothing past
// the link is read, made or written, and what cannot go on names the link.
//   - The administrator on his own set, which a user's group may write; the link is that user's.
//   - A user on his own set, which a group he shares with another user may write; the link is the
//     other user's.
// The victim is the running user's folder (0700) outside the set, with databases of the same names
// and an empty file.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "platform/dao/internal/FileLayer.h"
#include "platform/profile/SafeFileActs.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/OtherUser.h"
#include "tests/support/PlantedLinks.h"

namespace dao::test {
namespace {

using korimo::test::kNobody;
using testing::EngineStep;

using korimo::test::kOtherUser;

using korimo::test::NobodysGroup;

// Runs `act` with the administrator's rights, whoever the process acts as now.
void AsAdministrator(const std::function<void()>& act) {
  const uid_t was = ::geteuid();
  if (was != 0) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  act();
  if (was != 0) {
    ASSERT_EQ(::seteuid(was), 0);
  }
}

void Own(const QString& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
}

// Who runs the engine, whose set it is and whose links are laid.
struct Setting {
  const char* name;
  uid_t runner;
  uid_t planter;
};

const Setting kSettings[] = {
    {"the administrator on his set a user's group may write", 0, kNobody},
    {"a user on his set another user of his group may write", kNobody, kOtherUser},
};

// What the engine does, the step at which the link is laid, where (relative to the set) and to
// what in the victim's folder; a link over a folder moves the folder aside first.
struct Case {
  const char* name;
  EngineStep step;
  const char* at;
  const char* to;
  bool compact;  // else an open of the file named at or below `at`
  const char* open;
};

const Case kCases[] = {
    {"the compaction's new name, to a file it would make", EngineStep::Copy, "Farm32Back.mdb", "new.mdb", true, ""},
    {"the compaction's new name, to an empty file", EngineStep::Copy, "Farm32Back.mdb", "made.mdb", true, ""},
    {"the database, at its open", EngineStep::Open, "Farm32.mdb", "Farm32.mdb", false, "Farm32.mdb"},
    {"a folder on the way, at the open", EngineStep::Open, "map", "", false, "map/Map32.mdb"},
    {"a folder on the way, at the lock", EngineStep::Lock, "map", "", false, "map/Map32.mdb"},
};

class EngineLinksTest : public korimo::test::PlantedLinksTest {
 protected:
  void SetUpLinks() override {}
  void TearDown() override { testing::SetEngineStepHook(nullptr); }

  QString Set() const { return temp.Path("set"); }

  // A database holding one table named `table`, closed.
  static void MakeDatabase(const QString& path, const char* table) {
    Database db = DBEngine().CreateDatabase(path);
    AddTable(db, QString::fromUtf8(table), {{"ID", dbLong}});
    db.Close();
  }

  // The set (its folder and map folder writable by nobody's group) and the victim, owned as the
  // setting has them.
  void Lay(const Setting& setting, std::optional<korimo::test::Victim>& victim) {
    for (const QString& folder : {Set(), temp.Path("victim")}) QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Set() + "/map"));
    MakeDatabase(Set() + "/Farm32.mdb", "Farm");
    MakeDatabase(Set() + "/map/Map32.mdb", "Map");
    const gid_t group = NobodysGroup();
    for (const QString& path : {Set(), Set() + "/map", Set() + "/Farm32.mdb", Set() + "/map/Map32.mdb"})
      Own(path, setting.runner, group);
    for (const QString& folder : {Set(), Set() + "/map"})
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0775), 0);
    victim.emplace(temp.Path("victim"));
    MakeDatabase(victim->Folder() + "/Farm32.mdb", "Victim");
    MakeDatabase(victim->Folder() + "/Map32.mdb", "Victim");
    temp.WriteFile("victim/made.mdb", "");
    const gid_t victimGroup = setting.runner == 0 ? 0 : group;
    for (const QString& name : QDir(victim->Folder()).entryList(QDir::Files)) {
      ASSERT_EQ(::chmod(QFile::encodeName(victim->Folder() + "/" + name).constData(), 0600), 0);
      Own(victim->Folder() + "/" + name, setting.runner, victimGroup);
    }
    for (const QString& path : {victim->Folder(), victim->Folder() + "/sub", victim->Folder() + "/sub/inner"})
      Own(path, setting.runner, victimGroup);
    victim->Retake();
  }

  // Lays the case's link, as the setting's other user would, when the engine reaches the step.
  void LayAtStep(const Setting& setting, const Case& c) {
    testing::SetEngineStepHook([this, setting, c, laid = false](EngineStep step, const QString&) mutable {
      if (step != c.step || laid) return;
      laid = true;
      AsAdministrator([&] {
        const QString at = Set() + "/" + c.at;
        if (QFileInfo::exists(at)) {
          ASSERT_EQ(::rename(QFile::encodeName(at).constData(), QFile::encodeName(at + ".aside").constData()), 0);
        }
        ASSERT_TRUE(korimo::test::PlantLink(at, temp.Path("victim/") + c.to, setting.planter));
      });
    });
  }
};

TEST_F(EngineLinksTest, NoLinkLaidBetweenTheEnginesCheckAndItsActIsFollowed) {
  for (const Setting& setting : kSettings) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(setting.name) + ": " + c.name);
      std::optional<korimo::test::Victim> victim;
      Lay(setting, victim);
      LayAtStep(setting, c);
      std::optional<korimo::test::ScopedNobody> nobody;
      if (setting.runner != 0) {
        nobody.emplace();
        ASSERT_TRUE(nobody->Ok());
      }
      const QString link = Set() + "/" + c.at;
      QString refusal;
      bool victimKept = false;
      try {
        if (c.compact) {
          DBEngine().CompactDatabase(Set() + "/Farm32.mdb", link);
        } else {
          // Looked at while the file is open: its lock and logs stand beside it then.
          Database db = DBEngine().OpenDatabase(Set() + "/" + c.open);
          EXPECT_EQ(ErrorOf([&] { db.TableDefs(QStringLiteral("Victim")); }), kErrItemNotFound)
              << "the victim's database was opened";
          victimKept = victim->Unchanged();
        }
      } catch (const vb::VbError& e) {
        refusal = e.Description();
      }
      nobody.reset();
      testing::SetEngineStepHook(nullptr);
      EXPECT_TRUE(victim->Unchanged()) << "something past the link was made or written";
      if (c.compact || (c.step == EngineStep::Open && QString(c.at).endsWith(".mdb"))) {
        // The name itself is a link: nothing can go on, and the link is named.
        EXPECT_TRUE(refusal.contains(link)) << refusal.toStdString();
      } else if (refusal.isEmpty()) {
        // The folder was reached before the link was laid: the file is the one there then.
        EXPECT_TRUE(victimKept) << "something past the link was made while the file was open";
      } else {
        EXPECT_TRUE(refusal.contains(link)) << refusal.toStdString();
      }
    }
  }
}

// The running user's own link to his own folder on the way (a data root he keeps elsewhere, on a
// bigger disk) is followed: the file there opens and compacts, its lock beside it.
TEST_F(EngineLinksTest, AUsersOwnLinkToHisOwnFolderIsFollowed) {
  ASSERT_TRUE(QDir().mkpath(temp.Path("disk/data")));
  MakeDatabase(temp.Path("disk/data/Farm32.mdb"), "Farm");
  ASSERT_EQ(::symlink(QFile::encodeName(temp.Path("disk/data")).constData(),
                      QFile::encodeName(temp.Path("data")).constData()),
            0);
  {
    Database db = DBEngine().OpenDatabase(temp.Path("data/Farm32.mdb"));
    EXPECT_EQ(ErrorOf([&] { db.TableDefs(QStringLiteral("Farm")); }), 0);
    EXPECT_EQ(QDir(temp.Path("disk/data")).entryList({".korimo-*.lck"}, QDir::Files | QDir::Hidden).size(), 1);
  }
  DBEngine().CompactDatabase(temp.Path("data/Farm32.mdb"), temp.Path("data/Farm32Back.mdb"));
  EXPECT_TRUE(QFileInfo(temp.Path("disk/data/Farm32Back.mdb")).isFile());
}

}  // namespace
}  // namespace dao::test
