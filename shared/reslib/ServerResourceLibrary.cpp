/*
 * Parses a line-based text of numbered strings and named bitmap files into two maps, answers
 * lookups from them, and keeps the registry link from a class id to such a file. Load reads the
 * file in pieces and hands the text to ParseResourceManifest, which sends each line after the
 * header through ParseLine to the string or bitmap parser. The line parsers fill one shared
 * manifest, and the first failure ends the parse and drops it. The registry lookups return a path
 * only; opening it is a separate call to Load.
 */
#include "shared/reslib/ServerResourceLibrary.h"

#include "platform/win32/Registry.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace corvane {

namespace {

constexpr UINT kMaxStringId = 0xffff;

// One line with its number for messages. error points into the result being built and must be set
// before Fail is called.
struct SLineParse {
    std::string_view text;
    int number = 0;
    std::string* error = nullptr;

    // Returns false so that a parser can report and leave in one statement.
    bool Fail(const std::string& why) const
    {
        *error = "line " + std::to_string(number) + ": " + why;
        return false;
    }
};

bool HasControlCharacter(std::string_view text)
{
    for (const char c : text) {
        // As a signed char, the UTF-8 bytes from 0x80 up would be negative and count as below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f)
            return true;
    }
    return false;
}

// Appends to out, which keeps the part before a bad escape on failure; the caller then discards
// it.
bool Unescape(const SLineParse& line, std::string_view text, std::string& out)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            out += text[at];
            continue;
        }
        // Steps onto the character after the backslash, and must check for the end before reading
        // it.
        if (++at == text.size())
            return line.Fail("a backslash ends the text");
        switch (text[at]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            return line.Fail(std::string("unknown escape \\") + text[at]);
        }
    }
    return true;
}

// Backslashes are refused outright, which leaves '/' as the only separator to split at.
bool IsSafeRelativePath(std::string_view file)
{
    if (file.empty() || file.front() == '/' || file.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash yields a last, empty part: for "a/" start becomes
    // 2, equal to the size, and the empty part refuses it. For "a" start becomes 2, past the size
    // of 1, and the loop ends.
    while (start <= file.size()) {
        const std::size_t end = std::min(file.find('/', start), file.size());
        const std::string_view part = file.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool ParseString(const SLineParse& line, std::string_view rest, SResourceManifest& manifest)
{
    const std::size_t space = rest.find(' ');
    const std::string_view idText = rest.substr(0, space);
    const std::optional<long> id = ParseResourceDecimal(idText);
    // ParseResourceDecimal accepts a sign, so "+1" and "-0" have to be caught by their first
    // character. A failed parse is tested first, which also keeps front() off an empty text.
    if (!id || idText.front() == '+' || idText.front() == '-' || *id > static_cast<long>(kMaxStringId))
        return line.Fail("a string id is a number from 0 to 65535");
    // A space with nothing after it is an empty string and allowed; only a missing space is an
    // error.
    if (space == std::string_view::npos)
        return line.Fail("string " + std::string(idText) + " has no text");
    std::string text;
    if (!Unescape(line, rest.substr(space + 1), text))
        return false;
    // Ids are compared as numbers, so "7" and "007" are the same id and the second is refused.
    if (!manifest.strings.emplace(static_cast<UINT>(*id), std::move(text)).second)
        return line.Fail("string " + std::to_string(*id) + " is given twice");
    return true;
}

bool ParseBitmap(const SLineParse& line, std::string_view rest, SResourceManifest& manifest)
{
    // Only the first space separates, so the file may contain spaces itself.
    const std::size_t space = rest.find(' ');
    if (space == 0 || space == std::string_view::npos)
        return line.Fail("a bitmap line is \"bitmap NAME FILE\"");
    const std::string name(rest.substr(0, space));
    const std::string_view file = rest.substr(space + 1);
    // Tabs pass the control character check, so the name has to be tested for them here.
    if (name.find('\t') != std::string::npos || !IsSafeRelativePath(file))
        return line.Fail("bitmap " + name + " needs a relative file below the library's folder");
    if (!manifest.bitmaps.emplace(name, std::string(file)).second)
        return line.Fail("bitmap " + name + " is given twice");
    return true;
}

bool ParseLine(const SLineParse& line, SResourceManifest& manifest)
{
    const std::string_view text = line.text;
    // Tested before comments are skipped, so a control character in a comment refuses the file as
    // well.
    if (HasControlCharacter(text))
        return line.Fail("a control character");
    if (text.empty() || text.front() == '#')
        return true;
    // The space belongs to the keyword: "strings 1 a" matches neither prefix. Both prefixes are 7
    // characters long.
    if (text.starts_with("string "))
        return ParseString(line, text.substr(7), manifest);
    if (text.starts_with("bitmap "))
        return ParseBitmap(line, text.substr(7), manifest);
    return line.Fail("neither a string nor a bitmap");
}

// Gives an empty string on failure, so a missing key and an unreadable value look the same to the
// callers.
CString DefaultValue(const std::string& key)
{
    char value[kResourceStringBuffer] = {};
    LONG size = kResourceStringBuffer;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
        return CString();
    value[kResourceStringBuffer - 1] = '\0';
    return CString(value);
}

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: what a class id read from the registry must be before
// it names a key.
bool IsClassIdString(const CString& clsid)
{
    const std::string_view text(clsid.GetString(), static_cast<std::size_t>(clsid.GetLength()));
    // A dot stands for one hex digit of either case; the rest must match as written. No backslash
    // can pass, so an accepted id stays a single key name.
    constexpr std::string_view kShape = "{........-....-....-....-............}";
    if (text.size() != kShape.size())
        return false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool ok = kShape[at] == '.' ? std::isxdigit(static_cast<unsigned char>(text[at])) != 0
                                          : text[at] == kShape[at];
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

SManifestParse ParseResourceManifest(std::string_view text)
{
    SManifestParse result;
    if (text.size() > kMaxResourceLibrarySize) {
        result.error = "larger than " + std::to_string(kMaxResourceLibrarySize) + " bytes";
        return result;
    }
    SResourceManifest manifest;
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view lineText = text.substr(0, end);
        // A last line without a line end is still parsed, and a final line end adds no empty line
        // after it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (lineText.ends_with('\r'))
            lineText.remove_suffix(1);
        // Comments and empty lines are counted too, so the number matches what an editor shows.
        const SLineParse line{lineText, ++number, &result.error};
        if (number == 1) {
            if (lineText != kResourceLibraryHeader) {
                line.Fail(std::string("not a resource library (the first line is not \"") + kResourceLibraryHeader +
                          "\")");
                return result;
            }
            continue;
        }
        if (!ParseLine(line, manifest))
            return result;
    }
    if (number == 0) {
        result.error = "empty file";
        return result;
    }
    // Set only after the last line has passed; every earlier return leaves manifest empty and a
    // reason in error.
    result.manifest = std::move(manifest);
    return result;
}

std::optional<long> ParseResourceDecimal(std::string_view text)
{
    // One sign at most: from_chars reads a minus itself but no plus.
    const bool plus = text.starts_with('+');
    if (plus)
        text.remove_prefix(1);
    // With its plus removed, "+-1" would read as -1, so a second sign is refused here.
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-'))
        return std::nullopt;
    long value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops before the end and is refused; a number too large for long sets error.
    if (error != std::errc() || stop != text.data() + text.size())
        return std::nullopt;
    return value;
}

CServerResourceLibrary::CServerResourceLibrary(CString path, SResourceManifest manifest)
    : m_path(std::move(path)), m_manifest(std::move(manifest))
{
}

std::unique_ptr<CServerResourceLibrary> CServerResourceLibrary::Load(const CString& path, CString& error)
{
    std::ifstream file(path.GetString(), std::ios::binary);
    if (!file) {
        error = "can't open " + path;
        return nullptr;
    }
    std::string text;
    text.reserve(4096);
    char chunk[4096];
    // The last, short read sets the fail state but still reports its bytes, so the loop goes by
    // gcount. It stops once the text exceeds the limit: 256 chunks make exactly 1048576 bytes, one
    // more read follows, and any byte it brings makes the parser refuse the size.
    while (text.size() <= kMaxResourceLibrarySize && file.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
    // Tests bad() alone, because reaching the end of the file sets the fail state as well.
    if (file.bad()) {
        error = "can't read " + path;
        return nullptr;
    }
    SManifestParse parsed = ParseResourceManifest(text);
    if (!parsed.manifest) {
        error = path + ": " + CString(parsed.error.c_str());
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<CServerResourceLibrary>(new CServerResourceLibrary(path, std::move(*parsed.manifest)));
}

BOOL CServerResourceLibrary::LoadString(UINT id, CString& text) const
{
    const auto found = m_manifest.strings.find(id);
    if (found == m_manifest.strings.end()) {
        text.Empty();
        return FALSE;
    }
    const std::string& value = found->second;
    // The cut counts bytes: a value of 300 comes back as its first 260.
    text = CString(value.c_str(), static_cast<int>(std::min<std::size_t>(value.size(), kResourceStringBuffer - 1)));
    return TRUE;
}

// Leaves file unchanged when the name is unknown, unlike LoadString. The path is only put
// together; whether the file exists is not checked.
BOOL CServerResourceLibrary::FindBitmap(const CString& name, CString& file) const
{
    const auto found = m_manifest.bitmaps.find(name.GetString());
    if (found == m_manifest.bitmaps.end())
        return FALSE;
    const std::filesystem::path folder = std::filesystem::path(m_path.GetString()).parent_path();
    file = (folder / found->second).string().c_str();
    return TRUE;
}

CString FindResourceLibraryOfClass(const CString& clsid)
{
    if (!IsClassIdString(clsid))
        return CString();
    return DefaultValue(std::string("CLSID\\") + clsid.GetString() + "\\" + kServerResourceKey);
}

CString FindResourceLibraryOfProgId(const CString& progId)
{
    const std::string_view name(progId.GetString(), static_cast<std::size_t>(progId.GetLength()));
    // A backslash would reach into subkeys; without one the name is a single key below the root.
    if (name.empty() || name.find('\\') != std::string_view::npos)
        return CString();
    // A missing CLSID key gives an empty string, which then fails the class id check.
    return FindResourceLibraryOfClass(DefaultValue(std::string(name) + "\\CLSID"));
}

LONG RegisterResourceLibrary(const CString& clsid, const CString& path)
{
    // The same check as in the lookup, so an entry is not written under an id the lookup would
    // refuse.
    if (!IsClassIdString(clsid))
        return ERROR_INVALID_PARAMETER;
    const std::string key = std::string("CLSID\\") + clsid.GetString() + "\\" + kServerResourceKey;
    return RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, path, 0);
}

}  // namespace corvane
