/*
 * Checks that the test message id is nonzero, equals registering MSG_TESTMESSAGE, and stays the
 * same when asked again.
 */
#include "CommonCode/modShared.h"

#include <gtest/gtest.h>

namespace {

TEST(ModSharedTest, TestMessageIsTheRegisteredNameAndStaysTheSame) {
  const krlink::MessageId id = GetTestMessageId();
  EXPECT_NE(id, 0u);
  EXPECT_EQ(id, krlink::RegisterWindowMessage("MSG_TESTMESSAGE"));
  EXPECT_EQ(GetTestMessageId(), id);
}

}  // namespace
