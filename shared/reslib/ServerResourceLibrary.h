// A server plug-in's resource library: the strings (menu text, prompt, ProgID, control-module
// class id, seed table) and bitmap names that the map program reads to offer the plug-in. The
// library is a text file read as data only; nothing in it runs. It is found through the
// registry: the default value of HKEY_CLASSES_ROOT\CLSID\{class id}\QuendalMirethServer is
// its path. UI thread only (the registry calls are any thread's, the library is immutable).
//
// The file (UTF-8, lines ended by LF or CR LF, at most kMaxResourceLibrarySize bytes):
//   corvane resource library 1          the first line, exactly
//   string ID TEXT                      ID decimal 0..65535; TEXT the rest of the line after
//                                       one space, with the escapes \\ \n \r \t
//   bitmap NAME FILE                    NAME without spaces; FILE a relative path below the
//                                       library's folder, without "." or ".." parts
//   # ...                               a comment; empty lines are ignored as well
// Each id and each bitmap name occurs once. Any other line, a control character other than a
// tab, an unknown escape or a repeated id or name refuses the whole file.
#pragma once

#include "platform/mfc/String.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr char kServerResourceKey[] = "QuendalMirethServer";
inline constexpr char kResourceLibraryHeader[] = "corvane resource library 1";
inline constexpr std::size_t kMaxResourceLibrarySize = 1 << 20;
// Strings are read into a buffer of this many characters, the NUL included: longer ones are cut.
inline constexpr int kResourceStringBuffer = 261;

struct SResourceManifest {
    std::map<UINT, std::string> strings;
    std::map<std::string, std::string> bitmaps;  // name -> file, relative to the library
};

struct SManifestParse {
    std::optional<SResourceManifest> manifest;
    std::string error;  // "line N: why" when manifest is empty
};

// Parses the text of a library. Pure: any bytes give a manifest or an error, never a fault.
SManifestParse ParseResourceManifest(std::string_view text);

// A decimal string of the library: digits with one optional sign, nothing before or after,
// within the range of long. Empty for anything else.
std::optional<long> ParseResourceDecimal(std::string_view text);

class CServerResourceLibrary {
public:
    // Reads the library at path; null with the reason in error when it cannot be read or is
    // malformed.
    static std::unique_ptr<CServerResourceLibrary> Load(const CString& path, CString& error);

    // String id, cut to kResourceStringBuffer - 1 characters; FALSE (text emptied) when the
    // library has none.
    BOOL LoadString(UINT id, CString& text) const;
    // The full path of the named bitmap's file; FALSE when the library names no such bitmap.
    BOOL FindBitmap(const CString& name, CString& file) const;
    const CString& GetPath() const { return m_path; }

private:
    CServerResourceLibrary(CString path, SResourceManifest manifest);

    CString m_path;
    SResourceManifest m_manifest;
};

// The library path registered for the class id (registry form, with braces); empty when the
// class is no installed server plug-in or the value does not fit kResourceStringBuffer.
CString FindResourceLibraryOfClass(const CString& clsid);
// The library of the server whose application object has progId: the class id from
// HKEY_CLASSES_ROOT\<progId>\CLSID, then as FindResourceLibraryOfClass. Empty when either is
// missing.
CString FindResourceLibraryOfProgId(const CString& progId);
// Marks clsid an installed server plug-in whose library is at path. A registry error code.
LONG RegisterResourceLibrary(const CString& clsid, const CString& path);

}  // namespace corvane
