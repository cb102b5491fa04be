/*
 * Always throws a VbError for an invalid procedure call, appending " is not available" to the
 * routine name.
 */
#include "CommonCode/NotAvailable.h"

#include "platform/vb/VbError.h"

void RaiseNotAvailable(const QString& routine, const QString& source) {
  throw vb::VbError(vb::kErrInvalidProcedureCall, routine + QStringLiteral(" is not available"), source);
}
