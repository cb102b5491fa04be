// The information texts' pieces: the payment instruction and the account name without its
// trailing colon.
#include "wagebook/commit/BasTaxation.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace wagebook {
namespace {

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
  for (const auto& c : cases) EXPECT_EQ(StripTrailingColon(c.in), c.out) << c.in;
}

TEST(PaymentInstructionTextTest, ManualElectronicAndPartner) {
  korimo::test::TempFolder temp;
  EXPECT_EQ(PaymentInstructionText(true, "Bank", "Holding", ""),
            "PAYE PAYMENTS\r\nUse a Cashbook 'Withdrawal' to debit PAYE payments into Bank.");
  EXPECT_EQ(PaymentInstructionText(false, "Bank", "Holding", ""), "PAYE PAYMENTS\r\nUse ePayments to process PAYE.");
  EXPECT_EQ(PaymentInstructionText(true, "Bank", "Holding", "Farm"),
            "PAYMENTS to Farm\r\nUse a Cashbook 'Withdrawal' to debit PAYE payments into Bank.");
  temp.WriteFile("public/Korimo/Common/Korimo.ini", "[TAX]\r\nPayAsYouEarn=PAYG\r\n");
  EXPECT_EQ(PaymentInstructionText(false, "Bank", "Holding", ""), "PAYG PAYMENTS\r\nUse ePayments to process PAYG.");
}

}  // namespace
}  // namespace wagebook
