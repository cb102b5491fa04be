/*
 * Corrects the tax types of a wage file inside WageCorrection runs. CheckNZTaxTypes works only
 * when the country code is 64. It moves "Secondary Bottom - SB" to list position 3 and renames old
 * lump-sum and withholding names to the current ones. It adds any of the three types still missing
 * through AddNZTaxType, which copies the remaining fields and the steps from the shared Wage32.mdb
 * skeleton. CheckWagetaxRates fills a file that has no types of the configured country from a
 * named skeleton, one type at a time through CopyTaxType, which copies the type and then its steps
 * under the new key.
 */
#include "update/migrations/basTaxTypes.h"

#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/vb/Conversions.h"

#include <QStringList>

namespace update {

namespace {

using OpenFailure = WageCorrection::OpenFailure;

// A tax type CheckNZTaxTypes adds when missing, with the step it gets when the skeleton has none
// of that name.
struct NZTaxType {
  const char* name;
  const char* query;      // its rows by name
  const char* condition;  // of its step query
  // Written into the type's Order field, its list position.
  std::int16_t order;
  // Written into EarnerPremium.
  bool earnerPremium;
  // This upper limit and the rate below form the single step used only when the skeleton has no
  // steps for the type.
  std::int32_t upperLimit;
  double rate;
};

const NZTaxType kSecondaryBottom = {"Secondary Bottom - SB",
                                    "SELECT * FROM TaxTypes WHERE TaxTypes.Taxname=\"Secondary Bottom - SB\";",
                                    "Where TaxTypes.Taxname = \"Secondary Bottom - SB\"",
                                    3,
                                    true,
                                    14000,
                                    12.54};
const NZTaxType kLumpSum = {"Lump Sum @ 12.54%",
                            "SELECT * FROM TaxTypes WHERE TaxTypes.Taxname=\"Lump Sum @ 12.54%\";",
                            "Where TaxTypes.Taxname = \"Lump Sum @ 12.54%\"",
                            11,
                            true,
                            14000,
                            12.54};
const NZTaxType kSchedular = {"Schedular Payment @ 10.5%",
                              "SELECT * FROM TaxTypes WHERE TaxTypes.Taxname=\"Schedular Payment @ 10.5%\";",
                              "Where TaxTypes.Taxname = \"Schedular Payment @ 10.5%\"",
                              7,
                              false,
                              1000000,
                              10.5};

// Steps are found by joining on the type's name rather than its key, because the same type has
// different keys in the file and the skeleton; the same query is run against both.
QString StepQuery(const NZTaxType& type) {
  return QStringLiteral("SELECT TaxSteps.TaxStepsID, TaxSteps.taxtypeID, TaxSteps.upperlimit, TaxSteps.taxrate ") +
         QStringLiteral("FROM TaxTypes INNER JOIN TaxSteps ON TaxTypes.TaxTypeID = TaxSteps.taxtypeID ") +
         QString::fromUtf8(type.condition);
}

// Case-insensitive, so "taxname" and "Taxname" count as the same field or type name.
bool Named(const QStringList& names, const QString& name) { return names.contains(name, Qt::CaseInsensitive); }

// Adds the type with the fields the skeleton's type of that name has besides those set here, and
// under it the skeleton's steps of that name (the old step when there are none). Adds that fail
// are passed over; a type that was not added then ends the procedure where its key is read.
void AddNZTaxType(WageCorrection& work, const NZTaxType& type) {
  dao::Database& db = work.Db();
  dao::Database& skeleton = work.Common(QStringLiteral("Wage32.mdb"));
  const QString query = QString::fromUtf8(type.query);
  dao::Recordset rs = db.OpenRecordset(query, dao::dbOpenDynaset);
  dao::Recordset model = skeleton.OpenRecordset(query, dao::dbOpenSnapshot);
  QStringList fields;
  // The file's own column names, so only fields the file's table has are copied from the skeleton.
  for (int i = 0; i < rs.Fields().Count(); ++i) fields << rs.Fields().Item(i).Name();
  // The first refused assignment abandons the rest of the block; the fields set before it stay on
  // the new row.
  vb::TryIgnoring(kRefusedRow, [&] {
    rs.AddNew();
    if (!model.EOF_()) {
      for (int i = 0; i < model.Fields().Count(); ++i) {
        const dao::Field field = model.Fields().Item(i);
        // These fields are set below from the table, or in the key's case left to the file, so the
        // skeleton's values for them are skipped.
        static const QStringList kSetHere = {QStringLiteral("TaxTypeID"), QStringLiteral("Taxname"),
                                             QStringLiteral("Order"), QStringLiteral("CountryPhone"),
                                             QStringLiteral("EarnerPremium")};
        if (!Named(kSetHere, field.Name()) && Named(fields, field.Name())) rs[field.Name()] = field.Value();
      }
    }
    rs[QStringLiteral("Taxname")] = QString::fromUtf8(type.name);
    rs[QStringLiteral("Order")] = type.order;
    rs[QStringLiteral("CountryPhone")] = std::int16_t{64};
    rs[QStringLiteral("EarnerPremium")] = type.earnerPremium;
  });
  // A row is saved only while the recordset is still in add mode; if AddNew itself was refused
  // there is nothing to save.
  if (rs.EditMode() == dao::dbEditAdd) work.SaveIgnoring(rs);
  rs.Close();
  model.Close();

  rs = db.OpenRecordset(query, dao::dbOpenDynaset);
  // The row is found again by name to learn its key; if the add failed, reading the key at end of
  // file raises and ends the procedure. With several rows of that name, the first one's key is
  // used.
  const std::int32_t typeId = vb::CLng(rs[QStringLiteral("TaxTypeID")].Value());
  rs.Close();

  dao::Recordset steps = db.OpenRecordset(StepQuery(type), dao::dbOpenDynaset);
  // Steps are added only when the type has none in the file, so a rerun adds none.
  if (steps.EOF_()) {
    struct Step {
      vb::Variant upperLimit, rate;
    };
    std::vector<Step> wanted;
    dao::Recordset shipped = skeleton.OpenRecordset(StepQuery(type), dao::dbOpenSnapshot);
    for (; !shipped.EOF_(); shipped.MoveNext())
      wanted.push_back({shipped[QStringLiteral("upperlimit")].Value(), shipped[QStringLiteral("taxrate")].Value()});
    shipped.Close();
    // For example, SB with no skeleton steps gets one step with upper limit 14000 and rate 12.54.
    if (wanted.empty()) wanted.push_back({type.upperLimit, type.rate});
    for (const Step& step : wanted) {
      vb::TryIgnoring(kRefusedRow, [&] {
        steps.AddNew();
        // The key is the file's, read above, not the skeleton's.
        steps[QStringLiteral("taxtypeID")] = typeId;
        steps[QStringLiteral("upperlimit")] = step.upperLimit;
        steps[QStringLiteral("taxrate")] = step.rate;
      });
      if (steps.EditMode() == dao::dbEditAdd) work.SaveIgnoring(steps);
    }
  }
  steps.Close();
}

// Every type's name, for the renames' test that the new name is free.
QStringList TaxTypeNames(dao::Database& db) {
  QStringList names;
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Taxname FROM TaxTypes"), dao::dbOpenSnapshot);
  for (; !rs.EOF_(); rs.MoveNext()) names << vb::CStr(rs.Fields(0).Value());
  rs.Close();
  return names;
}

}  // namespace

bool CheckNZTaxTypes(UpdateSession& session, const QString& WageFile) {
  bool result = false;
  WageCorrection(session, QStringLiteral(" CheckNZTaxTypes"))
      .Run(WageFile, OpenFailure::PassesOn, [&result](WageCorrection& work) {
        // Other countries return at once, leaving the result false.
        if (GetCountryCode() != 64) return;
        dao::Database& db = work.Db();
        // The SB type's list position.
        dao::Recordset rs = db.OpenRecordset(QString::fromUtf8(kSecondaryBottom.query), dao::dbOpenDynaset);
        // Only the first row of that name gets its position set to 3.
        if (!rs.EOF_()) {
          rs.Edit();
          rs[QStringLiteral("Order")] = std::int16_t{3};
          work.Save(rs);
        }
        // Save does not move the cursor, so EOF here still tells whether the type was found.
        const bool haveSB = !rs.EOF_();
        rs.Close();
        if (!haveSB) AddNZTaxType(work, kSecondaryBottom);

        // The lump sum's old name, unless a type has the new one already.
        QStringList names = TaxTypeNames(db);
        rs = db.OpenRecordset(QStringLiteral("SELECT * FROM TaxTypes WHERE TaxTypes.Taxname=\"Lump Sum @ 14.5%\";"),
                              dao::dbOpenDynaset);
        // When "Lump Sum @ 12.54%" already exists, the old-named row stays as it is and the
        // existing type is the one found below.
        if (!rs.EOF_() && !Named(names, QString::fromUtf8(kLumpSum.name))) {
          rs.Edit();
          rs[QStringLiteral("Taxname")] = QString::fromUtf8(kLumpSum.name);
          work.Save(rs);
        }
        rs.Close();
        rs = db.OpenRecordset(QString::fromUtf8(kLumpSum.query), dao::dbOpenDynaset);
        const bool haveLumpSum = !rs.EOF_();
        rs.Close();
        if (!haveLumpSum) AddNZTaxType(work, kLumpSum);

        // Withholding payments are schedular payments now.
        names = TaxTypeNames(db);
        rs = db.OpenRecordset(QStringLiteral("SELECT * FROM TaxTypes WHERE TaxTypes.Taxname like \"Withholding*\";"),
                              dao::dbOpenDynaset);
        for (; !rs.EOF_(); rs.MoveNext()) {
          const QString old = vb::CStr(rs[QStringLiteral("Taxname")].Value());
          // The 11 characters of "Withholding" are replaced: for example, "Withholding @ 10.5%"
          // becomes "Schedular Payment" + " @ 10.5%".
          const QString renamed = QStringLiteral("Schedular Payment") + old.mid(11);
          if (Named(names, renamed)) continue;
          rs.Edit();
          rs[QStringLiteral("Taxname")] = renamed;
          work.Save(rs);
          // The new name is recorded, so a second withholding type mapping to the same name is
          // left unrenamed.
          names << renamed;
        }
        rs.Close();
        rs = db.OpenRecordset(QString::fromUtf8(kSchedular.query), dao::dbOpenDynaset);
        const bool haveSchedular = !rs.EOF_();
        rs.Close();
        if (!haveSchedular) AddNZTaxType(work, kSchedular);
        // True only when the NZ corrections reach the end; an error thrown earlier leaves it
        // false.
        result = true;
      });
  return result;
}

void CheckWagetaxRates(UpdateSession& session, const QString& WageFile, const QString& SkeletonName) {
  WageCorrection(session, QStringLiteral(" CheckWagetaxRates"))
      .Run(WageFile, OpenFailure::Reported, [&SkeletonName](WageCorrection& work) {
        const QString country =
            QStringLiteral("(((TaxTypes.CountryPhone)=") + QString::number(GetCountryCode()) + QStringLiteral("));");
        dao::Database& db = work.Db();
        dao::Recordset held =
            db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW TaxTypeID, CountryPhone, TaxName ") +
                                 QStringLiteral("from TaxTypes ") + QStringLiteral("WHERE ") + country,
                             dao::dbOpenDynaset);
        const bool any = !held.EOF_();
        held.Close();
        // Any type of the country already in the file means nothing is copied, so a second run
        // changes nothing.
        if (any) return;
        // Every field of the skeleton's types: a copy of name and country alone would leave the
        // list position, tax code and levy flag empty.
        const QString rows = QStringLiteral("SELECT * FROM TaxTypes WHERE ") + country;
        dao::Database& skeleton = work.Common(SkeletonName);
        dao::Recordset source = skeleton.OpenRecordset(rows, dao::dbOpenSnapshot);
        dao::Recordset target = db.OpenRecordset(rows, dao::dbOpenDynaset);
        for (; !source.EOF_(); source.MoveNext()) CopyTaxType(work, target, source, skeleton, db);
        target.Close();
        source.Close();
      });
}

void CopyTaxType(WageCorrection& work, dao::Recordset& TargetTypes, dao::Recordset& SourceType, dao::Database& SourceDb,
                 dao::Database& TargetDb) {
  QStringList targetFields;
  for (int i = 0; i < TargetTypes.Fields().Count(); ++i) targetFields << TargetTypes.Fields().Item(i).Name();
  TargetTypes.AddNew();
  // Stays 0 when the source has no TaxTypeID field; the steps query then looks for key 0.
  std::int32_t oldId = 0;
  for (int i = 0; i < SourceType.Fields().Count(); ++i) {
    const dao::Field field = SourceType.Fields().Item(i);
    // The key is compared with exact letter case and never copied; other fields are matched to the
    // target's fields ignoring case.
    if (field.Name() == QLatin1String("TaxTypeID")) {
      oldId = vb::CLng(field.Value());
    } else if (targetFields.contains(field.Name(), Qt::CaseInsensitive)) {
      TargetTypes[field.Name()] = field.Value();
    }
  }
  work.Save(TargetTypes);
  // The bookmark moves to the saved row so the key the file gave it can be read.
  TargetTypes.SetBookmark(TargetTypes.LastModified());
  const std::int32_t newId = vb::CLng(TargetTypes[QStringLiteral("TaxTypeID")].Value());

  // The steps are selected by the skeleton's key. The target is opened with the same query only to
  // have a dynaset for adding, so its filter does not limit the new rows.
  const QString steps = QStringLiteral("select distinctrow TaxTypeID, upperlimit, taxrate ") +
                        QStringLiteral("from TaxSteps where TaxTypeID = ") + QString::number(oldId);
  dao::Recordset source = SourceDb.OpenRecordset(steps, dao::dbOpenSnapshot);
  if (!source.EOF_()) {
    dao::Recordset target = TargetDb.OpenRecordset(steps, dao::dbOpenDynaset);
    for (; !source.EOF_(); source.MoveNext()) {
      target.AddNew();
      // The positions follow the select list: 0 is TaxTypeID, 1 is upperlimit and 2 is taxrate.
      target.Fields(0) = newId;
      target.Fields(1) = source.Fields(1).Value();
      target.Fields(2) = source.Fields(2).Value();
      work.Save(target);
    }
    target.Close();
  }
  source.Close();
}

}  // namespace update
