/*
 * Checks the text form of GUIDs in both directions, first through the UTF-8 helpers and then
 * through the wide Windows-style calls. Parsing accepts either case of hex digit while formatting
 * gives upper case, so a round trip normalizes the text. The wide calls share the format but
 * differ in how they report a failure.
 */
#include "platform/ole/Dispatch.h"
#include "platform/ole/Guid.h"
#include "platform/ole/OleErrors.h"

#include <gtest/gtest.h>

namespace {

TEST(Guid, FormatsAndParsesTheRegistryForm)
{
    EXPECT_EQ(GuidToString(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
    const GUID guid{0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    GUID parsed{};
    ASSERT_TRUE(GuidFromString("{12345678-9abc-DEF0-0123-456789abcdef}", &parsed));
    EXPECT_EQ(parsed, guid);
    EXPECT_EQ(GuidToString(guid), "{12345678-9ABC-DEF0-0123-456789ABCDEF}");
}

TEST(Guid, RejectsAnythingElse)
{
    // Apart from the empty text, each entry is one change away from a valid form. The last one
    // keeps the right length of 38 but has its first hyphen one place early, so a check of length
    // and digits alone would not catch it.
    const char* bad[] = {
        "",
        "12345678-9ABC-DEF0-0123-456789ABCDEF",
        "{12345678-9ABC-DEF0-0123-456789ABCDEF",
        "{12345678-9ABC-DEF0-0123-456789ABCDEF} ",
        "{12345678-9ABC-DEF0-0123-456789ABCDEG}",
        "{12345678+9ABC-DEF0-0123-456789ABCDEF}",
        "{1234567-89ABC-DEF0-0123-456789ABCDEF}",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Filled with a known GUID so that a parser writing fields before it finds the error is
        // noticed.
        GUID guid = IID_IUnknown;
        EXPECT_FALSE(GuidFromString(text, &guid));
        EXPECT_EQ(guid, IID_IUnknown);
    }
}

TEST(Guid, WideCallsAnswerAsWindows)
{
    // 38 characters and the terminating null. The returned count includes the null, and a buffer
    // of 38 gives 0.
    OLECHAR text[39];
    EXPECT_EQ(StringFromGUID2(IID_IUnknown, text, 38), 0);
    ASSERT_EQ(StringFromGUID2(IID_IUnknown, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{00000000-0000-0000-C000-000000000046}");

    CLSID clsid{};
    EXPECT_EQ(CLSIDFromString(text, &clsid), S_OK);
    EXPECT_EQ(clsid, IID_IUnknown);
    // The same kind of bad text is CO_E_CLASSSTRING for a CLSID but E_INVALIDARG for an IID.
    EXPECT_EQ(CLSIDFromString(u"{not a guid}", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(nullptr, &clsid), CO_E_CLASSSTRING);
    IID iid{};
    EXPECT_EQ(IIDFromString(u"{00020404-0000-0000-C000-000000000046}x", &iid), E_INVALIDARG);
    EXPECT_EQ(IIDFromString(u"{00020404-0000-0000-C000-000000000046}", &iid), S_OK);
    EXPECT_EQ(GuidToString(iid), "{00020404-0000-0000-C000-000000000046}");
}

}  // namespace
