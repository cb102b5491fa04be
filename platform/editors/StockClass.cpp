/*
 * Edits one row of [Stock Class Names]. CreateStockClassEditor returns the installed factory's
 * editor or, in a widget application, a dialog. The dialog opens the farm database, loads the row
 * with ReadStockClass and shows its name, sex and Individual. OK passes an edited copy to
 * SaveStockClass, which checks that the name is not blank and that no other class uses it, then
 * runs one parameterised UPDATE. The factory slot is a function-local static shared by the set,
 * read and create functions.
 */
#include "platform/editors/StockClass.h"

#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace editors {

namespace {

// The factory in force (empty: the default); set and read on the GUI thread only.
StockClassEditorFactory& StockClassSlot() {
  static StockClassEditorFactory factory;
  return factory;
}

// Creates an unnamed query definition on the SQL and binds each named value. Each name, such as
// "pClassID", must match a bracketed parameter in the SQL. Values are bound rather than spliced
// into the text, so a name containing quotes stays data.
dao::QueryDef Bound(dao::Database& db, const QString& sql,
                    std::initializer_list<std::pair<const char*, vb::Variant>> values) {
  dao::QueryDef qd = db.CreateQueryDef(QString(), sql);
  for (const auto& [name, value] : values) qd.SetParameterValue(QString::fromLatin1(name), value);
  return qd;
}

class StockClassDialog : public StockClassEditor {
 public:
  explicit StockClassDialog(QString farmPath) : farmPath_(std::move(farmPath)) {}
  void Edit(std::int32_t classId, std::int32_t stockTypeId, bool launchFlag) override;

 private:
  QString farmPath_;
};

// Opens its own connection for the whole edit and closes it after the modal loop. ReadStockClass
// raises before any window shows when the id has no row.
void StockClassDialog::Edit(std::int32_t classId, std::int32_t stockTypeId, bool launchFlag) {
  Q_UNUSED(stockTypeId);
  Q_UNUSED(launchFlag);
  dao::Database db = dao::DBEngine().OpenDatabase(farmPath_);
  StockClassRow row = ReadStockClass(db, classId);
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("frm_StockClass"));
  dialog.setWindowTitle(QStringLiteral("Stock Class Details"));
  // Twice the title's pixel width: a title 120 px wide gives a minimum of 240 px.
  dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) * 2);
  auto* name = new QLineEdit(row.Name, &dialog);
  name->setObjectName(QStringLiteral("txt_ClassName"));
  name->setMaxLength(50);
  auto* sex = new QComboBox(&dialog);
  sex->setObjectName(QStringLiteral("cbo_Sex"));
  sex->addItems({QStringLiteral("Female"), QStringLiteral("Male")});
  // Only "M" selects Male; any other stored text, including the "F" that ReadStockClass gives for
  // null, shows Female.
  sex->setCurrentIndex(row.Sex == QLatin1String("M") ? 1 : 0);
  auto* individual = new QComboBox(&dialog);
  individual->setObjectName(QStringLiteral("cbo_Individual"));
  individual->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
  individual->setCurrentIndex(row.Individual ? 1 : 0);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Name"), name);
  form->addRow(QStringLiteral("&Sex"), sex);
  form->addRow(QStringLiteral("&Individual"), individual);
  auto* ok = new QPushButton(QStringLiteral("&OK"), &dialog);
  ok->setObjectName(QStringLiteral("cmd_Okay"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
  cancel->setObjectName(QStringLiteral("cmd_cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addLayout(buttons);
  // OK stores the class; a refused entry is told and the window stays for its correction.
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    // Copies the loaded row so Id is kept. Because row itself is untouched, a refused save
    // followed by another OK still targets the same record.
    StockClassRow edited = row;
    edited.Name = name->text();
    edited.Sex = sex->currentIndex() == 1 ? QStringLiteral("M") : QStringLiteral("F");
    edited.Individual = individual->currentIndex() == 1;
    try {
      SaveStockClass(db, edited);
      dialog.accept();
    } catch (const vb::VbError& e) {
      suite::MsgBox(e.Description(), suite::kIconExclamation | suite::kButtonsOk, dialog.windowTitle());
      // Focus returns to the name, the field both of SaveStockClass's own checks concern.
      name->setFocus();
    }
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  dialog.exec();
  db.Close();
}

}  // namespace

std::unique_ptr<StockClassEditor> CreateStockClassEditor(const QString& farmPath) {
  // An installed factory wins even when it returns nullptr. Copying the std::function keeps the
  // call valid if the factory replaces itself.
  if (const StockClassEditorFactory factory = StockClassSlot()) return factory(farmPath);
  // qobject_cast gives nullptr for a plain QCoreApplication or for no application at all, so such
  // runs get no editor instead of a dialog.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return std::make_unique<StockClassDialog>(farmPath);
}

void SetStockClassEditorFactory(StockClassEditorFactory factory) { StockClassSlot() = std::move(factory); }

StockClassEditorFactory CurrentStockClassEditorFactory() { return StockClassSlot(); }

StockClassRow ReadStockClass(dao::Database& db, std::int32_t classId) {
  dao::Recordset rs = Bound(db,
                            QStringLiteral("SELECT [Class ID], [Class Name], Sex, Individual FROM [Stock Class Names] "
                                           "WHERE [Class ID] = [pClassID]"),
                            {{"pClassID", vb::Variant(classId)}})
                          .OpenRecordset(dao::dbOpenSnapshot);
  // An id with no row raises dao::kErrNoCurrentRecord naming it, e.g. "There is no stock class 7."
  if (rs.EOF_()) vb::Raise(dao::kErrNoCurrentRecord, QStringLiteral("There is no stock class %1.").arg(classId));
  StockClassRow row;
  row.Id = classId;
  // Fields are read by SELECT position (1 name, 2 sex, 3 Individual); field 0 is skipped because
  // the id is already known.
  const vb::Variant name = rs.Fields(1).Value();
  const vb::Variant sex = rs.Fields(2).Value();
  const vb::Variant individual = rs.Fields(3).Value();
  row.Name = name.IsNull() ? QString() : vb::CStr(name);
  row.Sex = sex.IsNull() ? QStringLiteral("F") : vb::CStr(sex);
  // A null Individual counts as false.
  row.Individual = !individual.IsNull() && vb::CBool(individual);
  rs.Close();
  return row;
}

void SaveStockClass(dao::Database& db, const StockClassRow& row) {
  // Whitespace-only names count as empty, but the untrimmed name is what gets stored.
  if (row.Name.trimmed().isEmpty()) vb::Raise(kErrStockClassNameRequired, QStringLiteral("Need to enter a Stock name"));
  // Excluding row.Id lets a class be saved under its own unchanged name while still catching a
  // clash with any other class.
  dao::Recordset other = Bound(db,
                               QStringLiteral("SELECT [Class ID] FROM [Stock Class Names] "
                                              "WHERE [Class Name] = [pName] AND [Class ID] <> [pClassID]"),
                               {{"pName", vb::Variant(row.Name)}, {"pClassID", vb::Variant(row.Id)}})
                             .OpenRecordset(dao::dbOpenSnapshot);
  const bool taken = !other.EOF_();
  // Closed before any raise, so the snapshot does not stay open on the error path.
  other.Close();
  if (taken) vb::Raise(kErrStockClassNameTaken, QStringLiteral("Another stock class is named %1.").arg(row.Name));
  Bound(
      db,
      QStringLiteral("UPDATE [Stock Class Names] SET [Class Name] = [pName], Sex = [pSex], Individual = [pIndividual] "
                     "WHERE [Class ID] = [pClassID]"),
      {{"pName", vb::Variant(row.Name)},
       {"pSex", vb::Variant(row.Sex)},
       {"pIndividual", vb::Variant(row.Individual)},
       {"pClassID", vb::Variant(row.Id)}})
      .Execute(dao::dbFailOnError);
}

}  // namespace editors
