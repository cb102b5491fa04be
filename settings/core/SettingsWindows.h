#pragma once
// What the settings core needs of the program's windows, as one interface: the core calls it
// through the session (session.Windows()), settings/windows implements it (ProgramWindows) and
// main.cpp hands that to the session; tests hand the session recorders derived from it. A routine
// nobody provides raises "<routine> is not available" (error 5): a missing wiring fails loudly,
// never as a silent success.
#include <QString>

#include <cstdint>
#include <memory>

namespace forms {
class DataControl;
class Form;
}  // namespace forms

namespace settings {

struct SettingsSession;
class TableEditor;

class SettingsWindows {
 public:
  virtual ~SettingsWindows() = default;

  // The chooser of the class that takes over a used stock class's entries before it is deleted,
  // modal over the settings window: true unless the user called the deletion off; `chosenId` and
  // `chosenName` the class chosen (0 and "" for none: the entries are given up).
  virtual bool ChooseStockClass(SettingsSession& session, std::int32_t classId, const QString& className,
                                std::int32_t& chosenId, QString& chosenName);

  // The grid editor's menu event on the settings window `window`: the steps of the tax type
  // `taxId`, read-only, on the data module the window holds.
  virtual void SetUpTaxSteps(SettingsSession& session, forms::Form& window, std::int32_t& taxId);
  // Deletes the current row of a list's data control after asking (the enterprises page's delete).
  virtual void DeleteRecordsetRecord(SettingsSession& session, forms::DataControl* data, const QString& fieldName,
                                     const QString& kind);
  // A new, loaded rebates table editor for the taxation page to set up and show.
  virtual std::unique_ptr<TableEditor> NewRebatesEditor(SettingsSession& session);

  // The windows a session has until it is given others: every routine raises.
  static SettingsWindows& None();
};

}  // namespace settings
