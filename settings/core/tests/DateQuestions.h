#pragma once
// The windows a core test gives the session for a changed GST start date: the warning and the
// question before the tax returns from the date are deleted, answered as the test says, and what
// was asked and told recorded in order. The program's windows word them (ProgramWindows); the
// core shows no box of its own for them.
#include "settings/core/SettingsWindows.h"

#include "platform/vb/Format.h"

#include <QString>
#include <QStringList>

namespace settings::test {

class DateQuestions : public SettingsWindows {
 public:
  bool keepDate = true;
  bool deleteReturns = true;
  // "start date", "no returns", "returns from <yyyy-mm-dd>".
  QStringList asked;

  bool ConfirmGSTStartDate(const SettingsSession&) override {
    asked << QStringLiteral("start date");
    return keepDate;
  }
  void TellNoTaxReturnsToDelete(const SettingsSession&) override { asked << QStringLiteral("no returns"); }
  bool ConfirmTaxReturnsDeletion(const SettingsSession&, vb::Date date) override {
    asked << QStringLiteral("returns from ") + vb::Format(vb::Variant(date), QStringLiteral("yyyy-mm-dd"));
    return deleteReturns;
  }
};

}  // namespace settings::test
