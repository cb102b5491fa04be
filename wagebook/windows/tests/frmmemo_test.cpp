// The memo window on a fixture pay: what it shows, what OK and Cancel write, and the memo button
// with no shown pay.
#include "wagebook/windows/frmMemo.h"

#include "wagebook/windows/tests/WindowsFixture.h"

#include "platform/forms/Controls.h"
#include "platform/suite/testing/ScopedComponents.h"

namespace wagebook {
namespace {

class MemoTest : public test::WindowsTest {
 protected:
  void SetUp() override {
    OpenSkeletons();
    Run("INSERT INTO Wages (WageID, EmployeeID, [Date], Gross, Details) VALUES (7, 3, #11/20/2026#, 100, 'Paid early')");
    Run("INSERT INTO Wages (WageID, EmployeeID, [Date], Gross) VALUES (8, 3, #11/27/2026#, 200)");
    OpenMainWindow(3);  // shows the first pay, 20/11/2026
  }
  vb::Variant Details(int wageID) { return Scalar(QStringLiteral("SELECT Details FROM Wages WHERE WageID = %1").arg(wageID)); }

  // The window loaded and activated as the memo button shows it, left open for the test.
  frmMemo& Open() {
    memo = std::make_unique<frmMemo>(session);
    memo->Show();
    QApplication::setActiveWindow(memo.get());
    return *memo;
  }
  std::unique_ptr<frmMemo> memo;
};

TEST_F(MemoTest, ShowsTheShownPaysMemoWithTheFocusInIt) {
  frmMemo& w = Open();
  EXPECT_EQ(w.Caption(), "Memo");
  EXPECT_EQ(w.cmdSave->Caption(), "&OK");
  EXPECT_EQ(w.cmdCancel->Caption(), "Cancel");
  EXPECT_EQ(w.Find<forms::MemoBox>("txtMemo"), w.txtMemo);
  EXPECT_EQ(w.txtMemo->Text(), "Paid early");
  EXPECT_EQ(QApplication::focusWidget(), w.txtMemo);
  EXPECT_EQ(w.CancelButton(), w.cmdCancel);
}

TEST_F(MemoTest, OkStoresTheTextAsTypedAndAnEmptyMemoAsNull) {
  struct Case {
    QString typed;
    vb::Variant stored;
  } cases[] = {
      {"", vb::Variant::Null()},
      {" ", " "},
      {"Two lines\r\nof memo", "Two lines\r\nof memo"},
      {"  padded  ", "  padded  "},
  };
  for (const Case& c : cases) {
    frmMemo& w = Open();
    w.txtMemo->SetText(c.typed);
    w.cmdSave->SetValue(true);
    EXPECT_FALSE(w.Loaded());
    const vb::Variant details = Details(7);
    if (c.stored.IsNull()) {
      EXPECT_TRUE(details.IsNull()) << c.typed.toStdString();
    } else {
      ASSERT_TRUE(details.IsString()) << c.typed.toStdString();
      EXPECT_EQ(details.Get<QString>(), c.stored.Get<QString>());
    }
    EXPECT_TRUE(Details(8).IsNull());  // only the shown pay
  }
}

TEST_F(MemoTest, CancelAndTheCloseBoxWriteNothing) {
  frmMemo& w = Open();
  w.txtMemo->SetText("Changed");
  w.cmdCancel->SetValue(true);
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(vb::CStr(Details(7)), "Paid early");

  frmMemo& again = Open();
  again.txtMemo->SetText("");
  again.close();
  EXPECT_FALSE(again.Loaded());
  EXPECT_EQ(vb::CStr(Details(7)), "Paid early");
}

TEST_F(MemoTest, TheMemoOfAnotherShownPayIsWrittenToThatPay) {
  controls.datPays->Recordset().MoveLast();
  frmMemo& w = Open();
  EXPECT_EQ(w.txtMemo->Text(), "");
  w.txtMemo->SetText("Bonus week");
  w.cmdSave->SetValue(true);
  EXPECT_EQ(vb::CStr(Details(8)), "Bonus week");
  EXPECT_EQ(vb::CStr(Details(7)), "Paid early");
}

TEST_F(MemoTest, WithoutAShownPayTheMemoButtonOpensNothing) {
  EXPECT_TRUE(HasShownPay(session));
  controls.datPays->SetRecordSource("SELECT Wages.* FROM Wages WHERE Wages.[EmployeeID] = 99 ORDER BY Wages.Date");
  controls.datPays->Refresh();
  EXPECT_FALSE(HasShownPay(session));
  ShowMemo(session);  // returns at once: no modal window waits
  EXPECT_TRUE(forms::Forms().size() <= 1);
  frmMemo direct(session);
  EXPECT_THROW(direct.Load(), vb::VbError);
  EXPECT_FALSE(direct.Loaded());

  session.MainWindow = nullptr;
  EXPECT_FALSE(HasShownPay(session));
}

}  // namespace
}  // namespace wagebook
