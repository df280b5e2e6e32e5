/*
 * Exercises the window class table and the shared cursor and brush lookups through the public
 * calls. The table outlives a single test, so tests that register classes draw a base instance
 * from FreshInstances. The first test walks kSteps, where each row relies on the registrations
 * made by the rows above it. The second registers from local buffers, overwrites them and looks
 * the class up again, and the last compares handles without registering anything.
 */
#include "platform/ui/WindowClass.h"
#include "platform/win32/Kernel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Serves as a recognisable address: the copy test compares the pointer it registered with the one
// GetClassInfo hands back.
LRESULT TestProcedure(HWND, UINT, WPARAM, LPARAM)
{
    return 1;
}

// The table lives as long as the program, so every test (and every repetition) takes instances of its own.
HINSTANCE FreshInstances()
{
    // Bases run 0x100, 0x200 and so on, so none is null. Steps add only 1 or 2, giving for example
    // 0x101 and 0x102, which cannot meet the instances of the next base.
    static std::uintptr_t next = 0;
    next += 0x100;
    return reinterpret_cast<HINSTANCE>(next);
}

HINSTANCE Instance(HINSTANCE base, std::uintptr_t offset)
{
    return reinterpret_cast<HINSTANCE>(reinterpret_cast<std::uintptr_t>(base) + offset);
}

enum class Call { Register, GetInfo };

struct ClassStep {
    Call call;
    // An offset from the test's base instance, not a handle value.
    std::uintptr_t instance;
    const char* name;
    bool succeeds;
    DWORD error;  // the last error after a failure
};

// The steps build on each other, so they run in this order in one test.
const ClassStep kSteps[] = {
    {Call::GetInfo, 1, "Alpha", false, ERROR_CLASS_DOES_NOT_EXIST},
    {Call::Register, 1, "Alpha", true, 0},
    {Call::GetInfo, 1, "ALPHA", true, 0},
    {Call::Register, 1, "alpha", false, ERROR_CLASS_ALREADY_EXISTS},
    {Call::GetInfo, 2, "Alpha", false, ERROR_CLASS_DOES_NOT_EXIST},
    {Call::Register, 2, "Alpha", true, 0},
    {Call::Register, 1, nullptr, false, ERROR_INVALID_PARAMETER},
    {Call::GetInfo, 1, nullptr, false, ERROR_CLASS_DOES_NOT_EXIST},
};

TEST(WindowClassTest, NamesAreUniquePerInstanceWithoutRegardToCase)
{
    const HINSTANCE base = FreshInstances();
    for (const ClassStep& step : kSteps) {
        // The null name needs its own text, since appending a null char pointer to a std::string
        // is undefined.
        SCOPED_TRACE(std::string(step.call == Call::Register ? "register " : "info ") +
                     (step.name != nullptr ? step.name : "(null)") + " of " + std::to_string(step.instance));
        // Clears the error left by the previous step, so that a stale code cannot satisfy the
        // check below.
        SetLastError(0);
        // One structure serves both calls: it is the input of RegisterClass and the output of
        // GetClassInfo.
        WNDCLASS windowClass{};
        windowClass.hInstance = Instance(base, step.instance);
        windowClass.lpszClassName = step.name;
        const bool succeeded = step.call == Call::Register
                                   ? RegisterClass(&windowClass) != 0
                                   : GetClassInfo(Instance(base, step.instance), step.name, &windowClass) != FALSE;
        EXPECT_EQ(succeeded, step.succeeds);
        // The error is compared for failures only; the 0 in the succeeding rows is a filler.
        if (!step.succeeds) {
            EXPECT_EQ(GetLastError(), step.error);
        }
    }
}

TEST(WindowClassTest, TheTableKeepsItsOwnCopyOfTheClass)
{
    const HINSTANCE instance = FreshInstances();
    char name[] = "Copied";
    char menu[] = "MainMenu";
    const WNDCLASS registered{CS_DBLCLKS,
                              TestProcedure,
                              4,
                              8,
                              instance,
                              nullptr,
                              LoadCursor(nullptr, IDC_ARROW),
                              static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)),
                              menu,
                              name};
    const ATOM atom = RegisterClass(&registered);
    EXPECT_NE(atom, 0);
    // Both replacements are as long as the originals (6 and 8 characters), so they fit the arrays.
    // A table that had kept the pointers would now show the new texts.
    std::strcpy(name, "Gone!!");
    std::strcpy(menu, "Nothing!");

    WNDCLASS found{};
    // Found under a different case, yet the name reported below is spelt as it was registered.
    ASSERT_TRUE(GetClassInfo(instance, "copied", &found));
    EXPECT_EQ(found.style, UINT(CS_DBLCLKS));
    EXPECT_EQ(found.lpfnWndProc, TestProcedure);
    EXPECT_EQ(found.cbClsExtra, 4);
    EXPECT_EQ(found.cbWndExtra, 8);
    EXPECT_EQ(found.hInstance, instance);
    EXPECT_EQ(found.hCursor, LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(found.hbrBackground, GetStockObject(LTGRAY_BRUSH));
    EXPECT_STREQ(found.lpszMenuName, "MainMenu");
    EXPECT_STREQ(found.lpszClassName, "Copied");

    WNDCLASS another = registered;
    another.lpszClassName = "Another";
    EXPECT_NE(RegisterClass(&another), atom);
}

TEST(WindowClassTest, SharedObjectsHaveFixedHandlesAndNothingElseHasOne)
{
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), LoadCursor(nullptr, IDC_ARROW));
    // The arrow belongs to the null instance; asking for it through any other instance must find
    // nothing.
    EXPECT_EQ(LoadCursor(FreshInstances(), IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursor(nullptr, 1), nullptr);
    EXPECT_NE(GetStockObject(LTGRAY_BRUSH), nullptr);
    EXPECT_NE(GetStockObject(LTGRAY_BRUSH), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(GetStockObject(99), nullptr);
}

}  // namespace
