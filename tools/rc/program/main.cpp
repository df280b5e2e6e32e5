// corvane_rc: compiles a resource script into a C++ source of tables.
//   corvane_rc [-I dir]... -o output.cpp [-d depfile] script.rc
// Errors go to standard error as "file:line: error: message"; the exit status is then 1
// and no output is written.
#include "tools/rc/CodeWriter.h"
#include "tools/rc/Preprocessor.h"
#include "tools/rc/ScriptParser.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// An empty output or script means it was not given, and both are required; depfile stays unset
// when no dependency rule is wanted.
struct Options {
    std::vector<std::string> includeDirs;
    std::string output;
    std::optional<std::string> depfile;
    std::string script;
};

// Returns nothing for an argument it cannot place, such as a second script or a flag without its
// value: a final "-o" has hasValue false, fails the '-' test as well and lands in the last branch.
std::optional<Options> ParseArguments(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        bool hasValue = i + 1 < argc;
        if (argument == "-I" && hasValue)
            options.includeDirs.push_back(argv[++i]);
        else if (argument == "-o" && hasValue)
            options.output = argv[++i];
        else if (argument == "-d" && hasValue)
            options.depfile = argv[++i];
        else if (!argument.empty() && argument[0] != '-' && options.script.empty())
            options.script = argument;
        else
            return std::nullopt;
    }
    if (options.output.empty() || options.script.empty())
        return std::nullopt;
    return options;
}

// Make syntax: blanks in paths are escaped.
std::string DepfilePath(const std::string& path)
{
    std::string out;
    for (char ch : path) {
        if (ch == ' ')
            out += '\\';
        out += ch;
    }
    return out;
}

// Closing before the test flushes the buffer, so a write that fails only at the end still shows in
// the stream state and throws.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// Preprocessing and parsing finish before the output is opened, so a script error throws without
// touching it.
int Compile(const Options& options)
{
    namespace fs = std::filesystem;
    Preprocessor preprocessor(options.includeDirs);
    std::vector<Token> tokens = preprocessor.Run(options.script);
    // Made absolute because a bare "a.rc" has an empty parent path.
    fs::path script = fs::absolute(options.script);
    Script parsed = ParseScript(tokens, script.parent_path().string());
    WriteFile(options.output, WriteResourceSource(parsed, script.filename().string(), script.parent_path().string()));
    if (options.depfile) {
        // Builds one line such as "out.cpp: /src/a.rc /src/ids.h", from the files the preprocessor
        // lists after its run.
        std::string rule = DepfilePath(options.output) + ":";
        for (const std::string& file : preprocessor.Files())
            rule += " " + DepfilePath(fs::absolute(file).string());
        WriteFile(*options.depfile, rule + "\n");
    }
    return 0;
}

}  // namespace

// Exit status 2 means bad arguments, 1 a failed compilation.
int main(int argc, char** argv)
{
    std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        std::cerr << "usage: corvane_rc [-I dir]... -o output.cpp [-d depfile] script.rc\n";
        return 2;
    }
    try {
        return Compile(*options);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        // This also deletes the output of an earlier run, so that a later build does not take it
        // for current.
        std::filesystem::remove(options->output);
        return 1;
    }
}
