/*
 * Keeps one process-wide routine, empty until set, which TellWriteRefused calls with a refused
 * file's path; setting another replaces it.
 */
#include "platform/profile/WriteRefused.h"

#include <utility>

namespace profile {

namespace {
std::function<void(const QString&)>& Handler() {
  static std::function<void(const QString&)> handler;
  return handler;
}
}  // namespace

void SetWriteRefusedHandler(std::function<void(const QString& nativePath)> handler) {
  Handler() = std::move(handler);
}

void TellWriteRefused(const QString& nativePath) {
  // With no routine installed, the refusal is dropped.
  if (Handler()) Handler()(nativePath);
}

}  // namespace profile
