#pragma once
// The table editor window as the taxation page opens it on the rebates: made and loaded by the
// window's page services (NewRebatesEditor), its six public fields set in order, then shown modally over its
// owner. The lists' frm_Rebates stands behind it in the program; tests record the calls.
#include <QString>

#include <cstdint>

class QWidget;

namespace settings {

class TableEditor {
 public:
  virtual ~TableEditor() = default;
  virtual void SetDBName(const QString& value) = 0;
  virtual void SetDBTablename(const QString& value) = 0;
  virtual void SetDefSQL(const QString& value) = 0;
  virtual void SetNumColumns(std::int32_t value) = 0;
  virtual void SetIDColumn(std::int32_t value) = 0;
  virtual void SetIDColName(const QString& value) = 0;
  // Returns when the user has closed the editor.
  virtual void ShowModal(QWidget* owner) = 0;
};

}  // namespace settings
