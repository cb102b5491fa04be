#include "wagebook/windows/ReportInf.h"

namespace wagebook {

void ReportInf::SetId(const QString& value) {
  if (idSet_) return;
  id_ = value;
  idSet_ = true;
}

void ReportInf::SetDatatable(const QString& value) {
  datatable_ = value.left(50).leftJustified(50, QLatin1Char(' '));
}

}  // namespace wagebook
