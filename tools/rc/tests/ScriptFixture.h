// Compiles script text in memory, as corvane_rc does with a file.
#pragma once

#include "tools/rc/Preprocessor.h"
#include "tools/rc/ScriptParser.h"

#include <filesystem>
#include <string>

inline std::string RepositoryRoot()
{
    return std::filesystem::path(CORVANE_TEST_DATA).parent_path().parent_path().parent_path().parent_path();
}

// The text is named "test.rc" in messages and sits, as it were, in the test data folder, so
// that the fixture's icon and bitmap files are found.
inline Script CompileText(const std::string& text)
{
    Preprocessor preprocessor({RepositoryRoot()});
    return ParseScript(preprocessor.RunText("test.rc", text), CORVANE_TEST_DATA);
}

// The message of the RcError that compiling the text throws, or "" when it compiles.
inline std::string CompileError(const std::string& text)
{
    try {
        CompileText(text);
    } catch (const RcError& error) {
        return error.what();
    }
    return {};
}
