// Pay details by kind: the item defaults behind the detail grid, the current employee by id,
// the one-off pay interval and the confirmation of a typed PAYE.
#include "wagebook/core/modPayDetails.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/Lists.h"
#include "platform/suite/Scripted.h"
#include "wagebook/core/tests/PayeFixture.h"
#include "tests/support/ErrorBoxes.h"
#include "tests/support/Money.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace wagebook;

// Uses the PayeTest fixture's session, recorded components and database helpers.
class PayDetailsTest : public wagebook::test::PayeTest {
 protected:
  // Item 11 is rated 1.5 and is not a salary item. Item 12 has a Null rate and is a salary item.
  void Payments() {
    Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (11, 'Hour', 1.5, False)"));
    Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (12, 'Salary', Null, True)"));
  }
  // The number of error log entries recorded so far.
  int Reports() const { return static_cast<int>(components.errorLog.Reports().size()); }
};

TEST_F(PayDetailsTest, ItemDefaultsOfTheLastList) {
  Payments();
  // true says the query has a Salary column to read.
  FillpayInfoArray(session, QStringLiteral("SELECT PaymentNameID, Calculation, Salary FROM PaymentNames ORDER BY PaymentNameID"), true);
  ASSERT_EQ(session.PayInfoArray.size(), 3u);  // one more than the rows
  EXPECT_EQ(GetItemRate(session, 11), 1.5f);
  EXPECT_EQ(GetItemRate(session, 12), 0.0f);   // a Null rate stays 0
  ASSERT_FALSE(IsSalaryItem(session, 12).IsEmpty());
  EXPECT_TRUE(vb::CBool(IsSalaryItem(session, 12)));
  ASSERT_FALSE(IsSalaryItem(session, 11).IsEmpty());
  EXPECT_FALSE(vb::CBool(IsSalaryItem(session, 11)));
  // An unknown id gives an Empty variant for the salary flag and a rate of 0.
  EXPECT_TRUE(IsSalaryItem(session, 99).IsEmpty());
  EXPECT_EQ(GetItemRate(session, 99), 0.0f);

  // A list without a Salary field: the flag stays False.
  FillpayInfoArray(session, QStringLiteral("SELECT DeductNameID, Percentage FROM DeductNames WHERE DeductNameID = 5"), false);
  // Each fill replaces the previous list, so item 11 no longer answers.
  EXPECT_EQ(GetItemRate(session, 5), 3.5f);
  EXPECT_EQ(GetItemRate(session, 11), 0.0f);

  // An empty list answers for no item of the one before.
  FillpayInfoArray(session, QStringLiteral("SELECT DeductNameID, Percentage FROM DeductNames WHERE DeductNameID = 0"), false);
  EXPECT_EQ(GetItemRate(session, 5), 0.0f);
  EXPECT_TRUE(IsSalaryItem(session, 5).IsEmpty());
  // Only slot 0 remains.
  EXPECT_EQ(session.PayInfoArray.size(), 1u);
  EXPECT_EQ(Reports(), 0);

  // A failing list is reported under the routine's name, shown, and leaves the array.
  components.messageBox.Answer(suite::kAnswerOk);
  FillpayInfoArray(session, QStringLiteral("SELECT NoSuchField FROM NoSuchTable"), false);
  ASSERT_EQ(Reports(), 1);
  EXPECT_TRUE(components.errorLog.Reports().front().sourceAndProcedure.contains(QStringLiteral("FillpayInfoArray")));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "The database engine cannot find the input table",
                                       "FillpayInfoArray"));
  // A failing query leaves the array as it was.
  EXPECT_EQ(session.PayInfoArray.size(), 1u);
}

TEST_F(PayDetailsTest, NumericCells) {
  const struct {
    const char* text;
    bool numeric;
  } cases[] = {{"12.5", true}, {"-3", true}, {" 40 ", true}, {"1e3", true}, {"abc", false}, {"", false}, {"12a", false}};
  for (const auto& c : cases) EXPECT_EQ(IsNumericCell(QString::fromLatin1(c.text)), c.numeric) << c.text;
}

TEST_F(PayDetailsTest, OneOffInterval) {
  EXPECT_EQ(GetOneOffInterval(session), 5);
  Wage(QStringLiteral("UPDATE PayInterval SET PaysPerYear = 1 WHERE PayIntervalID = 5"));
  // Once interval 5 pays once a year, the lookup returns 0.
  EXPECT_EQ(GetOneOffInterval(session), 0);
  // A closed database also gives 0 and records no report.
  session.WageDB.Close();  // errors are ignored
  EXPECT_EQ(GetOneOffInterval(session), 0);
  EXPECT_EQ(Reports(), 0);
  // Reopened afterwards, so the session holds an open wage database again.
  session.WageDB = dao::DBEngine().OpenDatabase(wagebook::test::WagePath(temp));
}

TEST_F(PayDetailsTest, CurrentEmployeeById) {
  for (int i = 1; i <= 3; ++i) {
    EmployeeRec rec;
    rec.EmployeeID = 10 * i;
    rec.AddressID = 100 * i;
    session.EmpArray.push_back(rec);
  }
  // "employee" matches EmployeeID and "address" matches AddressID. Both set the current ids and
  // the index.
  SetEmpArray(session, 20, QStringLiteral("employee"));
  EXPECT_EQ(session.CurrentEmployeeID, 20);
  EXPECT_EQ(session.CurrentAddressID, 200);
  EXPECT_EQ(session.CurrentEmpIndex, 2);
  SetEmpArray(session, 300, QStringLiteral("address"));
  EXPECT_EQ(session.CurrentEmployeeID, 30);
  EXPECT_EQ(session.CurrentEmpIndex, 3);
  // Unknown ids and modes change nothing.
  for (const auto& [id, mode] : {std::pair{77, "employee"}, std::pair{77, "address"}, std::pair{10, "Employee"},
                                 std::pair{10, "other"}}) {
    SetEmpArray(session, id, QString::fromLatin1(mode));
    EXPECT_EQ(session.CurrentEmployeeID, 30) << id << mode;
    EXPECT_EQ(session.CurrentAddressID, 300) << id << mode;
    EXPECT_EQ(session.CurrentEmpIndex, 3) << id << mode;
  }

  forms::ComboBox combo(nullptr);
  for (int i = 1; i <= 3; ++i) {
    combo.AddItem(QString::number(i));
    combo.SetItemData(combo.NewIndex(), 10 * i);
  }
  // The item whose ItemData equals CurrentEmployeeID 30 is selected, which is position 2.
  SelectCurrentEmp(session, combo);
  EXPECT_EQ(combo.ListIndex(), 2);
}

TEST_F(PayDetailsTest, ConfirmPayeOverwrite) {
  Employee(1, 1, QStringLiteral("M"), 1000);
  auto storedPaye = [&] { return Value(QStringLiteral("SELECT PAYE FROM TaxDetails WHERE WageID = 1")); };

  components.messageBox.Answer(7);
  // Answer 7 declines, so false is returned and the stored PAYE stays Null.
  EXPECT_FALSE(ConfirmPayeOverwrite(session, Cur(123.45)));
  EXPECT_TRUE(storedPaye().IsNull());
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const auto& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, QStringLiteral("Are you sure you want to overwrite the calculated PAYE?"));
  EXPECT_EQ(call.buttons, 4);
  EXPECT_EQ(call.heading, QStringLiteral("Please Confirm"));
  EXPECT_EQ(call.title, GetFirmName());
  EXPECT_EQ(call.style, 9);
  EXPECT_TRUE(call.launchFlag);

  // The PayAsYouEarn setting changes the tax word shown in the prompt.
  WriteSetting(QStringLiteral("TAX"), QStringLiteral("PayAsYouEarn"), QStringLiteral("Tax"));
  components.messageBox.Answer(6);
  EXPECT_TRUE(ConfirmPayeOverwrite(session, Cur(123.45)));
  EXPECT_EQ(components.messageBox.Calls()[1].prompt, QStringLiteral("Are you sure you want to overwrite the calculated Tax?"));
  // Accepting with answer 6 writes the typed amount into TaxDetails for WageID 1.
  EXPECT_EQ(vb::CCur(storedPaye()), Cur(123.45));
}

TEST(PayDetailKinds, PayeEditableProperty) {
  WageSession session;
  // A fresh session starts with PAYE not editable.
  EXPECT_FALSE(PayeEditable(session));
  SetPayeEditable(session, true);
  EXPECT_TRUE(PayeEditable(session));
  EXPECT_EQ(kDetailContributions, 7);
}

}  // namespace
