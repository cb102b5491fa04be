#pragma once
// What the settings core asks of the user with the program's own windows, as one interface: the
// core calls it through the session (session.Windows()), settings/windows implements it
// (ProgramWindows) and main.cpp hands that to the session; tests hand the session recorders
// derived from it. A routine nobody provides raises "<routine> is not available" (error 5): a
// missing wiring fails loudly, never as a silent success. What one page of the window asks of
// another is the window's own (PageServices on the windows floor), not the core's.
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

  // The windows a session has until it is given others: every routine raises.
  static SettingsWindows& None();
};

}  // namespace settings
