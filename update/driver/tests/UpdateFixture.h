#pragma once
// Test doubles for the update program's driver: a table of steps that records every call with
// its arguments (and the status window's action lines between them) and answers as each test
// says, a status window that keeps what is written to it, and windows that record what the
// steps report.
#include "update/driver/UpdateSession.h"

#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdata/Builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

namespace update::test {

inline const std::vector<mkdata::DatabaseDef>& Definitions() {
  static const std::vector<mkdata::DatabaseDef> defs = mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS));
  return defs;
}

// The demo data set, its common folder and its configuration file.
inline void BuildDemo(const korimo::test::TempFolder& temp) { korimo::test::CopyDemo(temp); }

// The configuration file of the test's common folder.
inline QString IniPath(const korimo::test::TempFolder& temp) {
  return temp.CommonFolder() + QStringLiteral("/Korimo.ini");
}

// The demo data set and its common folder, built once and copied into each test's folder (the
// configuration file's paths moved along).
inline void CopyOfDemo(const korimo::test::TempFolder& temp) { korimo::test::CopyDemo(temp); }

inline QString Bool(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// An empty file (and its folder), for steps that only look whether a file is there.
inline void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Append);
}

// Records each step as "Name(arg, arg, ...)". A step answers True (IsDBUpdated and
// LacksVersionTable False) unless a call starting with one of `failing` flips its answer; a call
// starting with `raising` throws.
class StepRecorder {
 public:
  QStringList calls;
  QStringList failing;
  QString raising;
  // What the diary rebuild adds to the data set's problem text.
  QString diaryNote;
  // Runs inside a step's call (by its name), to look at the state while the step runs.
  std::map<QString, std::function<void(UpdateSession&)>> during;

  UpdateSteps Steps() {
    UpdateSteps s;
    s.IsDBUpdated = [this](UpdateSession& u, const QString& p) { return Call(u, "IsDBUpdated", {p}, false); };
    s.UpdateDBSchema = [this](UpdateSession& u, const QString& n, const QString& p) {
      return Call(u, "UpdateDBSchema", {n, p});
    };
    s.UpdateDBIndexes = [this](UpdateSession& u, const QString& n, const QString& p) {
      return Call(u, "UpdateDBIndexes", {n, p});
    };
    s.OnWorkCopy = [](UpdateSession&, const QString&, const QString& p,
                      const std::function<bool(const QString&)>& passes) { return passes(p); };
    s.InstallFromSkeleton = [this](UpdateSession& u, const QString& f, const QString& n, const QString& k,
                                   const QString& t) {
      return Call(u, "InstallFromSkeleton", {f, n, k, t});
    };
    s.LacksVersionTable = [this](UpdateSession& u, const QString& f, const QString& n) {
      return Call(u, "LacksVersionTable", {f, n}, false);
    };
    s.UpdateExportDB = [this](UpdateSession& u, const QString& f, const QString& n, const QString& k, const QString& a,
                              const QString& p) {
      return Call(u, "UpdateExportDB", {f, n, k, a, p});
    };
    s.EnsureMapFiles = [this](UpdateSession& u, const QString& f) { Call(u, "EnsureMapFiles", {f}); };
    s.UpdateData = [this](UpdateSession& u, const QString& t, const QString& target, const QString& o, const QString& f,
                          QString& problemText, bool a, bool b, const QString& m) {
      const bool result = Call(u, "UpdateData", {t, target, o, f, Bool(a), Bool(b), m});
      if (target == QLatin1String("Diary.mdb")) problemText += diaryNote;
      return result;
    };
    s.ClearEmptyBankFields = Path("ClearEmptyBankFields");
    s.AddBudgetStart = [this](UpdateSession& u, const QString& t, const QString& p) {
      return Call(u, "AddBudgetStart", {t, p});
    };
    s.RefreshFarmTrans = [this](UpdateSession& u, const QString& p, const QString& t, bool f) {
      return Call(u, "RefreshFarmTrans", {p, t, Bool(f)});
    };
    s.CheckWagetaxRates = [this](UpdateSession& u, const QString& p, const QString& n) {
      return Call(u, "CheckWagetaxRates", {p, n});
    };
    s.UpdateKiwiSaverDeductNames = Path("UpdateKiwiSaverDeductNames");
    s.CheckKiwiSaverEnrollType = Path("CheckKiwiSaverEnrollType");
    s.CheckKiwiSaverContributionRates = Path("CheckKiwiSaverContributionRates");
    s.CheckPayInterval = Path("CheckPayInterval");
    s.CheckContributionNames = Path("CheckContributionNames");
    s.FillWageNulls = Path("FillWageNulls");
    s.FixKiwiSaverTaxCredit = Path("FixKiwiSaverTaxCredit");
    s.CheckEarnerPremium = Path("CheckEarnerPremium");
    s.CheckAccommodationBenefit = Path("CheckAccommodationBenefit");
    s.FixDeductNames = Path("FixDeductNames");
    s.FixEmployeeDeductions = Path("FixEmployeeDeductions");
    s.CheckNZTaxTypes = Path("CheckNZTaxTypes");
    s.CheckESCTRates = Path("CheckESCTRates");
    s.AddVersionTable = [this](UpdateSession& u, const QString& p, std::int32_t v) {
      return Call(u, "AddVersionTable", {p, QString::number(v)});
    };
    s.AddCountryCodes = Path("AddCountryCodes");
    s.AddDefaultURLs = Path("AddDefaultURLs");
    s.UpdateWizardsDB = Path("UpdateWizardsDB");
    s.LanguageQueries = [this](UpdateSession& u, const QString& p, const QString& l) {
      return Call(u, "LanguageQueries", {p, l});
    };
    s.CheckLanguage = Path("CheckLanguage");
    s.RefreshLanguage = Path("RefreshLanguage");
    s.UpdatetaxType = Path("UpdatetaxType");
    s.DropTransBankQuery = Path("DropTransBankQuery");
    s.ConvertDiaryToGrid = [this](UpdateSession& u, const QString& d, const QString& m) {
      return Call(u, "ConvertDiaryToGrid", {d, m});
    };
    return s;
  }

  // The names of the steps called, in order (without arguments and status lines).
  QStringList Names() const {
    QStringList names;
    for (const QString& call : calls) {
      if (!call.startsWith(QLatin1String("status: "))) names << call.section(QLatin1Char('('), 0, 0);
    }
    return names;
  }
  // The recorded calls of one step, or those starting with a text that holds "(".
  QStringList CallsOf(const QString& name) const {
    const QString start = name.contains(QLatin1Char('(')) ? name : name + QLatin1Char('(');
    QStringList found;
    for (const QString& call : calls) {
      if (call.startsWith(start)) found << call;
    }
    return found;
  }

 private:
  UpdateSteps::PathStep Path(const char* name) {
    return [this, name](UpdateSession& u, const QString& p) { return Call(u, name, {p}); };
  }

  bool Call(UpdateSession& session, const QString& name, const QStringList& args, bool answer = true) {
    const QString call = name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
    calls << call;
    if (const auto it = during.find(name); it != during.end()) it->second(session);
    if (!raising.isEmpty() && call.startsWith(raising)) throw vb::VbError(3024, "Could not find file", "DAO.Database");
    for (const QString& prefix : failing) {
      if (call.startsWith(prefix)) return !answer;
    }
    return answer;
  }
};

// A status window that keeps its list and adds its action lines to the recorder's calls.
class RecordingDisplay : public StatusDisplay {
 public:
  explicit RecordingDisplay(StepRecorder* recorder = nullptr) : recorder_(recorder) {}
  QString list;
  QStringList actions;
  int repaints = 0;

  QString DataList() const override { return list; }
  void SetDataList(const QString& text) override { list = text; }
  void SetAction(const QString& text) override {
    actions << text;
    if (recorder_ != nullptr) recorder_->calls << QStringLiteral("status: ") + text;
  }
  void Repaint() override { ++repaints; }

 private:
  StepRecorder* recorder_;
};

// Windows without a window: a progress display that keeps what it is told, and a translation that
// runs at once, its message line kept. Nothing is shown.
class WindowsDouble : public UpdateWindows, public ProgressDisplay, public TranslationDisplay {
 public:
  QStringList steps;            // ShowStep's texts
  QList<int> values;            // UpdateProgress's values
  QStringList files;            // the translation's message lines
  QStringList headings;         // the translation window's headings
  int opened = 0, closed = 0;   // progress displays opened and let go of

  ProgressDisplay& OpenProgress(UpdateSession&) override {
    ++opened;
    return *this;
  }
  void CloseProgress(UpdateSession&, ProgressDisplay&) override { ++closed; }
  void ShowStep(const QString& text) override { steps << text; }
  void UpdateProgress(std::int16_t percent) override { values << percent; }
  void ShowTranslation(UpdateSession&, const QString& heading,
                       const std::function<void(TranslationDisplay&)>& translate) override {
    headings << heading;
    translate(*this);
  }
  void ShowFile(const QString& path) override { files << path; }
};

// Runs `call` with its first write (or file operation) failing for want of disk space, then its
// second, and so on, until a run meets no more writes, which is kept; after each failed run
// `check` gets the number of the write that failed. The number of writes.
inline int EachWriteFailingInTurn(UpdateSession& session, const std::function<void()>& call,
                                  const std::function<void(int)>& check) {
  int k = 1;
  for (; k < 1000; ++k) {
    int n = 0;
    bool failed = false;
    session.FaultPoint = [&](const QString&) {
      if (++n == k) {
        failed = true;
        vb::Raise(vb::kErrDiskFull);
      }
    };
    call();
    if (!failed) break;
    check(k);
  }
  session.FaultPoint = nullptr;
  return k - 1;
}

// A test folder with a data folder, where the data set lives, and a folder of definitions the
// test writes, from which the data-set builder makes its databases.
class DefinitionFolderTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    data = temp.PublicDocuments() + QStringLiteral("/data");
    QDir().mkpath(data);
    definitions = temp.Path(QStringLiteral("definitions"));
    QDir().mkpath(definitions);
  }

 public:
  // Writes a definition into the definitions folder; its path.
  QString WriteDefinition(const QString& name, const QString& text) {
    const QString path = QDir(definitions).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    return path;
  }

  // Builds a database at `path` from a definition's text (its database line added).
  void BuildFromText(const QString& path, const QString& text) {
    const QString name = QFileInfo(path).fileName();
    const QString file =
        WriteDefinition(name + QStringLiteral(".def"), QStringLiteral("database \"%1\"\n").arg(name) + text);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    mkdata::BuildDatabase(mkdata::LoadDefinitionFile(file), path);
  }

  QString data;
  QString definitions;
};

}  // namespace update::test
