// A private CORVANE_ROOT for one test: a fresh temporary folder, set in the environment
// while the object lives, then removed with everything in it and the previous value put back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

class ScopedCorvaneRoot {
public:
    explicit ScopedCorvaneRoot(const std::string& prefix = "corvane-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary CORVANE_ROOT");
        m_root = pattern;
        if (const char* previous = std::getenv("CORVANE_ROOT"))
            m_previous = previous;
        ::setenv("CORVANE_ROOT", m_root.c_str(), 1);
    }

    ~ScopedCorvaneRoot()
    {
        if (m_previous)
            ::setenv("CORVANE_ROOT", m_previous->c_str(), 1);
        else
            ::unsetenv("CORVANE_ROOT");
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    ScopedCorvaneRoot(const ScopedCorvaneRoot&) = delete;
    ScopedCorvaneRoot& operator=(const ScopedCorvaneRoot&) = delete;

    const std::filesystem::path& Path() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::optional<std::string> m_previous;
};
