/*
 * Converts a registry tree to REGEDIT4 text and back. FormatHive walks the tree, parents before
 * subkeys, and picks for each value a notation that keeps its type and bytes. ParseHive runs a
 * HiveParser over the text line by line: a section line selects the current key, and the value
 * lines after it are stored there. Errors travel as ParseError up to ParseHive, which returns a
 * message and line number instead of a partial tree.
 */
#include "platform/win32/HiveText.h"

#include "platform/win32/Registry.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace win32 {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::size_t kHexLineWidth = 76;  // where the export format breaks long hex lists

// ---- writing -------------------------------------------------------------------------------

std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// True when the quoted form can restore the bytes exactly: one terminating zero at the end, no
// zero earlier and no line break, since the parser works by lines. A lone zero byte passes and is
// written as "". Other REG_SZ data goes out as a hex list.
bool IsQuotableString(const std::vector<BYTE>& data)
{
    if (data.empty() || data.back() != 0)
        return false;
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] == 0 || data[i] == '\r' || data[i] == '\n')
            return false;
    }
    return true;
}

void AppendHexData(std::string& out, std::string line, const std::vector<BYTE>& data)
{
    char byte[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        line += byte;
        // The last byte gets no comma, because ParseHexList refuses a list that ends in one.
        if (i + 1 == data.size())
            break;
        line += ',';
        // The width is checked after a byte is added, so lines run slightly over it. A
        // continuation line breaks after 25 bytes: 2 spaces + 25 * 3 = 77, which is more than 76,
        // and then the backslash follows.
        if (line.size() > kHexLineWidth) {
            out += line + "\\\n";
            line = "  ";
        }
    }
    out += line;
}

void AppendValue(std::string& out, const RegValue& value)
{
    std::string line = value.name.empty() ? "@=" : Quote(value.name) + "=";
    if (value.type == REG_SZ && IsQuotableString(value.data)) {
        // The terminating zero is left out of the text; ParseData adds it again.
        out += line + Quote(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
    } else if (value.type == REG_DWORD && value.data.size() == sizeof(DWORD)) {
        DWORD number = 0;
        // Stored bytes are little-endian, so the loop runs from the last to the first: 10 00 00 00
        // becomes 16 and is written as 00000010.
        for (std::size_t i = sizeof(DWORD); i-- > 0;)
            number = (number << 8) | value.data[i];
        char text[16];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(number));
        out += line + std::string(kDwordPrefix) + text;
    } else if (value.type == REG_BINARY) {
        AppendHexData(out, line + "hex:", value.data);
    } else {
        char prefix[24];
        // The type is written in hexadecimal, so type 11 gives "hex(b):". This branch also takes
        // REG_SZ and REG_DWORD data that does not fit its usual notation.
        std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
        AppendHexData(out, line + prefix, value.data);
    }
    out += '\n';
}

void AppendSection(std::string& out, const std::string& path, const RegKey& key)
{
    out += '[' + path + "]\n";
    for (const RegValue& value : key.Values())
        AppendValue(out, value);
    out += '\n';
}

void AppendTree(std::string& out, const std::string& path, const RegKey& key)
{
    // The section is written even for a key without values, since its header line is what lets an
    // empty key survive a reload.
    AppendSection(out, path, key);
    for (const RegKey& subkey : key.Subkeys())
        AppendTree(out, path + '\\' + subkey.Name(), subkey);
}

// ---- reading -------------------------------------------------------------------------------

// Thrown inside the parser only; ParseHive turns it into its result.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string_view TrimRight(std::string_view s)
{
    // Removing '\r' here lets files with CRLF line ends parse like those with LF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// Reads a quoted string at the start of `s` and removes it from `s`.
std::string TakeQuoted(std::string_view& s)
{
    if (s.empty() || s.front() != '"')
        throw ParseError("expected '\"'");
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        }
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"'))
            ++i;
        out += s[i];
    }
    throw ParseError("unterminated string");
}

template <class Number>
Number ParseHexNumber(std::string_view digits, std::size_t maxDigits, const char* what)
{
    Number number = 0;
    if (digits.empty() || digits.size() > maxDigits)
        throw ParseError(std::string("bad ") + what);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    // from_chars stops at the first character that is not a hex digit, so the end must be checked
    // as well: "1g" would otherwise be read as 1.
    if (ec != std::errc() || end != digits.data() + digits.size())
        throw ParseError(std::string("bad ") + what);
    return number;
}

std::vector<BYTE> ParseHexList(std::string_view list)
{
    std::vector<BYTE> bytes;
    list = TrimLeft(TrimRight(list));
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // Without a comma, substr takes the whole rest as the last byte. An empty item, as in
        // "01,,02", fails in ParseHexNumber.
        bytes.push_back(ParseHexNumber<BYTE>(TrimLeft(TrimRight(list.substr(0, comma))), 2, "hex byte"));
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
        if (TrimLeft(list).empty())
            throw ParseError("hex list ends in ','");
    }
    return bytes;
}

RegValue ParseData(std::string_view data)
{
    RegValue value;
    if (data.starts_with('"')) {
        const std::string text = TakeQuoted(data);
        // TakeQuoted has removed the string from data, so whatever is left is stray text.
        if (!data.empty())
            throw ParseError("text after the string");
        value.type = REG_SZ;
        value.data.assign(text.begin(), text.end());
        value.data.push_back(0);
        return value;
    }
    if (data.starts_with(kDwordPrefix)) {
        const auto number = ParseHexNumber<DWORD>(data.substr(kDwordPrefix.size()), 8, "dword");
        value.type = REG_DWORD;
        for (std::size_t i = 0; i < sizeof(DWORD); ++i)
            value.data.push_back(static_cast<BYTE>(number >> (8 * i)));
        return value;
    }
    if (data.starts_with("hex:")) {
        value.type = REG_BINARY;
        value.data = ParseHexList(data.substr(4));
        return value;
    }
    if (data.starts_with("hex(")) {
        const std::size_t close = data.find("):");
        if (close == std::string_view::npos)
            throw ParseError("bad hex type");
        // For "hex(2):41,00", close is 5, so the type is "2" and the list starts at 7.
        value.type = ParseHexNumber<DWORD>(data.substr(4, close - 4), 8, "hex type");
        value.data = ParseHexList(data.substr(close + 2));
        return value;
    }
    throw ParseError("unknown value data");
}

class HiveParser {
public:
    // Keeps only a view of the text, which must outlive the parser.
    HiveParser(std::string_view text, std::string_view rootName) : m_text(text), m_root(std::string(rootName)) {}

    RegKey Parse()
    {
        std::string_view line;
        if (!NextLine(line))
            throw ParseError("empty file");
        if (line.starts_with(kUtf8Bom))
            line.remove_prefix(kUtf8Bom.size());
        if (line != kHeader)
            throw ParseError("first line is not REGEDIT4");
        while (NextLine(line))
            ParseLine(line);
        // Moves the tree out and leaves m_current pointing into the emptied root, so a parser is
        // good for one Parse.
        return std::move(m_root);
    }

    std::size_t LineNumber() const { return m_lineNumber; }

private:
    bool NextLine(std::string_view& line)
    {
        if (m_position >= m_text.size())
            return false;
        std::size_t end = m_text.find('\n', m_position);
        if (end == std::string_view::npos)
            end = m_text.size();
        line = TrimRight(m_text.substr(m_position, end - m_position));
        // After a last line without '\n' this lies one past the end, which the >= test above
        // allows for.
        m_position = end + 1;
        // Continuation, blank and comment lines count too, so an error names the physical line
        // reached.
        ++m_lineNumber;
        return true;
    }

    void ParseLine(std::string_view line)
    {
        if (line.empty() || line.starts_with(';'))
            return;
        if (line.starts_with('['))
            return ParseSection(line);
        if (line.starts_with('@') || line.starts_with('"'))
            return ParseValue(line);
        throw ParseError("unrecognised line");
    }

    void ParseSection(std::string_view line)
    {
        if (!line.ends_with(']'))
            throw ParseError("section without ']'");
        std::string_view path = line.substr(1, line.size() - 2);
        std::size_t slash = path.find('\\');
        if (CompareRegistryNames(path.substr(0, slash), m_root.Name()) != 0)
            throw ParseError("section of another root");
        // Each section starts again from the root and opens or adds the keys along its path. A
        // section may therefore come before that of its parent; "Root\A\B" creates A on the way to
        // B.
        m_current = &m_root;
        while (slash != std::string_view::npos) {
            path.remove_prefix(slash + 1);
            slash = path.find('\\');
            const std::string_view name = path.substr(0, slash);
            if (name.empty())
                throw ParseError("empty key name");
            m_current = &m_current->OpenOrAddSubkey(name);
        }
    }

    void ParseValue(std::string_view line)
    {
        if (!m_current)
            throw ParseError("value before the first section");
        std::string name;
        if (line.starts_with('@'))
            line.remove_prefix(1);
        else
            name = TakeQuoted(line);
        if (!line.starts_with('='))
            throw ParseError("expected '='");
        line.remove_prefix(1);
        // Only hex data may run over several lines. Joining reads on through NextLine, so Parse
        // resumes after the last joined line. The temporary string lives until ParseData returns,
        // and the value holds its own copy of the bytes.
        RegValue value = ParseData(line.starts_with("hex") ? JoinContinuations(line) : std::string(line));
        value.name = std::move(name);
        m_current->SetValue(std::move(value));
    }

    std::string JoinContinuations(std::string_view first)
    {
        std::string joined(first);
        std::string_view next;
        while (!joined.empty() && joined.back() == '\\') {
            // The backslash is dropped and the next line's indent trimmed, so the pieces form one
            // list: "01,\" followed by "  02" becomes "01,02".
            joined.pop_back();
            if (!NextLine(next))
                throw ParseError("hex list continues past the end");
            joined += TrimLeft(next);
        }
        return joined;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
    std::size_t m_lineNumber = 0;
    RegKey m_root;
    RegKey* m_current = nullptr;
};

}  // namespace

std::string FormatHive(const RegKey& root)
{
    std::string out = std::string(kHeader) + "\n\n";
    // The root's own section appears only when it has values; the parser starts with a root
    // anyway, so nothing is lost without it.
    if (!root.Values().empty())
        AppendSection(out, root.Name(), root);
    for (const RegKey& subkey : root.Subkeys())
        AppendTree(out, root.Name() + '\\' + subkey.Name(), subkey);
    return out;
}

HiveParseResult ParseHive(std::string_view text, std::string_view rootName)
{
    HiveParser parser(text, rootName);
    HiveParseResult result;
    try {
        result.root = parser.Parse();
    } catch (const ParseError& error) {
        result.errorLine = parser.LineNumber();
        result.error = error.what();
    }
    return result;
}

}  // namespace win32
