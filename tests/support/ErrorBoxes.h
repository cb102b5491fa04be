#pragma once
// Checks a reported failure's standard error box as the scripted message box recorded it:
// heading "An Error has Occurred", the description and the procedure in its prompt
// ("Description - <description>(<number>) was generated in <procedure>"), OK only.
//
//   components.messageBox.Answer(suite::kAnswerOk);
//   ... the failing work ...
//   EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls().at(0), "Could not find", "InitData"));
#include "platform/suite/Calls.h"

#include <QString>

#include <gtest/gtest.h>

namespace korimo::test {

// `description` is the start of the failure's description (a path in it may differ from test to test).
inline ::testing::AssertionResult IsErrorBox(const suite::MessageBoxCall& call, const QString& description,
                                             const QString& procedure) {
  const bool ok = call.heading == QStringLiteral("An Error has Occurred") && call.buttons == 0 &&
                  call.title.endsWith(QStringLiteral(" Error")) &&
                  call.prompt.startsWith(QStringLiteral("Description - ") + description) &&
                  call.prompt.endsWith(QStringLiteral(" was generated in ") + procedure);
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not the error box of " << description.toStdString() << " in "
                                       << procedure.toStdString() << ": " << call.heading.toStdString() << " / "
                                       << call.prompt.toStdString();
}

}  // namespace korimo::test
