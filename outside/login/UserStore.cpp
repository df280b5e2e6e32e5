/*
 * Keeps login accounts in a text file, one line each with name, level and password hash separated
 * by tabs. Load fills the accounts in memory, Verify and SetAccount work on these alone, and Save
 * writes them back, so a caller loads first and a change lasts only once saved. LoadOrCreate also
 * makes the first account from an environment setting when there is no file. Failures are reported
 * as exceptions, whereas a wrong name or password is an empty result.
 */
#include "outside/login/UserStore.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace {

constexpr const char* kHashPrefix = "$6$";  // SHA-512 crypt
constexpr std::size_t kSaltBytes = 16;

[[noreturn]] void ThrowErrno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

std::string RandomSetting()
{
    char random[kSaltBytes];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        ThrowErrno("getrandom");
    // The count of 0 lets the library choose its default cost for the method named by the prefix.
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn(kHashPrefix, 0, random, sizeof random, setting, sizeof setting) == nullptr)
        ThrowErrno("crypt_gensalt_rn");
    return setting;
}

// Empty when crypt refuses (it marks a failure with a leading '*').
std::string Hash(const std::string& password, const std::string& setting)
{
    // crypt_data is a large structure, so it lives on the heap; having one per call is what makes
    // crypt_r reentrant.
    auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_r(password.c_str(), setting.c_str(), data.get());
    if (hash == nullptr || hash[0] == '*')
        return {};
    return hash;
}

// Takes as long for every pair of one length, so a guess learns nothing from the time a mismatch takes.
bool EqualInConstantTime(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool ValidName(const std::string& name)
{
    // Tab and newline separate the fields and lines of the file, and a colon ends the name in the
    // installer setting.
    return !name.empty() && name.find_first_of("\t\n:") == std::string::npos;
}

bool ValidPassword(const std::string& password)
{
    // crypt reads up to the first NUL, so without this "ab\0cd" would pass for "ab". The length 2
    // keeps the NUL in the search set.
    return password.find_first_of(std::string("\n\0", 2)) == std::string::npos;
}

void WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop goes on from where it stopped; a call
        // interrupted by a signal is repeated.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowErrno("write user store");
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string CUserStore::DefaultPath()
{
    if (const char* root = std::getenv("CORVANE_ROOT"); root && *root)
        return std::string(root) + "/login/users";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/corvane/login/users";
}

CUserStore::CUserStore(std::string path) : m_path(std::move(path)) {}

bool CUserStore::Load()
{
    m_accounts.clear();
    std::ifstream file(m_path);
    if (!file) {
        // Only a missing file answers false. Any other failure throws, so LoadOrCreate does not
        // take an unreadable store for a new one and replace it.
        if (errno == ENOENT)
            return false;
        ThrowErrno("open " + m_path);
    }
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string name, level, hash;
        if (!std::getline(fields, name, '\t') || !std::getline(fields, level, '\t') || !std::getline(fields, hash) ||
            !ValidName(name) || hash.empty())
            throw std::runtime_error("malformed line in " + m_path);
        m_accounts[name] = Account{static_cast<SHORT>(std::stoi(level)), hash};
    }
    if (file.bad())
        ThrowErrno("read " + m_path);
    return true;
}

void CUserStore::LoadOrCreate()
{
    if (Load())
        return;
    const char* setting = std::getenv(kInstallerSetting);
    const std::string account = setting ? setting : "";
    const std::size_t colon = account.find(':');
    if (colon == std::string::npos)
        return;
    // Split at the first colon, so "ann:p:q" gives user "ann" the password "p:q". The account gets
    // level 1.
    SetAccount(account.substr(0, colon), account.substr(colon + 1), 1);
    Save();
}

std::optional<SHORT> CUserStore::Verify(const std::string& userName, const std::string& password) const
{
    const auto found = m_accounts.find(userName);
    if (found == m_accounts.end() || !ValidPassword(password))
        return std::nullopt;
    // The stored hash begins with its own method and salt, so passing it as the setting repeats
    // the original computation and gives the same text for the right password.
    const std::string hash = Hash(password, found->second.hash);
    if (hash.empty() || !EqualInConstantTime(hash, found->second.hash))
        return std::nullopt;
    return found->second.level;
}

void CUserStore::SetAccount(const std::string& userName, const std::string& password, SHORT level)
{
    if (!ValidName(userName) || !ValidPassword(password))
        throw std::invalid_argument("user name or password not storable");
    const std::string hash = Hash(password, RandomSetting());
    if (hash.empty())
        ThrowErrno("crypt_r");
    m_accounts[userName] = Account{level, hash};
}

void CUserStore::Save() const
{
    const std::filesystem::path path(m_path);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        throw std::system_error(error, "create " + path.parent_path().string());

    std::string text;
    for (const auto& [name, account] : m_accounts)
        text += name + '\t' + std::to_string(account.level) + '\t' + account.hash + '\n';

    // The temporary file lies beside the store, on the same file system, so the rename below
    // replaces the store in one step and a reader finds either the old or the new content.
    std::string temporary = m_path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        ThrowErrno("create " + temporary);
    try {
        WriteAll(fd, text);
        // Synced before the rename, so that a crash does not leave the store's name on data that
        // was not yet written.
        if (fsync(fd) != 0)
            ThrowErrno("sync " + temporary);
    } catch (...) {
        close(fd);
        unlink(temporary.c_str());
        throw;
    }
    close(fd);
    if (rename(temporary.c_str(), m_path.c_str()) != 0) {
        // unlink may change errno, so the reason of the failed rename is kept first.
        const int saved = errno;
        unlink(temporary.c_str());
        throw std::system_error(saved, std::generic_category(), "replace " + m_path);
    }
}
