// The configuration server's values under its class key: kept across calls, and every
// missing piece reported with its own text.
#include "corv/core/RegistryValues.h"

#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::corv {

namespace {

// Writes and reads values beneath the CLSID key of one made-up class and checks both the stored
// text and the failures. The functions under test report a failure by throwing a text, which the
// fixture's helpers catch and return so that it can be compared. Tests build the keys step by step
// with MakeKey, since writing a value does not create the class key.
constexpr char kClassId[] = "{A6B61503-CE3F-101B-9FA9-04021C009402}";

class RegistryValuesTest : public ::testing::Test {
protected:
    // Makes HKEY_CLASSES_ROOT\<path> exist.
    static void MakeKey(const char* path)
    {
        HKEY key = nullptr;
        // RegCreateKey also succeeds on a key that exists and creates missing parents, so a path
        // can be made in one call or extended later.
        ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, path, &key), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static std::string ReadFailure(const char* subKey)
    {
        TCHAR buffer[kRegistryValueLength] = "";
        try {
            ReadRegistryValue(kClassId, subKey, buffer, kRegistryValueLength);
        } catch (const char* text) {
            return text;
        }
        return "<none>";
    }

    static std::string WriteFailure(const char* subKey, const char* value)
    {
        try {
            WriteRegistryValue(kClassId, subKey, value);
        } catch (const char* text) {
            return text;
        }
        return "<none>";
    }

    // Built anew for each test. EachMissingKeyHasItsOwnText relies on this, because it has to
    // start without a CLSID key.
    ScopedCorvaneRoot m_root{"corv-registry"};
};

TEST_F(RegistryValuesTest, AValueWrittenIsReadBackAndReplaced)
{
    MakeKey((std::string("CLSID\\") + kClassId).c_str());
    WriteRegistryValue(kClassId, kLastLoginKey, "operator one");
    WriteRegistryValue(kClassId, kLastLoginKey, "installer");
    WriteRegistryValue(kClassId, kDefaultDirKey, "/srv/sites/");

    TCHAR buffer[kRegistryValueLength] = "";
    ReadRegistryValue(kClassId, kLastLoginKey, buffer, kRegistryValueLength);
    EXPECT_STREQ(buffer, "installer");
    ReadRegistryValue(kClassId, kDefaultDirKey, buffer, kRegistryValueLength);
    EXPECT_STREQ(buffer, "/srv/sites/");
}

TEST_F(RegistryValuesTest, EachMissingKeyHasItsOwnText)
{
    // The steps go from the outermost key inwards, each MakeKey removing the failure just checked:
    // no CLSID, no class key, then no value.
    EXPECT_EQ(ReadFailure(kLastLoginKey), "can't open CLSID key");
    EXPECT_EQ(WriteFailure(kLastLoginKey, "x"), "can't open CLSID key");

    MakeKey("CLSID");
    EXPECT_EQ(ReadFailure(kLastLoginKey), "can't open CLSID string key");
    EXPECT_EQ(WriteFailure(kLastLoginKey, "x"), "can't open CLSID string key");

    MakeKey((std::string("CLSID\\") + kClassId).c_str());
    EXPECT_EQ(ReadFailure(kLastLoginKey), "can't get Corvane Default Directory subkey");
    // Unlike the keys above it, the value's own subkey is created by the write, so the read that
    // follows succeeds.
    EXPECT_EQ(WriteFailure(kLastLoginKey, "x"), "<none>");
    EXPECT_EQ(ReadFailure(kLastLoginKey), "<none>");
}

TEST_F(RegistryValuesTest, AValueTooLongForTheBufferIsAFailure)
{
    MakeKey((std::string("CLSID\\") + kClassId).c_str());
    // kRegistryValueLength characters need one more place for the terminating null than the buffer
    // has. The write accepts them, and the read fails with the same text as for a missing value.
    WriteRegistryValue(kClassId, kDefaultDirKey, std::string(kRegistryValueLength, 'd').c_str());
    EXPECT_EQ(ReadFailure(kDefaultDirKey), "can't get Corvane Default Directory subkey");
}

}  // namespace

}  // namespace corvane::corv
