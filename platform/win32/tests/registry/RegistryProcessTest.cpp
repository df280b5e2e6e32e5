// The registry as several processes see it: children are forked, so each is a process of
// its own with its own handles and its own copy of what it has read.
#include "RegistryFixture.h"

#include <string>

namespace {

constexpr int kWriters = 4;
// With four writers this makes 800 values in one key.
constexpr int kValuesPerWriter = 200;

bool SetDword(HKEY key, const std::string& name, DWORD number)
{
    return RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number) ==
           ERROR_SUCCESS;
}

// RegSetValue writes the default value of the key at `path` and creates the key when it is absent,
// so no handle is needed.
bool SetText(const char* path, const char* text)
{
    return RegSetValue(HKEY_LOCAL_MACHINE, path, REG_SZ, text, 0) == ERROR_SUCCESS;
}

// Texts of up to 63 characters fit the buffer; a longer one fails the call and also comes back as
// "(error)".
std::string QueryText(const char* path)
{
    char buffer[64];
    LONG size = sizeof buffer;
    return RegQueryValue(HKEY_LOCAL_MACHINE, path, buffer, &size) == ERROR_SUCCESS ? buffer : "(error)";
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        // All children are started before the first is waited for, so that their writes overlap.
        children.push_back(StartChild([writer] {
            HKEY key = nullptr;
            if (RegCreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Load", &key) != ERROR_SUCCESS)
                return false;
            for (int i = 0; i < kValuesPerWriter; ++i) {
                // No two writers share a value name. A value can therefore go missing only if one
                // process writes back a hive without another's additions.
                if (!SetDword(key, "w" + std::to_string(writer) + "-" + std::to_string(i), static_cast<DWORD>(i)))
                    return false;
            }
            return RegCloseKey(key) == ERROR_SUCCESS;
        }));
    }
    for (pid_t child : children)
        EXPECT_TRUE(ChildSucceeded(child));

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Load", 0, KEY_READ, &key), ERROR_SUCCESS);
    int missing = 0;
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int i = 0; i < kValuesPerWriter; ++i) {
            const std::string name = "w" + std::to_string(writer) + "-" + std::to_string(i);
            // Writers store 0 to 199, so this start value cannot be mistaken for a stored number.
            DWORD number = 0xFFFFFFFF;
            DWORD size = sizeof number;
            if (RegQueryValueEx(key, name.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(&number), &size) !=
                    ERROR_SUCCESS ||
                number != static_cast<DWORD>(i))
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesReadBackAfterARestart)
{
    ASSERT_TRUE(RunInChild([] {
        HKEY key = nullptr;
        if (RegCreateKey(HKEY_CURRENT_USER, "Software\\Quendal Inc.\\ViewPTZ\\Default", &key) != ERROR_SUCCESS)
            return false;
        for (const ValueCase& value : ValueCases()) {
            if (SetValue(key, value) != ERROR_SUCCESS)
                return false;
        }
        return RegCloseKey(key) == ERROR_SUCCESS;
    }));

    // This process has not read this registry yet: everything comes from the file.
    HKEY key = nullptr;
    // The path is in lower case on purpose: keys must be found without regard to case after a
    // reload too.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\quendal inc.\\viewptz\\default", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    for (const ValueCase& value : ValueCases()) {
        const ValueCase read = QueryValue(key, value.name);
        // QueryValue answers type 0xFFFFFFFF when it cannot read, so this line also catches values
        // that are missing.
        EXPECT_EQ(read.type, value.type) << value.name;
        EXPECT_EQ(read.data, value.data) << value.name;
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, ReadersSeeChangesOfOtherProcesses)
{
    ASSERT_TRUE(SetText("SOFTWARE\\Shared", "first"));
    HKEY shared = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", 0, KEY_READ, &shared), ERROR_SUCCESS);
    // Makes this process read the hive before the child changes it; otherwise the later query
    // could not show that an outdated copy is dropped.
    ASSERT_EQ(QueryText("SOFTWARE\\Shared"), "first");

    // Same length, so only the file's identity and times tell the change.
    ASSERT_TRUE(RunInChild([] { return SetText("SOFTWARE\\Shared", "other"); }));
    EXPECT_EQ(QueryText("SOFTWARE\\Shared"), "other");

    ASSERT_TRUE(RunInChild([] { return RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared") == ERROR_SUCCESS; }));
    // A handle opened before the deletion reports the key as deleted, while a new open finds
    // nothing. The old handle must still close without error.
    EXPECT_EQ(RegQueryValueEx(shared, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(shared), ERROR_SUCCESS);
}

// What a call meets when it finds the hive damaged: one that reads and one that writes.
struct DamageCase {
    const char* what;
    LONG (*call)();
};

// RegistryTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class RegistryDamagedHive : public RegistryTest, public testing::WithParamInterface<DamageCase> {};

// Ends in the middle of a quoted string, like a file whose writing was cut short.
const char kDamagedText[] = "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\CLSID]\n\"Half\"=\"writ";

// Matches the start of the name only, since the part after "damaged-" differs from file to file.
// The order of the result is unspecified.
std::vector<std::filesystem::path> SetAsideFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("HKEY_CLASSES_ROOT.reg.damaged-"))
            found.push_back(entry.path());
    }
    return found;
}

TEST_P(RegistryDamagedHive, IsReportedAndKeptAsideThenTheHiveStartsEmpty)
{
    WriteFile(HivePath("HKEY_CLASSES_ROOT"), kDamagedText);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetParam().call(), ERROR_REGISTRY_CORRUPT);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(HivePath("HKEY_CLASSES_ROOT").string()), std::string::npos) << report;
    EXPECT_NE(report.find("damaged"), std::string::npos) << report;

    // Taken while there is one such file, so aside[0] still means the first copy after a second
    // one appears.
    std::vector<std::filesystem::path> aside = SetAsideFiles(RegistryFolder());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), kDamagedText);
    // The damaged file was moved, not copied, which is why the next call starts from an empty
    // hive.
    EXPECT_FALSE(std::filesystem::exists(HivePath("HKEY_CLASSES_ROOT")));

    // The damage is reported once; the same call then succeeds, and the copy set aside stays as it
    // was.
    EXPECT_EQ(GetParam().call(), ERROR_SUCCESS) << "on the empty hive";
    EXPECT_EQ(ReadFile(aside[0]), kDamagedText);

    // Damaged again within the same second: the first copy is not overwritten.
    WriteFile(HivePath("HKEY_CLASSES_ROOT"), "not a hive");
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetParam().call(), ERROR_REGISTRY_CORRUPT);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(SetAsideFiles(RegistryFolder()).size(), 2u);
    EXPECT_EQ(ReadFile(aside[0]), kDamagedText);
}

// On an empty hive there is no subkey 0, and ERROR_NO_MORE_ITEMS is the right answer. It is turned
// into ERROR_SUCCESS so that both calls of the table can be checked alike.
LONG EnumerateRoot()
{
    char name[64];
    const LONG error = RegEnumKey(HKEY_CLASSES_ROOT, 0, name, sizeof name);
    return error == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : error;
}

// On the empty hive none of the three nested keys exists, so this succeeds only if the whole path
// is created.
LONG WriteValue()
{
    return RegSetValue(HKEY_CLASSES_ROOT, "CLSID\\{A6B61503-CE3F-101B-9FA9-04021C009402}\\LastLogin", REG_SZ, "op", 0);
}

const DamageCase kDamageCases[] = {
    {"Read", EnumerateRoot},
    {"Write", WriteValue},
};

// `what` becomes part of the test's name unchanged, so it must consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Calls, RegistryDamagedHive, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.what; });

}  // namespace
