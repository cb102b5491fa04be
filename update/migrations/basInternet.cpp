#include "update/migrations/basInternet.h"

#include "update/driver/FileOps.h"
#include "update/driver/Installation.h"
#include "update/driver/UpdateSequence.h"
#include "update/migrations/WageCorrection.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/jet/JetLiteral.h"
#include "platform/profile/Paths.h"
#include "platform/vb/VbError.h"

namespace update {

namespace {

using OpenFailure = WageCorrection::OpenFailure;
using Failures = WageCorrection::Failures;

bool HasIndexNamed(const dao::TableDef& table, const QString& name) {
  const dao::Indexes indexes = table.Indexes();
  for (int i = 0; i < indexes.Count(); ++i)
    if (indexes.Item(i).Name().compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

struct DefaultLink {
  const char* description;
  std::int32_t heading;
  const char* url;
};

// The links every internet database carries, in the order they are added.
constexpr DefaultLink kDefaultLinks[] = {
    {"The Rural Network", 5, "https://www.rural.co.nz/"},
    {"Ag Weather", 1, "https://www.agweather.co.nz/"},
    {"Weather Online", 1, "https://www.weatheronline.co.nz/"},
};

}  // namespace

void AddVersionTable(UpdateSession& session, const QString& file, float version) {
  WageCorrection(session, QStringLiteral("AddVersionTable"))
      .Run(file, OpenFailure::Reported, [version](WageCorrection& work) {
        dao::Database& db = work.Db();
        // A Version table that is already there stays as it is.
        vb::TryIgnoring({dao::kErrTableExists}, [&db] {
          dao::TableDef td = db.CreateTableDef(QStringLiteral("Version"));
          td.Fields().Append(td.CreateField(QStringLiteral("Version"), dao::dbSingle));
          td.Fields().Append(td.CreateField(QStringLiteral("Language"), dao::dbText, 50));
          db.TableDefs().Append(td);
        });
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Version"), dao::dbOpenDynaset);
        if (rs.EOF_()) {
          rs.AddNew();
          rs[QStringLiteral("Version")] = vb::Variant(version);
          rs[QStringLiteral("Language")] = vb::Variant(GetLanguage());
          work.Save(rs);
        }
        rs.Close();
      });
}

void AddCountryCodes(UpdateSession& session, const QString& file) {
  WageCorrection(session, QStringLiteral("AddCountryCodes")).Run(file, OpenFailure::Reported, [](WageCorrection& work) {
    dao::TableDef td = work.Db().TableDefs(QStringLiteral("URLS"));
    // A Country field that is already there stays as it is.
    vb::TryIgnoring({dao::kErrFieldDefinedTwice},
                    [&td] { td.Fields().Append(td.CreateField(QStringLiteral("Country"), dao::dbLong)); });
    work.Execute(QStringLiteral("UPDATE DISTINCTROW URLs SET URLs.Country = ") + QString::number(GetCountryCode()) +
                     QStringLiteral(" WHERE (((URLs.Country) Is Null));"),
                 dao::dbFailOnError);
    // A file from before the links had a country lost its one link per address and country with
    // the field; links found by both (AddURL) want it back.
    if (!HasIndexNamed(td, QStringLiteral("URL"))) {
      // Links that stand twice keep the file without it, and the log says why; the country codes
      // stay. A file that cannot be written ends the procedure.
      try {
        dao::Index index = td.CreateIndex(QStringLiteral("URL"));
        index.SetFields(QStringLiteral("+URL;+Country"));
        index.SetUnique(true);
        work.BeforeWrite();
        td.Indexes().Append(index);
      } catch (const vb::VbError& e) {
        if (e.Number() != dao::kErrDuplicateValue) throw;
        LogError(e, QStringLiteral("AddCountryCodes"));
      }
    }
  });
}

bool AddDefaultURLs(UpdateSession& session, const QString& file) {
  for (const DefaultLink& link : kDefaultLinks) {
    AddURL(session, file, QString::fromUtf8(link.url), QString::fromUtf8(link.description), link.heading,
           GetCountryCode());
  }
  return true;
}

bool AddURL(UpdateSession& session, const QString& file, const QString& url, const QString& description,
            std::int32_t heading, std::int32_t country) {
  return WageCorrection(session, QStringLiteral("AddURL"), Failures::Silent)
      .Run(file, OpenFailure::Reported, [&](WageCorrection& work) {
        // The address is taken as data: a quote in it is doubled, not the end of the text.
        dao::Recordset rs = work.Db().OpenRecordset(
            QStringLiteral("SELECT * FROM URLs WHERE (((URLs.URL)=") + dao::JetTextLiteral(url) +
                QStringLiteral(") AND ((URLs.Country)=") + QString::number(country) + QStringLiteral("));"),
            dao::dbOpenDynaset);
        if (rs.BOF() && rs.EOF_()) {
          rs.AddNew();
        } else {
          rs.Edit();
        }
        rs[QStringLiteral("URL")] = vb::Variant(url);
        rs[QStringLiteral("Description")] = vb::Variant(description);
        rs[QStringLiteral("Heading")] = vb::Variant(heading);
        rs[QStringLiteral("Country")] = vb::Variant(country);
        work.Save(rs);
        rs.Close();
      });
}

bool UpdateWizardsDB(UpdateSession& session, const QString& folder) {
  const QString path = InDataSet(folder, QStringLiteral("Wizards.mdb"));
  const QString native = profile::NativePath(path);
  // Only a data set without the file receives the common folder's copy: a file that is there but
  // cannot be opened (in use, damaged) holds the user's data.
  const bool present = profile::IsOrdinaryFile(native);
  if (!present) {
    try {
      CopyReplacing(session, profile::NativePath(CommonFilePath(QStringLiteral("Wizards.mdb"))), native);
    } catch (const std::exception&) {
      // The open below finds no file.
    }
  }
  try {
    return WageCorrection(session, QStringLiteral("UpdateWizardsDB"), Failures::Silent)
        .Run(path, OpenFailure::PassesOn, [](WageCorrection& work) {
          dao::Database& db = work.Db();
          if (HasTableNamed(db, QStringLiteral("Version"))) return;
          dao::TableDef td = db.CreateTableDef(QStringLiteral("Version"));
          td.Fields().Append(td.CreateField(QStringLiteral("Version"), dao::dbLong));
          db.TableDefs().Append(td);
          // A file without the tonne/kg row has no ratio to correct; its Version row is written all
          // the same, or every later run would find the table empty and never write it.
          dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW fertUnits.RatioElementToFert ") +
                                                   QStringLiteral("From fertUnits ") +
                                                   QStringLiteral("WHERE (((fertUnits.FertUnits)='tonne') AND "
                                                                  "((fertUnits.ElementUnits)='kg'));"),
                                               dao::dbOpenDynaset);
          if (!rs.EOF_()) {
            rs.Edit();
            rs[QStringLiteral("RatioElementToFert")] = vb::Variant(0.001);
            work.Save(rs);
          }
          rs.Close();
          rs = db.OpenRecordset(QStringLiteral("Version"), dao::dbOpenDynaset);
          rs.AddNew();
          rs[QStringLiteral("Version")] = vb::Variant(std::int32_t{5});
          work.Save(rs);
          rs.Close();
        });
  } catch (const std::exception& e) {
    if (present) {
      const vb::VbError error = vb::ToVbError(e);
      TellLeftAsIs(session, path, error.Number(), error.Description());
    }
  }
  return false;
}

}  // namespace update
