#pragma once
// The address window with recording stand-ins for the page saves and the name pick.
#include "addressbook/frmAddresses.h"
#include "platform/forms/Lists.h"
#include "platform/vb/VbError.h"

#include <QStringList>

namespace addressbook::test {

class RecordingWindow : public frmAddresses {
 public:
  using frmAddresses::frmAddresses;
  QStringList calls;
  bool failSave = false;  // the page saves raise 3021

  forms::ComboBox* Names() const { return Control<forms::ComboBox>("cmbName"); }
  QStringList Listed() const {
    QStringList names;
    for (int i = 0; i < Names()->ListCount(); ++i) names << Names()->List(i);
    return names;
  }
  using frmAddresses::ClearAddressFields;
  using frmAddresses::ShowEditPays;

 protected:
  bool SaveWageTab() override {
    calls << "SaveWageTab";
    return true;
  }
  void SavePrimary() override {
    calls << "SavePrimary";
    if (failSave) vb::Raise(3021, "No current record.");
  }
  void SaveAddressNotes() override { calls << "SaveAddressNotes"; }
  // Records what the list shows while the click runs.
  void cmbName_Click() override {
    calls << QString("cmbName_Click %1 %2 of %3").arg(Names()->Text()).arg(Names()->ListIndex()).arg(Names()->ListCount());
  }
};

}  // namespace addressbook::test
