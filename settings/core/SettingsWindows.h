#pragma once
// What the settings core asks of the user and tells him, with the program's own windows and
// message boxes, as one interface: the core calls it through the session (session.Windows()),
// settings/windows implements it (ProgramWindows) and main.cpp hands that to the session; tests
// hand the session recorders derived from it. The core decides when to ask and what the answer
// does; the words are the windows'. A routine nobody provides raises "<routine> is not available" (error 5): a
// missing wiring fails loudly, never as a silent success. What one page of the window asks of
// another is the window's own (PageServices on the windows floor), not the core's.
#include "platform/vb/DateTime.h"

#include <QString>

#include <cstdint>

namespace settings {

struct SettingsSession;

class SettingsWindows {
 public:
  virtual ~SettingsWindows() = default;

  // The chooser of the class that takes over a used stock class's entries before it is deleted,
  // modal over the settings window: true unless the user called the deletion off; `chosenId` and
  // `chosenName` the class chosen (0 and "" for none: the entries are given up).
  virtual bool ChooseStockClass(SettingsSession& session, std::int32_t classId, const QString& className,
                                std::int32_t& chosenId, QString& chosenName);
  // Before an unused stock class is deleted: whether to delete it; true for Yes.
  virtual bool ConfirmStockClassDeletion(const SettingsSession& session, const QString& className);
  // Once a stock class is deleted: that it is gone from the stock lists, and what was not adjusted.
  virtual void TellStockClassDeleted(const SettingsSession& session, const QString& className);

  // Before a changed GST start date is stored: the recommendation for the date; true for Yes.
  virtual bool ConfirmGSTStartDate(const SettingsSession& session);
  // After a changed GST start date was confirmed, when no tax return starts on or after it (the
  // core tells it in debug mode only).
  virtual void TellNoTaxReturnsToDelete(const SettingsSession& session);
  // Before the tax returns dated `date` or after are deleted so that they can be generated again;
  // true for Yes.
  virtual bool ConfirmTaxReturnsDeletion(const SettingsSession& session, vb::Date date);

  // The windows a session has until it is given others: every routine raises.
  static SettingsWindows& None();
};

}  // namespace settings
