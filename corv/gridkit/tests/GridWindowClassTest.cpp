#include "corv/gridkit/GridWindowClass.h"
#include "platform/ui/WindowClass.h"
#include "platform/win32/Kernel.h"
#include "platform/win32/Module.h"

#include <gtest/gtest.h>

namespace corvane::corv {

namespace {

TEST(GridWindowClassTest, RegistersOnceWithTheGridsLook)
{
    ASSERT_TRUE(RegisterGridWindowClass());
    WNDCLASS found{};
    ASSERT_TRUE(GetClassInfo(GetModuleHandle(nullptr), "GridControl", &found));
    EXPECT_EQ(found.style, UINT(CS_DBLCLKS));
    EXPECT_EQ(found.lpfnWndProc, DefWindowProc);
    EXPECT_NE(found.hInstance, nullptr);
    EXPECT_EQ(found.hCursor, LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(found.hbrBackground, GetStockObject(LTGRAY_BRUSH));
    EXPECT_EQ(found.lpszMenuName, nullptr);

    // Start-up gives up when the class cannot be registered; a second registration is such a failure.
    EXPECT_FALSE(RegisterGridWindowClass());
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

}  // namespace

}  // namespace corvane::corv
