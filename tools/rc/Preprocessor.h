// The preprocessor of the resource compiler: comments, #include, #define/#undef and
// #if/#ifdef/#ifndef/#else/#endif. It turns a script and what it includes into one token
// list with every defined name replaced by its value.
#pragma once

#include "tools/rc/Token.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class Preprocessor {
public:
    // Quoted includes are looked for beside the including file, then in includeDirs;
    // <angle> includes only in includeDirs.
    explicit Preprocessor(std::vector<std::string> includeDirs);

    // The tokens of the script file. Included headers (.h) contribute only their
    // directives, as with a C header; included scripts contribute everything.
    // #pragma lines are ignored. Throws RcError with the file and line of bad input.
    std::vector<Token> Run(const std::string& path);
    // As Run, for a script held in memory and named `name` in messages.
    std::vector<Token> RunText(const std::string& name, const std::string& text);

    // Every file read so far, the script first: what the output depends on.
    const std::vector<std::string>& Files() const { return m_files; }

private:
    struct Macro {
        std::string body;  // lexed when used, so that a header's C-only macros do no harm
        SourceLocation where;
    };
    struct Conditional {
        bool enclosingActive;
        bool active;
        bool taken;  // some branch of this #if was active
        bool seenElse;
        SourceLocation where;
    };
    struct FileState {
        std::string path;
        bool header;
        std::vector<Conditional> conditionals;
    };

    void ProcessFile(const std::string& path, const std::string& text, std::vector<Token>& out);
    void ProcessLine(FileState& file, const std::string& line, int lineNumber, std::vector<Token>& out);
    void Directive(FileState& file, const std::string& line, const SourceLocation& where, std::vector<Token>& out);
    void Include(const FileState& file, const std::string& argument, const SourceLocation& where,
                 std::vector<Token>& out);
    void Define(const std::string& argument, const SourceLocation& where);
    bool EvaluateCondition(const std::string& argument, const SourceLocation& where);
    void Expand(const Token& token, std::vector<Token>& out, std::set<std::string>& expanding) const;
    std::string FindInclude(const FileState& file, const std::string& name, bool quoted) const;
    static bool Active(const FileState& file);

    std::vector<std::string> m_includeDirs;
    std::map<std::string, Macro> m_macros;
    std::vector<std::string> m_files;
    int m_depth = 0;
};
