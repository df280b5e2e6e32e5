// For every test program that opens windows: once the tests are done, the layer's windows
// and the Qt application end (EndUiApplication), before the exit handlers destroy what Qt
// still relies on. Including this header in any source of the program is enough.
#pragma once

#include "platform/ui/UiApplication.h"

#include <gtest/gtest.h>

namespace ui_test {

class CUiTestEnvironment : public ::testing::Environment {
public:
    void TearDown() override { EndUiApplication(); }
};

// GoogleTest owns the environment.
inline const ::testing::Environment* const g_uiTestEnvironment = ::testing::AddGlobalTestEnvironment(
    new CUiTestEnvironment);

}  // namespace ui_test
