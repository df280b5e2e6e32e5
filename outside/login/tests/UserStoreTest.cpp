/*
 * Checks the account file by saving it with one CUserStore and reading it back with another, so
 * that results come from disk and not from memory. The tests work under a PrivateRoot, which must
 * exist before the store's path is asked for. They cover which passwords verify, what the file may
 * contain and who may read it, how a first account is created from an environment setting, and how
 * damaged input is reported.
 */
#include "outside/login/UserStore.h"
#include "outside/login/tests/LoginTestSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

using login_test::PrivateRoot;

namespace {

// Returns the whole file, or an empty string when it can't be opened. A check that some text is
// absent would also pass on an empty result.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class UserStoreTest : public ::testing::Test {
protected:
    // The store goes out of scope after Save, which leaves the file as the one thing the tests
    // inherit.
    void SetUp() override
    {
        CUserStore store(CUserStore::DefaultPath());
        store.SetAccount("inst", "s3cret pass", 1);
        store.SetAccount("admin", "other", 2);
        store.SetAccount("oper", "", 3);
        store.Save();
    }

    PrivateRoot m_root;
};

struct Attempt {
    const char* userName;
    const char* password;
    std::optional<SHORT> level;
};

TEST_F(UserStoreTest, VerifiesFromTheSavedFileAfterARestart)
{
    // The refused attempts are near misses: a password one character short, one with a trailing
    // space, another account's password, a name in different case, an unknown name and an empty
    // one. The empty password of "oper" is valid and gives level 3.
    const Attempt attempts[] = {
        {"inst", "s3cret pass", 1},
        {"admin", "other", 2},
        {"oper", "", 3},
        {"inst", "s3cret pas", std::nullopt},
        {"inst", "s3cret pass ", std::nullopt},
        {"inst", "other", std::nullopt},
        {"Inst", "s3cret pass", std::nullopt},
        {"nobody", "s3cret pass", std::nullopt},
        {"", "", std::nullopt},
    };
    CUserStore store(CUserStore::DefaultPath());
    ASSERT_TRUE(store.Load());
    for (const Attempt& attempt : attempts)
        EXPECT_EQ(store.Verify(attempt.userName, attempt.password), attempt.level)
            << attempt.userName << " / " << attempt.password;
}

TEST_F(UserStoreTest, FileHoldsSaltedHashesOnlyAndIsPrivate)
{
    const std::string text = ReadFile(CUserStore::DefaultPath());
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_EQ(text.find("other"), std::string::npos);
    // Also proves that the file was read at all, without which the two searches above would mean
    // nothing.
    EXPECT_NE(text.find("$6$"), std::string::npos);

    struct stat info {};
    ASSERT_EQ(stat(CUserStore::DefaultPath().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A fresh salt each time: the same password never hashes alike twice.
    CUserStore store(CUserStore::DefaultPath());
    ASSERT_TRUE(store.Load());
    // "twin" gets the same password as "inst", so equal hashes could only come from an equal salt.
    store.SetAccount("twin", "s3cret pass", 2);
    store.Save();
    const std::string again = ReadFile(CUserStore::DefaultPath());
    // Takes the text from the first '$' after the name and its tab up to the end of the line, so
    // it counts on the hash being the last field.
    const auto hashOf = [&](const std::string& name) {
        const std::size_t line = again.find(name + '\t');
        const std::size_t start = again.find('$', line);
        return again.substr(start, again.find('\n', start) - start);
    };
    EXPECT_NE(hashOf("inst"), hashOf("twin"));
}

TEST_F(UserStoreTest, RefusesWhatTheFileCannotHold)
{
    CUserStore store(CUserStore::DefaultPath());
    for (const char* name : {"", "a\tb", "a\nb", "a:b"})
        EXPECT_THROW(store.SetAccount(name, "x", 2), std::invalid_argument) << name;
    EXPECT_THROW(store.SetAccount("a", "x\ny", 2), std::invalid_argument);
    // The explicit length keeps the zero byte inside the string; built from the literal alone it
    // would end after "x".
    EXPECT_THROW(store.SetAccount("a", std::string("x\0y", 3), 2), std::invalid_argument);
    EXPECT_EQ(store.Verify("inst", std::string("s3cret pass\0tail", 16)), std::nullopt);
}

TEST(UserStoreFirstRun, InstallerAccountComesFromTheSettingOnlyWhileThereIsNoStore)
{
    PrivateRoot root;
    {
        // Clears a value that the test run's own environment might bring along.
        unsetenv(CUserStore::kInstallerSetting);
        CUserStore store(CUserStore::DefaultPath());
        store.LoadOrCreate();
        EXPECT_EQ(store.Verify("setup", "first:pass"), std::nullopt);
        EXPECT_FALSE(std::filesystem::exists(CUserStore::DefaultPath()));
    }
    // The first colon ends the name, so the password is "first:pass" with its own colon kept.
    setenv(CUserStore::kInstallerSetting, "setup:first:pass", 1);
    {
        CUserStore store(CUserStore::DefaultPath());
        store.LoadOrCreate();
        EXPECT_EQ(store.Verify("setup", "first:pass"), 1);
        EXPECT_EQ(ReadFile(CUserStore::DefaultPath()).find("first:pass"), std::string::npos);
    }
    // A store exists by now, so this setting must neither add "late" nor disturb "setup".
    setenv(CUserStore::kInstallerSetting, "late:comer", 1);
    {
        CUserStore store(CUserStore::DefaultPath());
        store.LoadOrCreate();
        EXPECT_EQ(store.Verify("late", "comer"), std::nullopt);
        EXPECT_EQ(store.Verify("setup", "first:pass"), 1);
    }
    unsetenv(CUserStore::kInstallerSetting);
}

TEST(UserStoreLoad, MalformedLineIsAnError)
{
    PrivateRoot root;
    // An ofstream doesn't create folders, so the one for the store has to be made first.
    std::filesystem::create_directories(root.Path() + "/login");
    // The line stops after the level and has no hash.
    std::ofstream(CUserStore::DefaultPath()) << "inst\t1\n";
    CUserStore store(CUserStore::DefaultPath());
    EXPECT_THROW(store.Load(), std::runtime_error);
}

}  // namespace
