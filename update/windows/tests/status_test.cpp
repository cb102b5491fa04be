// The status window as the data steps write to it.
#include "update/diary/tests/DiaryFixture.h"
#include "update/windows/frm_icon.h"

#include "platform/forms/Controls.h"

#include <gtest/gtest.h>

namespace update::test {
namespace {

// The status window's action line, as the run shows it.
TEST(ConversionStepTest, TheStatusWindowShowsTheResult) {
  DiaryFixture f;
  auto* window = new frm_icon(f.session);
  f.session.StatusWindow = window;
  f.Convert();
  EXPECT_EQ(window->lbl_diary->Caption(), "Converting Diary to grid:Converted Items Converted Tests");
  f.session.StatusWindow = nullptr;
  delete window;
}

}  // namespace
}  // namespace update::test
