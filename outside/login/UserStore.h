// CUserStore: the accounts of the login server, kept in one file with a salted hash of each password
// (never the password itself).
//
// File: one account a line, "<user name>\t<access level>\t<crypt hash>\n", mode 0600, replaced atomically
// on every save. Level 1 is an installer, 2 an administrator; higher levels are other operators.
//
// Threads: an object belongs to the thread that uses it; two processes that save at once leave one of the two
// complete files.
#pragma once

#include "platform/win32/Types.h"

#include <map>
#include <optional>
#include <string>

class CUserStore {
public:
    // Where the store lives: $CORVANE_ROOT/login/users (CORVANE_ROOT defaults to ~/.local/share/corvane).
    static std::string DefaultPath();

    // The environment variable that gives the first run's installer account as "<user name>:<password>".
    // It is read only while no store file exists; the account it names is saved at level 1.
    static constexpr const char* kInstallerSetting = "CORVANE_LOGIN_INSTALLER";

    explicit CUserStore(std::string path);

    // Reads the file. False when it does not exist (the store is then empty); throws std::system_error when
    // it exists but cannot be read, std::runtime_error when a line is malformed.
    bool Load();
    // Load, and when there is no file, creates it with the account of kInstallerSetting (none when the
    // setting is absent or has no ':'). Throws as Load and Save.
    void LoadOrCreate();

    // The access level of the account when the password is its own; nullopt for an unknown user or a wrong
    // password.
    std::optional<SHORT> Verify(const std::string& userName, const std::string& password) const;

    // Adds or replaces an account, hashing the password with a fresh random salt. Throws
    // std::invalid_argument for an empty name, a name with a tab, newline or ':', or a password with a NUL or
    // newline; std::system_error when no salt or hash can be made. Not saved until Save.
    void SetAccount(const std::string& userName, const std::string& password, SHORT level);

    // Writes the file atomically with mode 0600, creating its folder. Throws std::system_error.
    void Save() const;

private:
    struct Account {
        SHORT level;
        std::string hash;
    };

    std::string m_path;
    std::map<std::string, Account> m_accounts;
};
