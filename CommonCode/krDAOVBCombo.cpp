#include "CommonCode/krDAOVBCombo.h"

#include "CommonCode/ErrorBox.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/ScopedClose.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Operators.h"
#include "platform/vb/VbError.h"

#include <exception>

namespace {

template <class Box>
void Fill(const QString& sql, Box* box, dao::Database& db, std::int32_t selectedId, bool addNone,
          const QString& noneText, bool matchZero, bool withItemData, bool keepNoSelection) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  auto report = [](int number, const QString& description) {
    ShowErrorBox(number, description, QStringLiteral("CommonCode.DAOVBCombo FillDaoVBCombo"));
  };
  try {
    if (box == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
    rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    const QString none = noneText.isEmpty() ? QStringLiteral("None") : noneText;
    const int displayField = withItemData ? 1 : 0;

    box->Clear();
    int toSelect = 0;
    bool matched = false;
    // In a sorted box a later entry may go in before the matched one.
    auto added = [&] {
      if (matched && box->NewIndex() <= toSelect) ++toSelect;
    };
    if (addNone) {
      box->AddItem(none);
      added();
      if (withItemData) box->SetItemData(box->NewIndex(), 0);
    }
    for (; !rs.EOF_(); rs.MoveNext()) {
      const vb::Variant display = rs.Fields(displayField).Value();
      if (display.IsNull()) continue;
      box->AddItem(vb::CStr(display));
      added();
      bool isMatch = false;
      if (withItemData) {
        const std::int32_t id = vb::CLng(rs.Fields(0).Value());
        box->SetItemData(box->NewIndex(), id);
        isMatch = id == selectedId && (selectedId != 0 || matchZero);
      } else if (matchZero) {
        isMatch = vb::IsNumeric(display) && vb::Equal(vb::Variant(vb::CDbl(display)), vb::Variant(selectedId));
      }
      if (isMatch) {
        toSelect = box->NewIndex();
        matched = true;
      }
    }
    if (!keepNoSelection && box->ListCount() > 0 && box->ListIndex() == -1) box->SetListIndex(toSelect);
  } catch (const std::exception& e) {
    const vb::VbError error = vb::ToVbError(e);
    report(error.Number(), error.Description());
  }
}

}  // namespace

void FillDaoVBCombo(const QString& sql, forms::ComboBox* combo, dao::Database& db, std::int32_t selectedId,
                    bool addNone, const QString& noneText, bool matchZero, bool withItemData,
                    bool keepNoSelection) {
  Fill(sql, combo, db, selectedId, addNone, noneText, matchZero, withItemData, keepNoSelection);
}

void FillDaoVBCombo(const QString& sql, forms::ListBox* list, dao::Database& db, std::int32_t selectedId,
                    bool addNone, const QString& noneText, bool matchZero, bool withItemData,
                    bool keepNoSelection) {
  Fill(sql, list, db, selectedId, addNone, noneText, matchZero, withItemData, keepNoSelection);
}
