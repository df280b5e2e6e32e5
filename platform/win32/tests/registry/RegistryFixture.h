// A private registry folder for each test, and a way to act as another process.
#pragma once

#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class RegistryTest : public testing::Test {
protected:
    const std::filesystem::path& Root() const { return m_root.Path(); }
    std::filesystem::path RegistryFolder() const { return Root() / "registry"; }
    std::filesystem::path HivePath(const std::string& root) const { return RegistryFolder() / (root + ".reg"); }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Starts `body` in a forked child process (no threads may be running) and answers its pid.
    // The child exits with 0 when `body` returned true.
    static pid_t StartChild(const std::function<bool()>& body)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(body() ? 0 : 1);
        return pid;
    }

    // True when the child ran to its end and its body returned true.
    static bool ChildSucceeded(pid_t pid)
    {
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    static bool RunInChild(const std::function<bool()>& body) { return ChildSucceeded(StartChild(body)); }

private:
    ScopedCorvaneRoot m_root{"corvane-registry"};
};

struct ValueCase {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
};

inline std::vector<BYTE> TextBytes(std::string_view text)
{
    std::vector<BYTE> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// One value of every type, and the strings the hive text must take care with.
inline std::vector<ValueCase> ValueCases()
{
    std::vector<BYTE> large(300);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<BYTE>(i);
    return {
        {"String", REG_SZ, TextBytes("C:\\Corvane\\")},
        {"", REG_SZ, TextBytes("the default value")},
        {"Empty string", REG_SZ, TextBytes("")},
        {"Quotes \"and\" \\", REG_SZ, TextBytes("say \"hi\" \\\\server\\share")},
        {"Unicode", REG_SZ,
         TextBytes("Gr\xC3\xBC\xC3\x9F"
                   "e \xE2\x82\xAC")},
        {"Lines", REG_SZ, TextBytes("line 1\r\nline 2")},
        {"No terminator", REG_SZ, {'a', 'b'}},
        {"Expand", REG_EXPAND_SZ, TextBytes("%CORVANE_ROOT%\\log")},
        {"Dword", REG_DWORD, {0x1f, 0x00, 0x00, 0x80}},
        {"Binary", REG_BINARY, large},
        {"No bytes", REG_BINARY, {}},
        {"Multi", REG_MULTI_SZ, {'o', 'n', 'e', 0, 't', 'w', 'o', 0, 0}},
    };
}

inline LONG SetValue(HKEY key, const ValueCase& value)
{
    return RegSetValueEx(key, value.name, 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
}

// The stored value, or an empty type 0xFFFFFFFF when it cannot be read.
inline ValueCase QueryValue(HKEY key, const char* name)
{
    ValueCase value{name, 0xFFFFFFFF, {}};
    DWORD size = 0;
    if (RegQueryValueEx(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return value;
    value.data.resize(size);
    DWORD type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, value.data.data(), &size) == ERROR_SUCCESS &&
        size == value.data.size())
        value.type = type;
    return value;
}
