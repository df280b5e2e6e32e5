/*
 * Runs a script through a small C-like preprocessor and yields one flat list of tokens.
 * ProcessFile strips comments and feeds the lines to ProcessLine, which sends # lines to Directive
 * and lexes and expands the rest. An #include comes back into ProcessFile with the same output
 * list, so included tokens land where the directive stood. Macros are shared by all files and stay
 * defined from one run to the next, while open conditionals belong to a single file.
 */
#include "tools/rc/Preprocessor.h"

#include "tools/rc/Lexer.h"
#include "tools/rc/TokenCursor.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Deep enough for any real script; stops a file that includes itself.
constexpr int kMaxIncludeDepth = 32;

// Carriage returns count as blanks because ReadFile opens files in binary, which leaves the \r of
// a CRLF line end in place.
std::string Trim(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Replaces comments by a blank, keeping line breaks so that line numbers stay right.
// Quoted strings and character literals are left alone.
std::string StripComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char ch = text[pos];
        if (ch == '"' || ch == '\'') {
            std::size_t end = pos + 1;
            // Steps over a backslash together with the character after it, so \" does not close
            // the literal. A line break does close it, which keeps an unclosed quote from
            // swallowing the following lines.
            while (end < text.size() && text[end] != ch && text[end] != '\n')
                end += text[end] == '\\' && end + 1 < text.size() && text[end + 1] != '\n' ? 2 : 1;
            end = std::min(end + 1, text.size());
            out.append(text, pos, end - pos);
            pos = end;
        } else if (text.compare(pos, 2, "//") == 0) {
            // Stops on the line break itself, which the next round copies.
            pos = text.find('\n', pos);
            if (pos == std::string::npos)
                pos = text.size();
        } else if (text.compare(pos, 2, "/*") == 0) {
            std::size_t end = text.find("*/", pos + 2);
            end = end == std::string::npos ? text.size() : end + 2;
            for (std::size_t i = pos; i < end; ++i) {
                if (text[i] == '\n')
                    out += '\n';
            }
            out += ' ';
            pos = end;
        } else {
            out += ch;
            ++pos;
        }
    }
    return out;
}

// Decides whether a file gives only its directives. The case of the extension is ignored, so
// RESOURCE.H counts as well.
bool IsHeader(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& ch : extension)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return extension == ".h" || extension == ".hpp";
}

// Splits "name rest" at the first blank or '('.
std::pair<std::string, std::string> SplitWord(const std::string& text)
{
    // Stops at the first character that cannot belong to a name and leaves it in the second part,
    // blanks included; Define depends on that.
    std::size_t end = 0;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
    return {text.substr(0, end), text.substr(end)};
}

std::string ReadFile(const std::string& path, const SourceLocation& where)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RcError(where, "cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Preprocessor::Preprocessor(std::vector<std::string> includeDirs) : m_includeDirs(std::move(includeDirs)) {}

std::vector<Token> Preprocessor::Run(const std::string& path)
{
    std::string text = ReadFile(path, {path, 0});
    std::vector<Token> out;
    ProcessFile(path, text, out);
    return out;
}

std::vector<Token> Preprocessor::RunText(const std::string& name, const std::string& text)
{
    std::vector<Token> out;
    ProcessFile(name, text, out);
    return out;
}

void Preprocessor::ProcessFile(const std::string& path, const std::string& text, std::vector<Token>& out)
{
    // Nested files are added as they are entered, and a file included twice is listed twice.
    m_files.push_back(path);
    FileState file{path, IsHeader(path), {}};
    std::istringstream lines(StripComments(text));
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line))
        ProcessLine(file, line, ++lineNumber, out);
    // Each file must close its own conditionals; an #endif in an included file cannot end an #if
    // of the file that includes it.
    if (!file.conditionals.empty())
        throw RcError(file.conditionals.back().where, "#if without #endif");
}

// The innermost conditional is enough, since its active flag already takes in the enclosing ones.
bool Preprocessor::Active(const FileState& file)
{
    return file.conditionals.empty() || file.conditionals.back().active;
}

void Preprocessor::ProcessLine(FileState& file, const std::string& line, int lineNumber, std::vector<Token>& out)
{
    SourceLocation where{file.path, lineNumber};
    std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed[0] == '#') {
        Directive(file, Trim(trimmed.substr(1)), where, out);
        return;
    }
    // Directives were handled above, so a header still defines macros and includes files. Its
    // other lines are dropped before lexing, because C declarations hold characters such as ; that
    // LexLine rejects.
    if (file.header || !Active(file))
        return;
    std::set<std::string> expanding;
    for (const Token& token : LexLine(line, where))
        Expand(token, out, expanding);
}

// Appends the token, or the full expansion of the macro it names, to out. The set holds the macros
// now being expanded, and a name found in it is copied as it stands. With A defined as B and B as
// A, expanding A goes to B, meets A again and yields A, where it would otherwise recurse without
// end.
void Preprocessor::Expand(const Token& token, std::vector<Token>& out, std::set<std::string>& expanding) const
{
    auto macro = token.kind == Token::Kind::Identifier ? m_macros.find(token.text) : m_macros.end();
    if (macro == m_macros.end() || expanding.count(token.text)) {
        out.push_back(token);
        return;
    }
    expanding.insert(token.text);
    for (Token part : LexLine(macro->second.body, macro->second.where)) {
        // Errors found later in these tokens then point to where the macro is used, not to its
        // #define.
        part.where = token.where;
        Expand(part, out, expanding);
    }
    // Taken out again so that the same macro can be expanded a second time beside this one, as in
    // S + S.
    expanding.erase(token.text);
}

void Preprocessor::Directive(FileState& file, const std::string& line, const SourceLocation& where,
                             std::vector<Token>& out)
{
    auto [name, rest] = SplitWord(line);
    std::string argument = Trim(rest);
    std::vector<Conditional>& stack = file.conditionals;
    bool active = Active(file);

    if (name == "ifdef" || name == "ifndef" || name == "if") {
        bool value = false;
        // Inside a skipped block the condition is not evaluated, so a malformed one there does no
        // harm; the entry is still pushed to match its #endif.
        if (active)
            value = name == "if" ? EvaluateCondition(argument, where)
                                 : (m_macros.count(SplitWord(argument).first) != 0) == (name == "ifdef");
        stack.push_back({active, active && value, active && value, false, where});
        return;
    }
    if (name == "else") {
        if (stack.empty() || stack.back().seenElse)
            throw RcError(where, "#else without #if");
        Conditional& top = stack.back();
        top.seenElse = true;
        // The else branch runs only if the surrounding code is active and the first branch did not
        // run. Without the first test, an #else nested in a skipped block would switch output back
        // on.
        top.active = top.enclosingActive && !top.taken;
        top.taken = true;
        return;
    }
    if (name == "endif") {
        if (stack.empty())
            throw RcError(where, "#endif without #if");
        stack.pop_back();
        return;
    }
    // This comes after the conditionals, which have to be counted even in skipped text. Other
    // directives there are ignored, unknown ones included.
    if (!active)
        return;
    if (name == "include")
        Include(file, argument, where, out);
    else if (name == "define")
        Define(argument, where);
    else if (name == "undef")
        m_macros.erase(SplitWord(argument).first);
    else if (name != "pragma")
        throw RcError(where, "unknown directive #" + name);
}

void Preprocessor::Include(const FileState& file, const std::string& argument, const SourceLocation& where,
                           std::vector<Token>& out)
{
    // The size test keeps a lone quote from passing as both the opening and the closing one.
    if (argument.size() < 2 ||
        !((argument.front() == '"' && argument.back() == '"') || (argument.front() == '<' && argument.back() == '>')))
        throw RcError(where, "#include needs \"file\" or <file>");
    // The starting file is at depth 0, so 32 nested includes pass and the next one throws.
    if (m_depth == kMaxIncludeDepth)
        throw RcError(where, "includes nest too deeply");
    std::string name = argument.substr(1, argument.size() - 2);
    std::string path = FindInclude(file, name, argument.front() == '"');
    if (path.empty())
        throw RcError(where, "cannot find include file " + name);
    std::string text = ReadFile(path, where);
    ++m_depth;
    ProcessFile(path, text, out);
    --m_depth;
}

// Returns the first regular file found: for the quoted form the including file's own folder comes
// first, then the include folders in their given order. An empty result means there is none.
std::string Preprocessor::FindInclude(const FileState& file, const std::string& name, bool quoted) const
{
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    if (quoted)
        candidates.push_back(fs::path(file.path).parent_path() / name);
    for (const std::string& dir : m_includeDirs)
        candidates.push_back(fs::path(dir) / name);
    for (const fs::path& candidate : candidates) {
        if (fs::is_regular_file(candidate))
            return candidate.lexically_normal().string();
    }
    return {};
}

void Preprocessor::Define(const std::string& argument, const SourceLocation& where)
{
    // The body still has its leading blank here, which tells #define A (1), a plain macro, from
    // #define A(x). It is trimmed only when stored.
    auto [name, body] = SplitWord(argument);
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        throw RcError(where, "#define needs a name");
    // Function-like macros belong to the C side of a shared header; scripts never use them.
    if (!body.empty() && body[0] == '(')
        return;
    m_macros[name] = Macro{Trim(body), where};
}

// Works in three passes: defined is resolved and other names are expanded, names left over become
// 0, and the cursor computes the result. The operand of defined has to be read from the raw
// tokens, since expansion would replace the very name being asked about.
bool Preprocessor::EvaluateCondition(const std::string& argument, const SourceLocation& where)
{
    std::vector<Token> raw = LexLine(argument, where);
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (!raw[i].IsKeyword("defined")) {
            std::set<std::string> expanding;
            Expand(raw[i], tokens, expanding);
            continue;
        }
        bool parenthesised = i + 1 < raw.size() && raw[i + 1].IsPunctuation('(');
        std::size_t nameIndex = i + (parenthesised ? 2 : 1);
        if (nameIndex >= raw.size() || raw[nameIndex].kind != Token::Kind::Identifier ||
            (parenthesised && (nameIndex + 1 >= raw.size() || !raw[nameIndex + 1].IsPunctuation(')'))))
            throw RcError(where, "bad defined() in #if");
        Token value;
        value.kind = Token::Kind::Number;
        value.value = m_macros.count(raw[nameIndex].text) ? 1 : 0;
        value.where = where;
        tokens.push_back(value);
        // Moves to the last token used, and the loop steps past it: for defined(A) starting at 0,
        // the name is at 2 and i becomes 3.
        i = nameIndex + (parenthesised ? 1 : 0);
    }
    // As in C, a name that is not defined counts as 0.
    for (Token& token : tokens) {
        if (token.kind == Token::Kind::Identifier) {
            token.kind = Token::Kind::Number;
            token.value = 0;
        }
    }
    TokenCursor cursor(tokens, where);
    std::uint32_t value = cursor.Expression();
    if (!cursor.AtEnd())
        throw RcError(where, "junk after #if expression");
    return value != 0;
}
