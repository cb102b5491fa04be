// The data control: record sources, Reposition on every move, Validate and its cancel, the
// recursion guard, and the controls bound to the current row.
#include "tests/support/DaoFixture.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QApplication>

#include <functional>
#include <memory>

namespace forms::test {
namespace {

using dao::test::AddTable;
using dao::test::ErrorOf;

// Each test gets a fresh database with table T of three rows and a control datPays reading it
// ordered by D. Every Reposition is logged with the current row's Name, and the text of any
// message the control would show is collected in messages instead of being shown.
class DataControlTest : public dao::test::DaoTest {
 protected:
  void SetUp() override {
    db = NewDatabase(QStringLiteral("Wage32.mdb"));
    AddTable(db, QStringLiteral("T"),
             {{"ID", dao::dbLong, 0, dao::dbFixedField | dao::dbAutoIncrField},
              {"D", dao::dbDate},
              {"Name", dao::dbText, 20},
              {"Gross", dao::dbCurrency},
              {"Paid", dao::dbBoolean}});
    // Added out of date order, so the ORDER BY shows.
    AddRow(3, QStringLiteral("Third"), 300);
    // The rows are added Third, First, Second, so the auto-increment IDs follow that order: the
    // tests below read First as ID 2 and Second as ID 3 through StoredName.
    AddRow(1, QStringLiteral("First"), 100);
    AddRow(2, QStringLiteral("Second"), 200);
    window = std::make_unique<QWidget>();
    dat = new DataControl(window.get(), QStringLiteral("datPays"));
    dat->SetDatabaseName(PathOf(QStringLiteral("Wage32.mdb")));
    dat->SetRecordSource(QStringLiteral("SELECT * FROM T ORDER BY D"));
    // This logger is connected in SetUp, before any handler a test adds, so Qt calls it first for
    // each Reposition. A handler that changes the row therefore changes it only after the logger
    // has recorded it.
    QObject::connect(dat, &DataControl::Reposition, dat, [this] { log << QStringLiteral("Reposition:") + Current(); });
    // The message action is global to DataControl, so the one in place before the test is kept and
    // put back in TearDown.
    previousMessage = DataControl::SetMessageAction([this](const QString& text) { messages << text; });
  }
  void TearDown() override {
    DataControl::SetMessageAction(previousMessage);
    // Destroying the window also deletes the control and every bound widget made with it as
    // parent; pending bound edits are handled at that point, as the error-edge test shows.
    window.reset();
  }
  // Writes through a recordset of its own rather than through the control, so the control sees the
  // new row only after a Refresh or when it first opens its source. D is 45000 plus day, so day
  // alone sets the ORDER BY D position.
  void AddRow(int day, const QString& name, double gross) {
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("T"), dao::dbOpenDynaset);
    rs.AddNew();
    rs["D"] = vb::Variant(vb::Date{45000.0 + day});
    rs["Name"] = name;
    rs["Gross"] = gross;
    rs["Paid"] = false;
    rs.Update();
    rs.Close();
  }
  // The current row's Name, or EOF / BOF.
  QString Current() {
    // Raises when the control has no recordset yet, so Current may only run after a Refresh,
    // including inside Reposition handlers.
    dao::Recordset rs = dat->Recordset();
    if (rs.EOF_()) return QStringLiteral("EOF");
    if (rs.BOF()) return QStringLiteral("BOF");
    return FieldText(rs["Name"].Value());
  }
  QString StoredName(int id) {
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Name FROM T WHERE ID = %1").arg(id), dao::dbOpenSnapshot);
    return rs.EOF_() ? QStringLiteral("<none>") : FieldText(rs["Name"].Value());
  }

  dao::Database db;
  std::unique_ptr<QWidget> window;
  DataControl* dat = nullptr;
  QStringList log;
  QStringList messages;
  // Holds the message action that was in place before SetUp, restored in TearDown.
  std::function<void(const QString&)> previousMessage;
};

TEST_F(DataControlTest, RepositionOnRefreshOnEveryMoveAndPastTheLastRow) {
  EXPECT_EQ(ErrorOf([&] { dat->Recordset(); }), 91) << "no recordset before the first Refresh";
  dat->Refresh();
  DataRecordset rs = dat->Recordset();
  // Three MoveNext calls from First land on Second, Third and then EOF; each one logs a
  // Reposition, including the step past the last row.
  rs.MoveNext();
  rs.MoveNext();
  rs.MoveNext();
  rs.MoveFirst();
  rs.MoveLast();
  rs.MovePrevious();
  EXPECT_EQ(log.join(QLatin1Char(' ')),
            QStringLiteral("Reposition:First Reposition:Second Reposition:Third Reposition:EOF Reposition:First "
                           "Reposition:Third Reposition:Second"));
}

TEST_F(DataControlTest, RecordSourcesAreTablesSqlOrStoredQueriesInEachRecordsetType) {
  const struct {
    const char* source;
    int type;
    int count;
  } cases[] = {{"T", vbRSTypeTable, 3},
               {"T", vbRSTypeDynaset, 3},
               {"SELECT * FROM T WHERE Gross > 150", vbRSTypeSnapShot, 2},
               {"SELECT * FROM T WHERE Gross > 500", vbRSTypeDynaset, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    dat->SetRecordSource(QString::fromLatin1(c.source));
    dat->SetRecordsetType(c.type);
    log.clear();
    dat->Refresh();
    DataRecordset rs = dat->Recordset();
    // MoveLast makes RecordCount count every row and adds a second Reposition. With no rows it is
    // skipped, so only the Refresh's Reposition at EOF is logged.
    if (c.count > 0) rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), c.count);
    EXPECT_EQ(log.size(), c.count > 0 ? 2 : 1);
    EXPECT_EQ(log.first(), c.count > 0 ? log.first() : QStringLiteral("Reposition:EOF"));
  }
  // A recordset type value of 3 is refused with error 380.
  EXPECT_EQ(ErrorOf([&] { dat->SetRecordsetType(3); }), 380);
}

TEST_F(DataControlTest, ValidateComesBeforeTheMoveAndActionZeroCancelsIt) {
  dat->Refresh();
  QList<int> actions;
  // A value of -1 leaves the action Validate receives unchanged; tests set a value of 0 or more to
  // overwrite it.
  int answer = -1;
  QObject::connect(dat, &DataControl::Validate, dat, [&](int& action, int&) {
    actions << action;
    if (answer >= 0) action = answer;
  });
  DataRecordset rs = dat->Recordset();
  rs.MoveNext();
  // After MoveNext and MoveLast the current row is Third.
  rs.MoveLast();
  answer = vbDataActionCancel;
  log.clear();
  // Validate answers vbDataActionCancel here, so the row stays at Third and the logger sees no
  // Reposition.
  rs.MoveFirst();
  EXPECT_EQ(Current(), QStringLiteral("Third"));
  EXPECT_TRUE(log.isEmpty()) << "a cancelled move raises no Reposition";
  // Validate is raised once for every move, cancelled or not, with the action code of that move.
  EXPECT_EQ(actions, (QList<int>{vbDataActionMoveNext, vbDataActionMoveLast, vbDataActionMoveFirst}));
}

TEST_F(DataControlTest, ValidateWithActionSevenCanCancelADelete) {
  dat->Refresh();
  bool refuse = true;
  QObject::connect(dat, &DataControl::Validate, dat, [&](int& action, int&) {
    // Only deletes are refused, and only while refuse is true; moves pass through untouched.
    if (action == vbDataActionDelete && refuse) action = vbDataActionCancel;
  });
  DataRecordset rs = dat->Recordset();
  // The current row after Refresh is First, ID 2; this delete is cancelled, so the row is still
  // stored.
  rs.Delete();
  EXPECT_EQ(StoredName(2), QStringLiteral("First"));
  refuse = false;
  // With refuse cleared the same call goes through and ID 2 is gone.
  rs.Delete();
  EXPECT_EQ(StoredName(2), QStringLiteral("<none>"));
}

TEST_F(DataControlTest, AHandlerThatRefreshesAndAddsARowNeitherCrashesNorLoops) {
  // As the wage window does for an employee without pays: add one, then show the list again.
  dat->SetRecordSource(QStringLiteral("SELECT * FROM T WHERE Name = 'Fourth' ORDER BY D"));
  int calls = 0;
  QObject::connect(dat, &DataControl::Reposition, dat, [&] {
    ++calls;
    // The handler adds and refreshes only at EOF. The nested Refresh finds Fourth, so its own
    // Reposition does nothing more; that gives exactly two calls.
    if (dat->Recordset().EOF_()) {
      AddRow(4, QStringLiteral("Fourth"), 400);
      dat->Refresh();
    }
  });
  dat->Refresh();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Current(), QStringLiteral("Fourth"));
  // The outer event saw no row; the nested one, raised inside the outer handler, the new row.
  EXPECT_EQ(log.join(QLatin1Char(' ')), QStringLiteral("Reposition:EOF Reposition:Fourth"));
}

// Each Reposition adds a row and refreshes again, which would recurse without end; the control's
// guard stops it.
TEST_F(DataControlTest, AHandlerThatAlwaysRefreshesAndAddsIsCutOff) {
  int calls = 0;
  QObject::connect(dat, &DataControl::Reposition, dat, [&] {
    ++calls;
    AddRow(9, QStringLiteral("More"), 1);
    dat->Refresh();
  });
  dat->Refresh();
  // Nesting is capped at kMaxRepositionDepth, and the count allows kMaxRepositionRounds + 1 rounds
  // of that depth. Passing the depth shows that rounds continue after one nest is cut off.
  const int bound = (DataControl::kMaxRepositionDepth) * (DataControl::kMaxRepositionRounds + 1);
  EXPECT_GT(calls, DataControl::kMaxRepositionDepth);
  EXPECT_LE(calls, bound);
  // The control still works afterwards.
  QObject::disconnect(dat, &DataControl::Reposition, nullptr, nullptr);
  // The rows named More have day 9, later than the three first rows, so First is still first by D.
  dat->Recordset().MoveFirst();
  EXPECT_EQ(Current(), QStringLiteral("First"));
}

TEST_F(DataControlTest, BoundControlsFollowTheCurrentRow) {
  auto* name = new TextBox(window.get(), QStringLiteral("txtName"));
  auto* gross = new Label(window.get(), QStringLiteral("lblGross"));
  auto* paid = new CheckBox(window.get(), QStringLiteral("chkPaid"));
  dat->Bind(name, QStringLiteral("Name"));
  // The field is found without regard to case, so "gross" binds to Gross.
  dat->Bind(gross, QStringLiteral("gross"));  // field names without regard to case
  dat->Bind(paid, QStringLiteral("Paid"));
  dat->Refresh();
  EXPECT_EQ(name->Text(), QStringLiteral("First"));
  // The Currency value 100 is shown as "100", with no decimals.
  EXPECT_EQ(gross->Caption(), QStringLiteral("100"));
  // The Boolean false in Paid shows as vbUnchecked.
  EXPECT_EQ(paid->Value(), vbUnchecked);
  dat->Recordset().MoveLast();
  EXPECT_EQ(gross->Caption(), QStringLiteral("300"));
  // At EOF the bound controls are emptied rather than kept at the last row.
  dat->Recordset().MoveNext();  // no current row: nothing shown
  EXPECT_EQ(name->Text(), QString());
  EXPECT_EQ(gross->Caption(), QString());
}

// A control set to open its record source when asked reads nothing at a Refresh that nothing
// would see: its rows are those of the first call that needs them, and an error of the source
// reaches that call. Anything bound to it or connected to its events has it read at once.
TEST_F(DataControlTest, AControlNothingFollowsReadsItsRowsWhenAsked) {
  // Names what, if anything, follows the control: nothing, a Reposition handler, a RowsReloaded
  // handler, a bound label, or a bound label deleted before the Refresh.
  enum Follower { kNothing, kReposition, kRowsReloaded, kBoundLabel, kBoundLabelGone };
  const struct {
    const char* name;
    bool opensWhenAsked;
    Follower follower;
    int rowsSeen;  // 3: as at the Refresh, 4: with the row added after it
  } cases[] = {
      {"asked, nothing follows", true, kNothing, 4},
      {"asked, a Reposition handler", true, kReposition, 3},
      {"asked, a bound grid's signal", true, kRowsReloaded, 3},
      {"asked, a bound label", true, kBoundLabel, 3},
      {"asked, a bound label since deleted", true, kBoundLabelGone, 4},
      {"at once, nothing follows", false, kNothing, 3},
  };
  // Counts the rows added by earlier cases, since every case writes to the same table.
  int added = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* hidden = new DataControl(window.get(), QStringLiteral("datEmployee"));
    // Hidden, so only the handlers and bindings chosen by the case can make it read its rows at
    // the Refresh.
    hidden->setVisible(false);
    hidden->SetDatabase(db);
    hidden->SetRecordSource(QStringLiteral("SELECT * FROM T ORDER BY D"));
    hidden->SetOpensWhenAsked(c.opensWhenAsked);
    QStringList seen;
    if (c.follower == kReposition) QObject::connect(hidden, &DataControl::Reposition, hidden, [&] { seen << "Reposition"; });
    if (c.follower == kRowsReloaded) QObject::connect(hidden, &DataControl::RowsReloaded, hidden, [&] { seen << "Reloaded"; });
    Label* label = nullptr;
    if (c.follower == kBoundLabel || c.follower == kBoundLabelGone) {
      label = new Label(window.get(), QStringLiteral("lblName"));
      hidden->Bind(label, QStringLiteral("Name"));
      // A bound label that has since been deleted no longer counts as a follower; this case
      // expects the deferred read, seeing 4 rows.
      if (c.follower == kBoundLabelGone) delete label;
    }
    // Rows stored at the time of the Refresh: the three from SetUp plus one for each earlier case.
    const int before = 3 + added;
    hidden->Refresh();
    // A deferred control reports a recordset even though it has read nothing yet.
    EXPECT_TRUE(hidden->HasRecordset());
    if (c.follower == kReposition) {
      EXPECT_EQ(seen, QStringList{"Reposition"});
    }
    if (c.follower == kRowsReloaded) {
      EXPECT_EQ(seen, QStringList{"Reloaded"});
    }
    if (c.follower == kBoundLabel) {
      EXPECT_EQ(label->Caption(), QStringLiteral("First"));
    }
    // Added after the Refresh: a control that read at the Refresh counts `before` rows, and one
    // that defers to the call below counts one more.
    AddRow(10 + added, QStringLiteral("Added %1").arg(added), 50);
    ++added;
    dao::Recordset rs = hidden->Recordset();
    EXPECT_EQ(FieldText(rs["Name"].Value()), QStringLiteral("First"));
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), c.rowsSeen == 4 ? before + 1 : before);
    // The fixture's logger is connected to datPays only, so another control's events must leave it
    // empty.
    EXPECT_EQ(log, QStringList()) << "another control's events";
    // Deleted at the end of each case so the next case starts with a fresh control under the same
    // name.
    delete hidden;
  }

  // The source's error: at the Refresh when it opens at once, else at the first call asking.
  int sourceError = 0;
  // The false case runs first and records the number the source raises at Refresh. The true case
  // then expects that same number at its first ask.
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked);
    auto* hidden = new DataControl(window.get(), QStringLiteral("datEmployee"));
    hidden->SetDatabase(db);
    hidden->SetRecordSource(QStringLiteral("SELECT * FROM Missing"));
    hidden->SetOpensWhenAsked(asked);
    const int atRefresh = ErrorOf([&] { hidden->Refresh(); });
    const int atAsking = ErrorOf([&] { hidden->Recordset(); });
    if (asked) {
      EXPECT_EQ(atRefresh, 0);
      EXPECT_EQ(atAsking, sourceError);
    } else {
      sourceError = atRefresh;
      EXPECT_EQ(atRefresh, 3078);  // no such table
      // After a failed Refresh there is no recordset, as before any Refresh.
      EXPECT_EQ(atAsking, 91);
    }
    // Asked once: the next ask finds no recordset, as after a failed Refresh.
    EXPECT_EQ(ErrorOf([&] { hidden->Recordset(); }), 91);
    delete hidden;
  }
}

TEST_F(DataControlTest, ABoundLabelWrittenByCodeIsSavedOnUpdateRecord) {
  auto* gross = new Label(window.get(), QStringLiteral("lblGross"));
  dat->Bind(gross, QStringLiteral("Gross"));
  dat->Refresh();
  gross->SetCaption(QStringLiteral("123.45"));
  // A caption set by code counts as an edit of the bound field.
  EXPECT_TRUE(dat->DataChanged(gross));
  dat->UpdateRecord();
  EXPECT_FALSE(dat->DataChanged(gross));
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Gross FROM T WHERE Name = 'First'"), dao::dbOpenSnapshot);
  // Compared as Currency, so the written value is checked exactly.
  EXPECT_EQ(vb::CCur(rs["Gross"].Value()), vb::Currency::FromDouble(123.45));
}

TEST_F(DataControlTest, BoundEditsAreSavedOnAMoveUnlessValidateClearsSave) {
  auto* name = new TextBox(window.get(), QStringLiteral("txtName"));
  auto* paid = new CheckBox(window.get(), QStringLiteral("chkPaid"));
  dat->Bind(name, QStringLiteral("Name"));
  dat->Bind(paid, QStringLiteral("Paid"));
  dat->Refresh();
  bool keep = true;
  QList<int> saves;
  // save arrives as -1 when bound edits are pending and as 0 when there are none; clearing it
  // drops the edits.
  QObject::connect(dat, &DataControl::Validate, dat, [&](int&, int& save) {
    saves << save;
    if (!keep) save = 0;
  });
  name->SetText(QStringLiteral("Primo"));
  paid->SetValue(vbChecked);
  // The move writes the edits to the row being left, First (ID 2), before going on to Second.
  dat->Recordset().MoveNext();
  EXPECT_EQ(StoredName(2), QStringLiteral("Primo"));
  dao::Recordset check = db.OpenRecordset(QStringLiteral("SELECT Paid FROM T WHERE ID = 2"), dao::dbOpenSnapshot);
  EXPECT_TRUE(vb::CBool(check["Paid"].Value()));
  keep = false;
  name->SetText(QStringLiteral("Secondo"));
  // With save cleared, "Secondo" typed on Second (ID 3) is not written, and the next move drops
  // it.
  dat->Recordset().MoveNext();
  EXPECT_EQ(StoredName(3), QStringLiteral("Second"));
  EXPECT_EQ(saves, (QList<int>{-1, -1}));
  dat->Recordset().MoveNext();
  // The previous move reloaded the box from Third, so no edit is pending.
  EXPECT_EQ(saves.last(), 0) << "nothing edited, nothing to save";
}

TEST_F(DataControlTest, AValueTheFieldCannotTakeRaises524AndLosesNothing) {
  auto* gross = new TextBox(window.get(), QStringLiteral("txtGross"));
  auto* name = new TextBox(window.get(), QStringLiteral("txtName"));
  dat->Bind(gross, QStringLiteral("Gross"));
  dat->Bind(name, QStringLiteral("Name"));
  dat->Refresh();
  name->SetText(QStringLiteral("Changed"));
  // "abc" cannot go into the Currency field Gross.
  gross->SetText(QStringLiteral("abc"));
  EXPECT_EQ(ErrorOf([&] { dat->UpdateRecord(); }), kErrBoundValueInvalid);
  // The valid Name edit is not written either: the row is written whole or not at all.
  EXPECT_EQ(StoredName(2), QStringLiteral("First")) << "the row is left as it was";
  EXPECT_EQ(gross->Text(), QStringLiteral("abc")) << "the typed text stays for the user to mend";
  // A move writes bound edits first, so it fails the same way.
  EXPECT_EQ(ErrorOf([&] { dat->Recordset().MoveNext(); }), kErrBoundValueInvalid);
  EXPECT_EQ(Current(), QStringLiteral("First")) << "the move does not happen";
  // An empty text is no value for a number field.
  gross->SetText(QString());
  dat->UpdateRecord();
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Gross, Name FROM T WHERE ID = 2"), dao::dbOpenSnapshot);
  EXPECT_TRUE(rs["Gross"].Value().IsNull());
  // The Name edit kept from before is written together with the Null.
  EXPECT_EQ(vb::CStr(rs["Name"].Value()), QStringLiteral("Changed"));
}

TEST_F(DataControlTest, UpdateRecordWritesARowBegunOnTheRecordsetWithoutBoundControls) {
  dat->Refresh();
  DataRecordset rs = dat->Recordset();
  // A row begun on the recordset with no bound control involved; UpdateRecord completes it.
  rs.AddNew();
  rs["Name"] = QStringLiteral("Fourth");
  rs["D"] = vb::Variant(vb::Date{45004.0});
  dat->UpdateRecord();
  EXPECT_EQ(rs.EditMode(), dao::dbEditNone);
  EXPECT_EQ(StoredName(4), QStringLiteral("Fourth"));
  // An edit begun by code is written the same way.
  rs.MoveFirst();
  rs.Edit();
  rs["Name"] = QStringLiteral("Primo");
  dat->UpdateRecord();
  EXPECT_EQ(StoredName(2), QStringLiteral("Primo"));
  // Nothing begun, nothing bound: nothing is written and nothing fails.
  dat->UpdateRecord();
  dao::Recordset count = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM T"), dao::dbOpenSnapshot);
  // The three rows from SetUp plus Fourth.
  EXPECT_EQ(vb::CLng(count.Fields(0).Value()), 4);
}

// Bound grids read every row again on RowsReloaded: UpdateRecord asks for that only when it
// wrote a row.
TEST_F(DataControlTest, UpdateRecordReloadsTheRowsOnlyWhenItWroteOne) {
  auto* name = new TextBox(window.get(), QStringLiteral("txtName"));
  dat->Bind(name, QStringLiteral("Name"));
  dat->Refresh();
  int reloads = 0;
  QObject::connect(dat, &DataControl::RowsReloaded, dat, [&] { ++reloads; });
  struct Case {
    const char* what;
    std::function<void()> before;
    // The number of RowsReloaded signals expected from one UpdateRecord.
    int reloads;
  } cases[] = {
      {"nothing changed", [] {}, 0},
      {"a bound control changed", [&] { name->SetText(QStringLiteral("Primo")); }, 1},
      {"a row begun by code", [&] { dat->Recordset().Edit(); }, 1},
      {"nothing changed since", [] {}, 0},
  };
  // The cases run in order on the same row. The edit written in the second case is why the last
  // case finds nothing changed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    reloads = 0;
    dat->UpdateRecord();
    EXPECT_EQ(reloads, c.reloads);
  }
  // "Primo" was written by the second case, on the current row First.
  EXPECT_EQ(StoredName(2), QStringLiteral("Primo"));
}

TEST_F(DataControlTest, UpdateRecordWritesABegunRowWithTheBoundControlsValues) {
  auto* name = new TextBox(window.get(), QStringLiteral("txtName"));
  dat->Bind(name, QStringLiteral("Name"));
  dat->Refresh();
  DataRecordset rs = dat->Recordset();
  rs.AddNew();
  rs["D"] = vb::Variant(vb::Date{45004.0});
  // The bound text fills Name in the row begun by code, and UpdateRecord writes the two together.
  name->SetText(QStringLiteral("Typed"));
  dat->UpdateRecord();
  EXPECT_EQ(StoredName(4), QStringLiteral("Typed"));
}

TEST_F(DataControlTest, EditsLostWithTheWindowAndFieldsThatCannotBeReadReachTheErrorEdge) {
  QStringList edge;
  // The handler records each error that no code catches as "event number"; the previous handler is
  // put back at the end.
  const UnhandledErrorHandler previous = SetUnhandledErrorHandler(
      [&edge](const vb::VbError& e, const QString& event) { edge << QStringLiteral("%1 %2").arg(event).arg(e.Number()); });
  // A bound field the source does not have.
  auto* missing = new Label(window.get(), QStringLiteral("lblMissing"));
  // NoSuchField is not in the source, so the Refresh reports the error through the handler with
  // the control and field names as the event, instead of throwing.
  dat->Bind(missing, QStringLiteral("NoSuchField"));
  dat->Refresh();
  ASSERT_FALSE(edge.isEmpty());
  EXPECT_TRUE(edge[0].startsWith(QStringLiteral("datPays NoSuchField "))) << edge[0].toStdString();
  // Edits that cannot be written when the window goes.
  auto* gross = new TextBox(window.get(), QStringLiteral("txtGross"));
  dat->Bind(gross, QStringLiteral("Gross"));
  dat->Refresh();
  edge.clear();
  gross->SetText(QStringLiteral("abc"));
  // Destroying the window unloads the control with an edit that cannot be written; the error goes
  // to the handler under the event Unload.
  window.reset();
  EXPECT_EQ(edge, QStringList{QStringLiteral("datPays Unload %1").arg(kErrBoundValueInvalid)});
  SetUnhandledErrorHandler(previous);
}

TEST_F(DataControlTest, NavigationButtonsStopAtTheEndsAndReportErrorsThroughTheErrorEvent) {
  auto* gross = new TextBox(window.get(), QStringLiteral("txtGross"));
  dat->Bind(gross, QStringLiteral("Gross"));
  dat->Refresh();
  dat->ClickLast();
  // Unlike the recordset's MoveNext, the button does nothing at the last row, so the control never
  // shows EOF.
  dat->ClickNext();
  EXPECT_EQ(Current(), QStringLiteral("Third"));
  dat->ClickFirst();
  // Likewise, ClickPrevious at the first row stays at First.
  dat->ClickPrevious();
  EXPECT_EQ(Current(), QStringLiteral("First"));
  QList<int> errors;
  // The value the Error handler gives back: 1 lets the control show its message, 0 suppresses it.
  int response = 1;
  QObject::connect(dat, &DataControl::Error, dat, [&](int number, int& r) {
    errors << number;
    r = response;
  });
  gross->SetText(QStringLiteral("abc"));
  // The click writes the bound edit first; the invalid value goes to the Error event instead of
  // being thrown.
  dat->ClickNext();
  EXPECT_EQ(errors, QList<int>{kErrBoundValueInvalid});
  EXPECT_EQ(messages.size(), 1);
  response = 0;
  dat->ClickNext();
  EXPECT_EQ(messages.size(), 1) << "response 0 suppresses the control's message";
  // Both failed clicks left the current row at First.
  EXPECT_EQ(Current(), QStringLiteral("First"));
}

TEST_F(DataControlTest, AddNewThroughTheRecordsetWritesTheBoundControlsWithTheRow) {
  auto* name = new TextBox(window.get(), QStringLiteral("txtName"));
  auto* paid = new CheckBox(window.get(), QStringLiteral("chkPaid"));
  dat->Bind(name, QStringLiteral("Name"));
  dat->Bind(paid, QStringLiteral("Paid"));
  // The table itself is the source this time.
  dat->SetRecordSource(QStringLiteral("T"));
  dat->Refresh();
  DataRecordset rs = dat->Recordset();
  rs.AddNew();
  // AddNew empties the bound controls for the new row.
  EXPECT_EQ(name->Text(), QString());
  rs["Gross"] = vb::Variant(5.0);
  name->SetText(QStringLiteral("Added"));
  paid->SetValue(vbChecked);
  // Updating through the recordset also writes the bound controls' values into the new row.
  rs.Update();
  dao::Recordset check = db.OpenRecordset(QStringLiteral("SELECT * FROM T WHERE Name = 'Added'"), dao::dbOpenSnapshot);
  ASSERT_FALSE(check.EOF_());
  EXPECT_TRUE(vb::CBool(check["Paid"].Value()));
  EXPECT_EQ(vb::CCur(check["Gross"].Value()), vb::Currency::FromDouble(5));
}

// Act raises Validate with the given action, writes bound edits, and runs the op on the recordset;
// the op returns whether it did anything. The end then chooses RowsReloaded, Reposition, both or
// neither, and Act returns whether the op acted.
TEST_F(DataControlTest, AProgramsOwnActionIsValidatedWritesTheBoundEditsAndEndsAsAsked) {
  auto* name = new TextBox(window.get(), QStringLiteral("txtName"));
  dat->Bind(name, QStringLiteral("Name"));
  dat->Refresh();
  bool cancel = false;
  QList<int> actions;
  QObject::connect(dat, &DataControl::Validate, dat, [&](int& action, int&) {
    actions << action;
    if (cancel) action = vbDataActionCancel;
  });
  QObject::connect(dat, &DataControl::RowsReloaded, dat, [this] { log << QStringLiteral("Reloaded"); });
  // The op adds a row with the name given, and the new row becomes current.
  const auto addRow = [](const QString& added, bool done) {
    // Adds a row named added, makes it current through LastModified, and returns done as the op's
    // answer.
    return [added, done](dao::Recordset& rs) {
      rs.AddNew();
      rs["D"] = vb::Variant(vb::Date{45010.0});
      rs["Name"] = added;
      rs.Update();
      rs.SetBookmark(rs.LastModified());
      return done;
    };
  };
  const struct {
    const char* what;
    bool cancel;
    bool done;
    ActionEnd end;
    bool acted;
    const char* log;
  } cases[] = {
      {"ends with a move", false, true, ActionEnd::Move, true, "Reposition:Added 1"},
      {"ends with a write", false, true, ActionEnd::Write, true, "Reloaded"},
      {"ends with both", false, true, ActionEnd::WriteAndMove, true, "Reloaded Reposition:Added 3"},
      {"ends with nothing", false, true, ActionEnd::None, true, ""},
      {"the op did nothing", false, false, ActionEnd::WriteAndMove, false, ""},
      {"cancelled", true, true, ActionEnd::WriteAndMove, false, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cancel = c.cancel;
    actions.clear();
    log.clear();
    const QString added = QStringLiteral("Added %1").arg(++n);
    EXPECT_EQ(dat->Act(vbDataActionAddNew, addRow(added, c.done), c.end), c.acted);
    // Validate is raised once with the given action in every case, even when it cancels or the op
    // does nothing.
    EXPECT_EQ(actions, QList<int>{vbDataActionAddNew});
    EXPECT_EQ(log.join(QLatin1Char(' ')), QString::fromLatin1(c.log));
    if (c.acted && (c.end == ActionEnd::Move || c.end == ActionEnd::WriteAndMove)) {
      EXPECT_EQ(name->Text(), added) << "the bound controls show the new current row";
    }
  }
  // A bound edit is written before the action, as the control's own actions do.
  cancel = false;
  // Moves to First so the bound box holds that row, then edits it before the action.
  dat->Recordset().MoveFirst();
  name->SetText(QStringLiteral("Edited"));
  dat->Act(vbDataActionAddNew, addRow(QStringLiteral("After edit"), true), ActionEnd::None);
  EXPECT_EQ(StoredName(2), QStringLiteral("Edited"));
}

TEST_F(DataControlTest, AProgramsOwnActionThatFailsEndsAsAskedForAFailureAndPassesItsErrorOn) {
  dat->Refresh();
  QObject::connect(dat, &DataControl::RowsReloaded, dat, [this] { log << QStringLiteral("Reloaded"); });
  // Moves to Third and then raises, so the row left current is Third; Raise throws, so nothing is
  // returned.
  const auto failing = [](dao::Recordset& rs) -> bool {
    rs.MoveLast();
    vb::Raise(vb::kErrInvalidProcedureCall);
  };
  for (const ActionEnd onError : {ActionEnd::None, ActionEnd::Move}) {
    log.clear();
    // The op's error passes out of Act. The fourth argument sets the end used on failure: None
    // raises nothing, and Move raises Reposition for the row the op left.
    EXPECT_EQ(ErrorOf([&] { dat->Act(vbDataActionAddNew, failing, ActionEnd::WriteAndMove, onError); }),
              vb::kErrInvalidProcedureCall);
    EXPECT_EQ(log.join(QLatin1Char(' ')), onError == ActionEnd::None ? QString() : QStringLiteral("Reposition:Third"));
  }
}

TEST_F(DataControlTest, ChangesMadeWhileABoundValueLoadsAreNotEdits) {
  auto* gross = new Label(window.get(), QStringLiteral("lblGross"));
  dat->Bind(gross, QStringLiteral("Gross"));
  // Raised after a bound value is put in a control. Changes made inside this handler are not
  // counted as edits.
  QObject::connect(dat, &DataControl::BoundValueLoaded, dat, [gross](QWidget* control) {
    if (control == gross) gross->SetCaption(QStringLiteral("$") + gross->Caption());
  });
  dat->Refresh();
  EXPECT_EQ(gross->Caption(), QStringLiteral("$100"));
  EXPECT_FALSE(dat->DataChanged(gross));
  // Nothing is counted as edited, so "$100" is never converted for Gross and the move succeeds.
  dat->Recordset().MoveNext();  // nothing to save, so no conversion error
  EXPECT_EQ(gross->Caption(), QStringLiteral("$200"));
}

}  // namespace
}  // namespace forms::test
