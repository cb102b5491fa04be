/*
 * Translates database files in place by running the stored language queries each file holds, then
 * recording the language in its Version row. LanguageQueries handles one file inside one workspace
 * transaction. TranslateFiles walks a list of paths, skipping empty, absent or hidden ones.
 * RefreshLanguage builds that list with TranslationFiles and runs TranslateFiles from inside the
 * translation window's callback. Query names are read and sorted once per file before any query
 * runs, so the pass visits that fixed list.
 */
#include "update/language/LanguageQueries.h"

#include "update/driver/StartUp.h"
#include "update/language/TranslationFiles.h"
#include "update/migrations/basMainData.h"

#include "CommonCode/ErrorBox.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/profile/Paths.h"
#include "platform/suite/Components.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <algorithm>

namespace update {

namespace {

// The stored queries as the old engine listed them: by name, without regard to case.
QStringList QueryNames(const dao::Database& db) {
  QStringList names;
  const dao::QueryDefs queries = db.QueryDefs();
  for (int i = 0; i < queries.Count(); ++i) names << queries.Item(i).Name();
  // A stable, case-insensitive sort: "b", "A", "a" becomes "A", "a", "b", and the two equal names
  // keep their collection order.
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

// A plain directory look-up: hidden files count as missing.
bool FileFound(const QString& path) {
  const QString native = profile::NativePath(path);
  return profile::IsOrdinaryFile(native) && !profile::FileNameOf(native).startsWith(QLatin1Char('.'));
}

void RunQuietly(dao::Database& db, const QString& name) {
  // A query that cannot run (a select, a table or column the file lacks) is passed over; a file
  // that cannot be written is not.
  vb::TryIgnoring({dao::kErrCannotExecuteSelect, dao::kErrTooFewParameters, dao::kErrInputTableNotFound},
                  [&] { db.QueryDefs(name).Execute(dao::dbFailOnError); });
}

}  // namespace

bool LanguageQueries(UpdateSession& session, const QString& file, const QString& language) {
  const QString upperLanguage = language.toUpper();
  dao::Workspace ws = dao::DBEngine().Workspaces(0);
  dao::Database db;
  dao::Recordset version;
  dao::ScopedClose closing(version, db);
  bool result = true;
  try {
    db = dao::DBEngine().OpenDatabase(profile::NativePath(file));
    QString versionTable;
    QString languageField;
    const dao::TableDefs tables = db.TableDefs();
    for (int i = 0; i < tables.Count(); ++i) {
      const dao::TableDef table = tables.Item(i);
      // Names are compared upper-cased, but the field's own spelling is kept for the write below.
      // Only the first table named VERSION, in any case, is examined.
      if (table.Name().toUpper() != QLatin1String("VERSION")) continue;
      versionTable = table.Name();
      const dao::Fields fields = table.Fields();
      for (int f = 0; f < fields.Count(); ++f) {
        if (fields.Item(f).Name().toUpper() == QLatin1String("LANGUAGE")) languageField = fields.Item(f).Name();
      }
      break;
    }
    // With no Version table or no Language field, nothing is opened or run and the result stays
    // true.
    if (!languageField.isEmpty()) {
      // The queries and the Version write share this transaction. Commit is reached only when all
      // of them have returned, so an exception skips it.
      dao::Transaction transaction(ws);
      version = db.OpenRecordset(QStringLiteral("Version"), dao::dbOpenDynaset);
      // An empty Version table is treated like a missing one: no query runs and the result stays
      // true.
      if (!version.EOF_()) {
        const QStringList names = QueryNames(db);
        bool common = false;
        for (const QString& name : names) {
          const QString upper = name.toUpper();
          // Example for language "Spanish": "Spanish1" runs here, "LanguageFix" only sets common,
          // and "Customers" is ignored.
          if (upper.contains(upperLanguage)) {
            RunQuietly(db, name);
          } else if (upper.contains(QLatin1String("LANGUAGE"))) {
            common = true;
          }
        }
        // When common is set, the second pass runs every name holding LANGUAGE, in the same sorted
        // order.
        if (common) {
          for (const QString& name : names) {
            if (name.toUpper().contains(QLatin1String("LANGUAGE"))) RunQuietly(db, name);
          }
        }
        // A set FaultPoint is called with this tag after the queries and before the Version row is
        // edited.
        if (session.FaultPoint) session.FaultPoint(QStringLiteral("LanguageQueries Version"));
        version.Edit();
        // The upper-cased name is stored, so "Spanish" is written as "SPANISH".
        version[languageField] = vb::Variant(upperLanguage);
        version.Update();
      }
      version.Close();
      transaction.Commit();
    }
  } catch (const std::exception& e) {
    const vb::VbError error = vb::ToVbError(e);
    // An item-not-found error gets a box telling the user the file needs a Version table with a
    // Language field. Any other error is only logged. Either way the result is false.
    if (error.Number() == dao::kErrItemNotFound) {
      ShowErrorBox(error.Number(), error.Description(),
                   QStringLiteral("LanguageQueries\r\n\r\nNeed a more recent copy of ") + file +
                       QStringLiteral(" with a version table containing the field language"));
    } else {
      LogError(e, QStringLiteral("LanguageQueries"));
    }
    result = false;
  }
  return result;
}

bool CheckLanguage(UpdateSession& session, const QString& file) { return LanguageQueries(session, file, GetLanguage()); }

QString LanguageName() {
  // Each known language maps to its own name; any other text passes through.
  return GetLanguage();
}

void TranslateFiles(UpdateSession& session, const QStringList& files, const QString& language,
                    TranslationDisplay& display) {
  try {
    QString message;
    for (const QString& path : files) {
      if (path.isEmpty() || !FileFound(path)) continue;
      display.ShowFile(path);
      // message is overwritten on each failure, so only the last failed path is shown. Outside
      // debug mode no box appears here.
      if (!LanguageQueries(session, path, language) && IsDebugMode()) {
        message = QStringLiteral("Couldn't translate ") + path;
      }
    }
    if (!message.isEmpty()) suite::MsgBox(message, suite::kButtonsOk + suite::kIconInformation, kAppTitle);
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral("frm_timer"));
  }
}

void RefreshLanguage(UpdateSession& session, const QString& dataPath) {
  // Set before TranslationFiles runs: a non-empty path selects the ten standard files, and an
  // empty one selects the configured list.
  session.LanguageDataPath = dataPath;
  CheckAccountCodes(session, QString());
  const QStringList files = TranslationFiles(session);
  // Country 27's files carry their translation under "Ensa"; the heading names the language.
  const QString heading = LanguageName();
  // Example: in country 27 the window shows the language name while the queries run for "Ensa".
  const QString language = GetCountryCode() == 27 ? QStringLiteral("Ensa") : heading;
  session.Windows().ShowTranslation(session, TranslateText(QStringLiteral("Translating to |0|"), {heading}),
                                    [&](TranslationDisplay& display) {
                                      TranslateFiles(session, files, language, display);
                                    });
}

}  // namespace update
