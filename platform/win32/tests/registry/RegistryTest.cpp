/*
 * Exercises the registry calls through real handles and checks error codes, sizes, names and the
 * text of the hive files they leave on disk. Tests get their keys mostly through Create, and the
 * two listing helpers turn index-based enumeration into vectors that can be compared whole. ASSERT
 * guards the steps later checks depend on, such as a usable handle, while EXPECT lets the
 * remaining checks run. Several tests compare complete lists or a complete file, so they rely on
 * starting with hives that hold nothing else.
 */
#include "RegistryFixture.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

namespace {

// Opens (creating) a key below a root with all access; null on failure.
HKEY Create(HKEY root, const char* path)
{
    HKEY key = nullptr;
    // The call is the condition, so `key` is read only after it has been filled in.
    return RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
                   ERROR_SUCCESS
               ? key
               : nullptr;
}

// Raises the index until the call fails, so names come back in the registry's own order. Any
// failure ends the list; one other than ERROR_NO_MORE_ITEMS is also recorded as a test failure,
// and the names gathered so far are still returned.
std::vector<std::string> SubkeyNames(HKEY key)
{
    std::vector<std::string> names;
    // Room for 255 characters and the NUL. A longer name would end the list early with an
    // unexpected error.
    char name[256];
    for (DWORD index = 0;; ++index) {
        const LONG error = RegEnumKey(key, index, name, sizeof name);
        if (error != ERROR_SUCCESS) {
            EXPECT_EQ(error, ERROR_NO_MORE_ITEMS);
            return names;
        }
        names.emplace_back(name);
    }
}

std::vector<std::string> ValueNames(HKEY key)
{
    std::vector<std::string> names;
    char name[256];
    for (DWORD index = 0;; ++index) {
        // The call replaces the size with the length of the name, so it must be reset for each
        // value. Otherwise "Eta" would leave 3, too little for the "zeta" that follows it.
        DWORD nameSize = sizeof name;
        const LONG error = RegEnumValue(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (error != ERROR_SUCCESS) {
            EXPECT_EQ(error, ERROR_NO_MORE_ITEMS);
            return names;
        }
        // The size coming back leaves out the NUL, so it must agree with strlen.
        EXPECT_EQ(nameSize, std::strlen(name));
        names.emplace_back(name);
    }
}

// Stores every case under one key before reading any back, so a value that disturbed another would
// show up. The list is fetched twice, and the comparison relies on both being equal.
TEST_F(RegistryTest, ValuesOfEveryTypeReadBackAsStored)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Round trip");
    ASSERT_NE(key, nullptr);
    for (const ValueCase& value : ValueCases())
        ASSERT_EQ(SetValue(key, value), ERROR_SUCCESS) << value.name;
    for (const ValueCase& value : ValueCases()) {
        const ValueCase read = QueryValue(key, value.name);
        EXPECT_EQ(read.type, value.type) << value.name;
        EXPECT_EQ(read.data, value.data) << value.name;
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Quendal Inc.\\ViewPTZ");
    ASSERT_NE(key, nullptr);
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueEx(key, "Log Events", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
              ERROR_SUCCESS);

    HKEY again = nullptr;
    DWORD disposition = 0;
    // Each part of the path differs in case from the first call, so the disposition is what proves
    // that no second key was made.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\quendal INC.\\viewptz", 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    DWORD read = 0;
    DWORD size = sizeof read;
    EXPECT_EQ(RegQueryValueEx(again, "LOG EVENTS", nullptr, nullptr, reinterpret_cast<LPBYTE>(&read), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(read, 1u);

    const DWORD two = 2;
    // Writes through the second handle and a third spelling. The list read through the first
    // handle must still hold one value, under the name it was first given.
    ASSERT_EQ(RegSetValueEx(again, "log events", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), sizeof two),
              ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key), std::vector<std::string>{"Log Events"});

    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software", 0, KEY_READ, &software), ERROR_SUCCESS);
    // The middle part of the path was created along the way to ViewPTZ, and it keeps its first
    // spelling just as the last part does.
    EXPECT_EQ(SubkeyNames(software), std::vector<std::string>{"Quendal Inc."});
    for (HKEY open : {key, again, software})
        EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
}

TEST_F(RegistryTest, EnumerationIsInCaseFoldedOrderThenNoMoreItems)
{
    HKEY key = Create(HKEY_CLASSES_ROOT, "CLSID");
    ASSERT_NE(key, nullptr);
    // Created out of order, so that the sorted list below cannot come from creation order.
    for (const char* name : {"{B}", "beta", "Alpha", "gamma", "{a}"})
        RegCloseKey(Create(key, name));
    // The size of 2 covers "x" and its NUL. The empty name stands for the key's default value.
    for (const char* name : {"zeta", "", "Eta"})
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_SUCCESS);

    // Case folding decides the last pair: by plain byte values 'B' (0x42) would come before 'a'
    // (0x61). The brace (0x7B) sorts after the letters either way.
    EXPECT_EQ(SubkeyNames(key), (std::vector<std::string>{"Alpha", "beta", "gamma", "{a}", "{B}"}));
    // The empty name of the default value sorts ahead of any other.
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"", "Eta", "zeta"}));
    char name[16];
    EXPECT_EQ(RegEnumKey(key, 99, name, sizeof name), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, SizeQueriesAndShortBuffers)
{
    HKEY key = Create(HKEY_CLASSES_ROOT, "CLSID\\{A6B61503-CE3F-101B-9FA9-04021C009402}");
    ASSERT_NE(key, nullptr);
    const char text[] = "D:\\Cfgs\\";  // 8 characters and the NUL
    ASSERT_EQ(RegSetValueEx(key, "Dir", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);

    struct SizeCase {
        const char* what;
        bool withData;
        DWORD bufferSize;
        LONG error;
        DWORD sizeAfter;
        bool copied;
    };
    // The size afterwards is 9 in every row, because the call reports what the value needs whether
    // or not it fitted. Asking for the size alone is a success; a buffer that is too small is an
    // error.
    const SizeCase cases[] = {
        {"size only", false, 0, ERROR_SUCCESS, 9, false},
        {"exact buffer", true, 9, ERROR_SUCCESS, 9, true},
        {"larger buffer", true, 261, ERROR_SUCCESS, 9, true},
        {"no room for the NUL", true, 8, ERROR_MORE_DATA, 9, false},
        {"empty buffer", true, 0, ERROR_MORE_DATA, 9, false},
    };
    for (const SizeCase& c : cases) {
        char buffer[300];
        // The filler keeps an untouched buffer from matching the text, so the comparison below
        // holds only when all 9 bytes were copied.
        std::memset(buffer, '#', sizeof buffer);
        DWORD type = 0;
        DWORD size = c.bufferSize;
        EXPECT_EQ(
            RegQueryValueEx(key, "dir", nullptr, &type, c.withData ? reinterpret_cast<LPBYTE>(buffer) : nullptr, &size),
            c.error)
            << c.what;
        // The type is reported even when the data did not fit.
        EXPECT_EQ(type, REG_SZ) << c.what;
        EXPECT_EQ(size, c.sizeAfter) << c.what;
        EXPECT_EQ(std::memcmp(buffer, text, sizeof text) == 0, c.copied) << c.what;
    }

    DWORD type = 0;
    // With neither buffer nor size, the call merely tests that the value exists.
    EXPECT_EQ(RegQueryValueEx(key, "Dir", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    char buffer[16];
    // A buffer without a size is refused, since the call could not know how much room there is.
    EXPECT_EQ(RegQueryValueEx(key, "Dir", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, nullptr, nullptr), ERROR_FILE_NOT_FOUND);

    // Names: the size counts the NUL going in and leaves it out coming back.
    char name[4];
    // "Dir" needs 4 with its NUL, so 3 is one short.
    DWORD nameSize = 3;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    nameSize = 4;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(nameSize, 3u);
    // Now the name fits but its 9 bytes of data do not. The call fails for the data and reports
    // the size needed.
    DWORD dataSize = 4;
    nameSize = 4;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &dataSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 9u);

    HKEY clsid = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "CLSID", &clsid), ERROR_SUCCESS);
    // The braced name has 38 characters, so 39 is the smallest buffer that holds it with the NUL.
    char keyName[39];
    EXPECT_EQ(RegEnumKey(clsid, 0, keyName, 38), ERROR_MORE_DATA);
    EXPECT_EQ(RegEnumKey(clsid, 0, keyName, 39), ERROR_SUCCESS);
    EXPECT_STREQ(keyName, "{A6B61503-CE3F-101B-9FA9-04021C009402}");
    RegCloseKey(clsid);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DefaultValuesOfSubkeys)
{
    const char* classKey = "CLSID\\{A6B61503-CE3F-101B-9FA9-04021C009402}";
    HKEY app = Create(HKEY_CLASSES_ROOT, classKey);
    ASSERT_NE(app, nullptr);
    // The length of 0 does not cut the string: all 8 characters and the NUL are read back below.
    ASSERT_EQ(RegSetValue(app, "LastLogin", REG_SZ, "operator", 0), ERROR_SUCCESS);

    char buffer[261];
    LONG size = sizeof buffer;
    EXPECT_EQ(RegQueryValue(app, "lastlogin", buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "operator");
    EXPECT_EQ(size, 9);
    size = 4;
    EXPECT_EQ(RegQueryValue(app, "LastLogin", buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 9);
    size = 0;
    // Without a buffer this is a size query, so a size of 0 going in is no error.
    EXPECT_EQ(RegQueryValue(app, "LastLogin", nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 9);

    size = sizeof buffer;
    // An existing key without a default value reads as an empty string, whose size of 1 is the
    // NUL. A subkey that does not exist is an error instead, as the last query shows.
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "CLSID", buffer, &size), ERROR_SUCCESS) << "no default value";
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(size, 1);
    EXPECT_EQ(RegQueryValue(app, "CorvaneConfigurationDefaultDir", buffer, &size), ERROR_FILE_NOT_FOUND);

    const DWORD number = 7;
    // A null name addresses the key's own default value, here given a type that RegQueryValue
    // cannot return as a string.
    ASSERT_EQ(RegSetValueEx(app, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
              ERROR_SUCCESS);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValue(app, nullptr, buffer, &size), ERROR_INVALID_DATA);
    // RegSetValue takes strings only. The refused call leaves "operator" in place, which the file
    // text below confirms.
    EXPECT_EQ(RegSetValue(app, "LastLogin", REG_DWORD, "x", 2), ERROR_INVALID_PARAMETER);
    RegCloseKey(app);

    // A key gets its own section even without values, as CLSID does, and a parent comes before its
    // subkeys. Default values are written as "@".
    EXPECT_EQ(ReadFile(HivePath("HKEY_CLASSES_ROOT")),
              "REGEDIT4\n\n"
              "[HKEY_CLASSES_ROOT\\CLSID]\n\n"
              "[HKEY_CLASSES_ROOT\\CLSID\\{A6B61503-CE3F-101B-9FA9-04021C009402}]\n"
              "@=dword:00000007\n\n"
              "[HKEY_CLASSES_ROOT\\CLSID\\{A6B61503-CE3F-101B-9FA9-04021C009402}\\LastLogin]\n"
              "@=\"operator\"\n\n");
    // Each root has a file of its own, and nothing here has written to this one.
    EXPECT_FALSE(std::filesystem::exists(HivePath("HKEY_LOCAL_MACHINE")));
}

TEST_F(RegistryTest, DeleteRules)
{
    HKEY leaf = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quendal Inc.\\System Supervisor");
    ASSERT_NE(leaf, nullptr);
    ASSERT_EQ(RegSetValueEx(leaf, "Log Events", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2), ERROR_SUCCESS);

    // Only a key without subkeys can be deleted, so a tree has to be taken down from its leaves.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quendal Inc."), ERROR_ACCESS_DENIED) << "has a subkey";
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing"), ERROR_FILE_NOT_FOUND);
    // A missing parent gives the same error as a missing last part.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Missing\\Deeper"), ERROR_FILE_NOT_FOUND);
    // An empty path would mean the root itself.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, ""), ERROR_INVALID_PARAMETER);

    EXPECT_EQ(RegDeleteValue(leaf, "Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(leaf, "log events"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(leaf, "Log Events", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);

    // Deletion succeeds although `leaf` is still open on this key; the handle is then used to
    // check what such a handle answers.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "software\\quendal inc.\\system supervisor"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quendal Inc."), ERROR_SUCCESS) << "now a leaf";

    // A handle to a deleted key stays dead, even when a key of that name comes back.
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quendal Inc.\\System Supervisor"));
    char name[16];
    HKEY sub = nullptr;
    EXPECT_EQ(RegQueryValueEx(leaf, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueEx(leaf, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKey(leaf, 0, name, sizeof name), ERROR_KEY_DELETED);
    EXPECT_EQ(RegOpenKeyEx(leaf, "Sub", 0, KEY_READ, &sub), ERROR_KEY_DELETED);
    // Closing still works, so the holder of a dead handle can release it normally.
    EXPECT_EQ(RegCloseKey(leaf), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ClosedAndUnknownHandlesAreRefused)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // A number that no call in this test handed out.
    HKEY unknown = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234));
    for (HKEY stale : {key, unknown}) {
        HKEY sub = nullptr;
        EXPECT_EQ(RegCloseKey(stale), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegOpenKeyEx(stale, "x", 0, KEY_READ, &sub), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueEx(stale, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegFlushKey(stale), ERROR_INVALID_HANDLE);
    }
    HKEY reopened = Create(HKEY_CURRENT_USER, "Software");
    // Were the number reused, a stale copy of the old handle would silently reach the new key.
    EXPECT_NE(reopened, key) << "handles are not reused";
    RegCloseKey(reopened);
    // Closing a predefined root succeeds but does not disable it, as the flush after it shows.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryTest, OldFormsWithoutSubkeyGiveBackTheSameHandle)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software");
    ASSERT_NE(key, nullptr);
    HKEY same = nullptr;
    // No new handle is opened here, so there is still only one to close; closing both `same` and
    // `key` would be a double close.
    EXPECT_EQ(RegOpenKey(key, "", &same), ERROR_SUCCESS);
    EXPECT_EQ(same, key);
    EXPECT_EQ(RegCreateKey(key, nullptr, &same), ERROR_SUCCESS);
    EXPECT_EQ(same, key);
    RegCloseKey(key);
    // The handle is checked even when the call would only hand it back.
    EXPECT_EQ(RegOpenKey(key, nullptr, &same), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, HandlesAllowOnlyWhatTheyWereOpenedFor)
{
    // Made beforehand so that a create call through the read-only handle below has an existing key
    // to find.
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Existing"));
    HKEY reader = nullptr;
    HKEY writer = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &reader), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE, &writer), ERROR_SUCCESS);

    HKEY sub = nullptr;
    char name[16];
    DWORD nameSize = sizeof name;
    EXPECT_EQ(RegSetValueEx(reader, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(reader, "x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyEx(reader, "New", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
    // Through a read-only handle a create call is refused only when it would have to make the key;
    // an existing one is simply opened.
    EXPECT_EQ(RegCreateKeyEx(reader, "Existing", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), ERROR_SUCCESS);
    RegCloseKey(sub);
    EXPECT_EQ(RegEnumKey(reader, 0, name, sizeof name), ERROR_SUCCESS);

    EXPECT_EQ(RegSetValueEx(writer, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2), ERROR_SUCCESS);
    // Write access does not include reading, not even asking whether the value just stored exists.
    EXPECT_EQ(RegQueryValueEx(writer, "x", nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegEnumValue(writer, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegEnumKey(writer, 0, name, sizeof name), ERROR_ACCESS_DENIED);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

TEST_F(RegistryTest, MalformedNamesAreRefusedAndLeaveTheHiveAlone)
{
    struct NameCase {
        const char* subKey;
        const char* valueName;
        LONG error;
    };
    const NameCase cases[] = {
        {"\\Software", nullptr, ERROR_BAD_PATHNAME},          {"Software\\\\Tools", nullptr, ERROR_BAD_PATHNAME},
        {"Soft\nware", nullptr, ERROR_INVALID_NAME},          {"Software", "Line\nbreak", ERROR_INVALID_NAME},
        {"Software", "Carriage\rreturn", ERROR_INVALID_NAME},
    };
    for (const NameCase& c : cases) {
        HKEY key = nullptr;
        LONG error = RegCreateKeyEx(HKEY_CURRENT_USER, c.subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        // One loop covers both kinds of bad name. A bad key name fails in the create call;
        // {"Software", "Line\nbreak"} passes it and fails when the value is set.
        if (error == ERROR_SUCCESS) {
            error = RegSetValueEx(key, c.valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
            RegCloseKey(key);
        }
        EXPECT_EQ(error, c.error) << c.subKey;
    }
    HKEY key = nullptr;
    // A single backslash at the end is accepted and dropped, unlike a leading or doubled one.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Trailing\\", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Volatile", 0, nullptr, 1, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    // Software is here because the rows with bad value names did create the key, but it holds no
    // value. The refused "Volatile" key left no section.
    EXPECT_EQ(ReadFile(HivePath("HKEY_CURRENT_USER")),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n[HKEY_CURRENT_USER\\Trailing]\n\n");
}

TEST_F(RegistryTest, WithoutCorvaneRootTheHivesLiveInTheUsersDataFolder)
{
    const char* home = std::getenv("HOME");
    // Copied into a string, because the pointer from getenv may not survive the setenv below.
    const std::optional<std::string> previousHome = home ? std::optional<std::string>(home) : std::nullopt;
    ::setenv("HOME", Root().c_str(), 1);
    ::unsetenv("CORVANE_ROOT");
    const LONG error = RegSetValue(HKEY_CURRENT_USER, "Software", REG_SZ, "x", 0);
    // HOME is put back before the ASSERT, which would leave the function on failure and keep the
    // changed value for later tests.
    if (previousHome)
        ::setenv("HOME", previousHome->c_str(), 1);
    else
        ::unsetenv("HOME");
    ASSERT_EQ(error, ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(Root() / ".local/share/corvane/registry/HKEY_CURRENT_USER.reg"));
}

}  // namespace

TEST_F(RegistryTest, FilesAndFoldersAreTheUsersAlone)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Private", &key), ERROR_SUCCESS);
    const DWORD value = 1;
    ASSERT_EQ(RegSetValueEx(key, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Masks off the file type bits: a regular file's 0100600 becomes 0600. If stat fails, `info`
    // stays zero and the comparison fails too.
    const auto mode = [](const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777;
    };
    EXPECT_EQ(mode(RegistryFolder()), 0700u);
    EXPECT_EQ(mode(HivePath("HKEY_CURRENT_USER")), 0600u);
    // The lock file sits beside the hive, its name made by adding to the hive's full file name.
    EXPECT_EQ(mode(HivePath("HKEY_CURRENT_USER").string() + ".lock"), 0600u);
}
