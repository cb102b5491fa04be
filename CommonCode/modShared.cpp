#include "CommonCode/modShared.h"

krlink::MessageId GetTestMessageId() {
  static krlink::MessageId id = 0;
  if (id == 0) id = krlink::RegisterWindowMessage(QStringLiteral("MSG_TESTMESSAGE"));
  return id;
}
