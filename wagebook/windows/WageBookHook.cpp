#include "wagebook/windows/WageBookHook.h"

#include "wagebook/windows/frmWage.h"

#include "CommonCode/modShared.h"
#include "platform/link/WindowEndpoint.h"

#include <QPointer>

#include <limits>

namespace wagebook {

namespace {

const QString kEndpointName = QStringLiteral("WageBookHook");

krlink::WindowEndpoint* EndpointOf(frmWage& window) {
  return window.findChild<krlink::WindowEndpoint*>(kEndpointName, Qt::FindDirectChildrenOnly);
}

}  // namespace

krlink::WindowHandle HookWageWindow(frmWage& window) {
  if (krlink::WindowEndpoint* running = EndpointOf(window)) return running->Handle();
  auto* endpoint = new krlink::WindowEndpoint(&window, QStringLiteral("Rovevudo"));
  endpoint->setObjectName(kEndpointName);
  QPointer<frmWage> target(&window);
  endpoint->SetHandler([target](krlink::MessageId message, std::int64_t wParam,
                                std::int64_t lParam) -> std::optional<std::int64_t> {
    // Only the loaded window is ever asked; a message never creates one.
    if (target.isNull()) return message == GetTestMessageId() ? std::optional<std::int64_t>(0) : std::nullopt;
    return WageWindowProc(*target, message, wParam, lParam);
  });
  return endpoint->IsListening() ? endpoint->Handle() : 0;
}

void UnhookWageWindow(frmWage& window) { delete EndpointOf(window); }

std::optional<std::int64_t> WageWindowProc(frmWage& window, krlink::MessageId message, std::int64_t wParam,
                                           std::int64_t lParam) {
  (void)lParam;
  if (message != GetTestMessageId()) return std::nullopt;
  // The address is a 32-bit id; anything wider cannot be one.
  constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  std::int32_t addressID = (wParam < kLow || wParam > kHigh) ? 0 : static_cast<std::int32_t>(wParam);
  window.GotMessage(addressID);
  return 0;
}

}  // namespace wagebook
