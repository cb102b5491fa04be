// The texts that explain the PAYE settings: the account name without its trailing colon, the
// payment instruction, and the two explanations the wage book's and the settings' PAYE pages show.
#include "CommonCode/krPayeInfo.h"

#include "tests/support/TempFolder.h"
#include "tests/support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

// After trimming, one trailing colon is removed together with the blanks before it. For example,
// "Bank::" loses only its last colon. A name shorter than three characters after trimming is only
// trimmed, so "A:" stays.
TEST(StripTrailingColonTest, OneTrailingColonAndTheBlanksBeforeItGo) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Bank:", "Bank"},          // the old routine gave "Ban"
      {"Wages :", "Wages"},
      {"  Wages  :  ", "Wages"},  // trimmed first
      {"PAYE : Wage Account", "PAYE : Wage Account"},
      {"Ab:c", "Ab:c"},           // a colon before the end stays
      {"Bank::", "Bank:"},
      {"A:", "A:"},               // shorter than three characters: trimmed only
      {" :", ":"},
      {"", ""},
      {"   ", ""},
      {"Wages", "Wages"},
  };
  // The input is streamed with each failure, so the failing case is named.
  for (const auto& c : cases) EXPECT_EQ(StripTrailingColon(c.in), c.out) << c.in;
}

TEST(PaymentInstructionTextTest, ManualElectronicAndPartner) {
  // Each test gets its own settings folder. With no settings file the tax is called PAYE.
  korimo::test::TempFolder temp;
  EXPECT_EQ(PaymentInstructionText(true, "Bank", "Holding", ""),
            "PAYE PAYMENTS\r\nUse a Cashbook 'Withdrawal' to debit PAYE payments into Bank.");
  // A false first argument gives the ePayments wording, and the account names are not used.
  EXPECT_EQ(PaymentInstructionText(false, "Bank", "Holding", ""), "PAYE PAYMENTS\r\nUse ePayments to process PAYE.");
  // A partner name replaces the "PAYE PAYMENTS" heading with "PAYMENTS to" followed by the name.
  // The instruction line is unchanged.
  EXPECT_EQ(PaymentInstructionText(true, "Bank", "Holding", "Farm"),
            "PAYMENTS to Farm\r\nUse a Cashbook 'Withdrawal' to debit PAYE payments into Bank.");
  // Setting PayAsYouEarn renames the tax to PAYG in both the heading and the instruction.
  temp.WriteFile("public/Korimo/Common/Korimo.ini", "[TAX]\r\nPayAsYouEarn=PAYG\r\n");
  EXPECT_EQ(PaymentInstructionText(false, "Bank", "Holding", ""), "PAYG PAYMENTS\r\nUse ePayments to process PAYG.");
}

TEST(ExplainPayeEntriesTest, ManualAndElectronicFormsLineByLine) {
  korimo::test::TempFolder temp;
  // The names are trimmed and their trailing colon stripped first, so "Wages :" shows as Wages and
  // " Bank " as Bank. False here selects the one-transaction manual form.
  const PayeExplanations manual = ExplainPayeEntries("Wages :", "PAYE Held", " Bank ", false);
  // Split on CRLF so a failing comparison shows the lines one by one.
  EXPECT_EQ(manual.taxationInfo.split("\r\n"),
            QStringList({"To enter WAGES manually in either the Cashbook or e-Payments ", "",
                         "Make a 'withdrawal' entry for the Net Wage amount and split it:",
                         "    - Taxable amount debited into Wages", "    - PAYE amount credited into PAYE Held", "",
                         "Use the Rovevudo to automatically generate above entries", "", "PAYE PAYMENTS",
                         "Use a Cashbook 'Withdrawal' to debit PAYE payments into Bank."}));
  EXPECT_EQ(manual.payeNoncash, "Tick to pay PAYE electronically\r\n\r\n"
                                "NB Wage payments may be set to cash or electronic for each employee in the Address Book");

  temp.WriteFile("public/Korimo/Common/Korimo.ini", "[TAX]\r\nPayAsYouEarn=PAYG\r\n");
  // True selects the two-transaction form, which adds the ePayment line and ends with the
  // ePayments instruction.
  const PayeExplanations electronic = ExplainPayeEntries("Wages", "PAYG Held :", "Bank", true);
  EXPECT_EQ(electronic.taxationInfo.split("\r\n"),
            QStringList({"To enter WAGES manually in either the Cashbook or e-Payments ", "", " Make two transactions",
                         "1.Make a 'withdrawal' entry for the Net Wage amount and split it:",
                         "    - Taxable amount debited into Wages", "    - PAYG amount credited into PAYG Held",
                         "2.  An ePayment 'Payable' entry of the PAYG amount into Bank", "",
                         "Use the Rovevudo to automatically generate above entries", "", "PAYG PAYMENTS",
                         "Use ePayments to process PAYG."}));
  EXPECT_TRUE(electronic.payeNoncash.startsWith("Untick to pay PAYG manually\r\n\r\nNB "));
}

TEST(ExplainPayeEntriesTest, EmptyListsGiveEmptyNames) {
  korimo::test::TempFolder temp;
  // Empty names pass through as empty, so the sentences end at "into".
  const PayeExplanations texts = ExplainPayeEntries("", "", "", false);
  EXPECT_TRUE(texts.taxationInfo.contains("    - Taxable amount debited into \r\n"));
  EXPECT_TRUE(texts.taxationInfo.endsWith("debit PAYE payments into ."));
}

}  // namespace
