/*
 * Collects a save's boxes and failures in the order they arise, and shows them only when Tell is
 * called after the transaction.
 */
#include "settings/core/SaveNotices.h"

#include "settings/core/SettingsSession.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"

namespace settings {

void SaveNotices::Notice(const QString& prompt, const QString& heading) {
  items_.push_back(SaveNotice{prompt, heading, std::nullopt, QString()});
}

void SaveNotices::Failure(const std::exception& error, const QString& procedure) {
  items_.push_back(SaveNotice{QString(), QString(), vb::ToVbError(error), procedure});
}

void SaveNotices::Tell(const SettingsSession& session) {
  // The list is taken out and cleared first, so a notice added while telling waits for the next
  // Tell instead of being lost.
  const std::vector<SaveNotice> told = std::move(items_);
  items_.clear();
  for (const SaveNotice& notice : told) {
    if (notice.failure) {
      ReportError(*notice.failure, notice.procedure);
    } else {
      MsgBoxStub(notice.prompt, vbOKOnly, GetFirmName(), notice.heading, QString(), kMsgStyleInformation,
                 session.TrueSwitch);
    }
  }
}

}  // namespace settings
