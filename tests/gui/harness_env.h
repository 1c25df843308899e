// For a window test program that runs in both builds: in the Windows build the harness (harness_win.h)
// is started once before the first test, so that the tests run over real native windows; natively
// there is nothing to start.
#pragma once

#ifdef _WIN32
#include <gtest/gtest.h>

#include "tests/gui/harness_win.h"

namespace kdgui {

class CHarnessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(HarnessStart()); }
};
inline const ::testing::Environment* const g_HarnessEnvironment =
    ::testing::AddGlobalTestEnvironment(new CHarnessEnvironment);

}  // namespace kdgui
#endif
