// A data set's backup is led out of the set by no link another user planted in it: an unfinished
// backup's name that is a link goes as a link, a link among the dated backups is no backup to keep
// or prune, and a set whose backup or map folder is a link is told by that name and left as it is.
// A victim folder outside the set keeps its content, owner and mode.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "CommonCode/Messages.h"
#include "CommonCode/UpdateRenames.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/PlantedLinks.h"
#include "tests/support/TempFolder.h"
#include "update/driver/DataSetBackup.h"
#include "update/driver/tests/UpdateFixture.h"

namespace update::test {
namespace {

using korimo::test::PlantLink;
using korimo::test::Victim;

class BackupLinksTest : public korimo::test::PlantedLinksTest {
 public:
  void SetUpLinks() override {
    CopyOfDemo(temp);
    folder = temp.PublicDocuments() + QStringLiteral("/data");
    files = DataSetDatabases(folder, folder + QStringLiteral("\\Farm32.mdb"));
    victim = std::make_unique<Victim>(temp.Path(QStringLiteral("victim")));
    // Dated folders in the victim, as backups would be named.
    for (const char* name : {"2001-01-01 00.00.00", "2002-01-01 00.00.00"})
      ASSERT_TRUE(QDir().mkpath(victim->Folder() + QLatin1Char('/') + QLatin1String(name)));
    victim->Retake();
  }
  QString In(const QString& name) const { return folder + QLatin1Char('/') + name; }
  QStringList Entries(const QString& name) const {
    return QDir(In(name)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }

  QString folder;
  QStringList files;
  std::unique_ptr<Victim> victim;
};

TEST_F(BackupLinksTest, TheBackupFollowsNoLinkPlantedInTheSet) {
  struct Case {
    const char* name;
    std::function<bool(BackupLinksTest&)> plant;
    // The safeguard's box names this link ("" : the set is backed up).
    const char* told;
    std::function<bool(BackupLinksTest&)> after;
  };
  const Case cases[] = {
      {"an unfinished backup that is a link to a folder",
       [](auto& t) { return QDir().mkpath(t.In("backup")) && PlantLink(t.In("backup/.incomplete-x"), t.victim->Folder()); },
       "", [](auto& t) { return !t.Entries("backup").contains(".incomplete-x"); }},
      {"a link among the dated backups, beyond the three kept",
       [](auto& t) {
         for (const char* name : {"2024-01-01 00.00.00", "2025-01-01 00.00.00", "2026-01-01 00.00.00"})
           if (!QDir().mkpath(t.In("backup/") + name)) return false;
         return PlantLink(t.In("backup/2000-01-01 00.00.00"), t.victim->Folder());
       },
       "",
       [](auto& t) {
         // The link is no backup: the three latest real ones and the new one are what is counted.
         return DataSetBackups(t.folder).size() == 3 && t.Entries("backup").contains("2000-01-01 00.00.00");
       }},
      {"the backups' folder a link", [](auto& t) { return PlantLink(t.In("backup"), t.victim->Folder()); }, "backup",
       nullptr},
      {"the map folder a link",
       [](auto& t) {
         return QFile::copy(t.In("map/Map.mdb"), t.victim->Folder() + "/Map.mdb") && QDir(t.In("map")).removeRecursively() &&
                PlantLink(t.In("map"), t.victim->Folder());
       },
       "map", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(folder).removeRecursively();
    SetUp();
    ASSERT_TRUE(c.plant(*this));
    victim->Retake();
    files = DataSetDatabases(folder, folder + QStringLiteral("\\Farm32.mdb"));
    suite::ScopedComponents components;
    if (*c.told != '\0') components.messageBox.Answer(vbOK);
    components.requireAllAnswersUsed = false;
    DataSetSafeguard safeguard;
    bool safe = false;
    try {
      safe = SafeguardDataSet(folder, folder + QStringLiteral("\\Farm32.mdb"), safeguard);
    } catch (const vb::VbError& e) {
      ADD_FAILURE() << e.Description().toStdString();
    }
    if (*c.told == '\0') {
      EXPECT_TRUE(safe);
      EXPECT_TRUE(components.messageBox.Calls().empty());
    } else {
      EXPECT_FALSE(safe);
      EXPECT_EQ(components.messageBox.Calls().size(), 1u);
      const QString prompt = components.messageBox.Calls().empty() ? QString() : components.messageBox.Calls()[0].prompt;
      EXPECT_TRUE(prompt.startsWith(In(QLatin1String(c.told)) + " is a link")) << prompt.toStdString();
      EXPECT_EQ(safeguard.refused, QLatin1String(c.told) + " is a link");
    }
    safeguard = {};
    if (c.after) {
      EXPECT_TRUE(c.after(*this));
    }
    EXPECT_TRUE(victim->Unchanged());
  }
}

}  // namespace
}  // namespace update::test
