/*
 * Turns the name an operator enters for an alarm into a path, creates, finds and removes the file
 * there, and hands it to the desktop's text editor in a separate process. The default folder is
 * read from the registry; callers pass it back in as the folder when a name is resolved or
 * displayed. Paths are handled as plain text split at slashes, and the file system is asked only
 * where a folder or file must exist. Failures come back as an empty path or FALSE, without a
 * message.
 */
#include "corv/editors/InstructionFiles.h"

#include "platform/win32/Registry.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::corv {

namespace {

constexpr char kApplicationKey[] = "CLSID\\{A6B61503-CE3F-101B-9FA9-04021C009402}";
constexpr char kDefaultDirValue[] = "CorvaneConfigurationDefaultDir";
// Opens a file with the desktop's program for its kind: a text editor for a text file.
constexpr char kTextEditor[] = "xdg-open";
constexpr LONG kPathLength = 1024;

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderPart(const std::string& path)
{
    // No slash gives an empty text, and so does a file directly under the root: "/a.txt" has its
    // last slash at 0.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NamePart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether path has a ".." part, which could lead anywhere.
bool ClimbsUp(const std::string& path)
{
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        // Whole parts are compared, so "a/../b" climbs but "a..b/c" does not.
        const std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (part == "..")
            return true;
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    return false;
}

bool Inside(const std::string& path, const std::string& folder)
{
    // The slash after the prefix keeps a sibling out: "/cfg2/x" begins with "/cfg" but is not
    // inside it.
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/' && !ClimbsUp(path.substr(folder.size()));
}

}  // namespace

CString GetInstructionFileDirectory()
{
    HKEY key = nullptr;
    if (RegOpenKey(HKEY_CLASSES_ROOT, kApplicationKey, &key) != ERROR_SUCCESS)
        return CString();
    char value[kPathLength] = "";
    LONG size = kPathLength;
    const LONG result = RegQueryValue(key, kDefaultDirValue, value, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return CString();
    const std::string remembered(value);
    if (!IsFolder(remembered))
        return CString();
    // With "/home/op/cfg" remembered the result is "/home/op"; a remembered path that ends in a
    // slash loses just that slash.
    return CString(FolderPart(remembered).c_str());
}

BOOL IsValidInstructionName(const CString& name)
{
    // The slash is not among the refused characters, so a name may carry folders.
    return name.FindOneOf("*<>?|:\"") < 0;
}

CString ResolveInstructionPath(const CString& name, const CString& folder)
{
    // With folder "/cfg", "a.txt" gives "/cfg/a.txt", "../a.txt" also "/cfg/a.txt", and
    // "sub/a.txt" makes "/cfg/sub" if it is missing.
    const std::string text(name.GetString());
    const std::string base(folder.GetString());
    // Without an instruction folder only a full path names a place.
    if (base.empty() && (text.empty() || text[0] != '/' || ClimbsUp(text)))
        return CString();
    if (text.find('/') == std::string::npos)
        return CString((base + "/" + text).c_str());
    if (ClimbsUp(text))
        return CString((base + "/" + NamePart(text)).c_str());
    const std::string path = text[0] == '/' ? text : base + "/" + text;
    const std::string parent = FolderPart(path);
    // An empty parent means the root folder, which needs no check.
    if (parent.empty() || IsFolder(parent))
        return CString(path.c_str());
    // Only one level is made, and only inside the instruction folder.
    if (Inside(parent, base) && IsFolder(FolderPart(parent)) && mkdir(parent.c_str(), 0700) == 0)
        return CString(path.c_str());
    return CString((base + "/" + NamePart(path)).c_str());
}

CString InstructionDisplayText(const CString& path, const CString& folder)
{
    const std::string text(path.GetString());
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return path;
    const CString pathFolder(text.substr(0, slash).c_str());
    if (pathFolder.CompareNoCase(folder) == 0)
        return CString(text.substr(slash + 1).c_str());
    return path;
}

BOOL InstructionFileExists(const CString& path)
{
    return access(path.GetString(), F_OK) == 0;
}

BOOL CreateInstructionFile(const CString& path)
{
    // O_EXCL makes the call fail when the path exists already, so an existing file is never
    // emptied or taken for a new one.
    const int fd = open(path.GetString(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return FALSE;
    close(fd);
    return TRUE;
}

void RemoveInstructionFile(const CString& path)
{
    unlink(path.GetString());
}

BOOL StartInstructionEditor(const CString& path)
{
    std::string program(kTextEditor);
    std::string argument(path.GetString());
    // No shell is involved: the path reaches the program as one argument, spaces and quotes
    // included.
    char* const argv[] = {program.data(), argument.data(), nullptr};
    // The editor's parent ends at once, so that init reaps the editor.
    const pid_t middle = fork();
    if (middle < 0)
        return FALSE;
    if (middle == 0) {
        const pid_t editor = fork();
        if (editor == 0) {
            execvp(argv[0], argv);
            // _exit skips the exit handlers and buffered output that the child copied from the GUI
            // process.
            _exit(127);
        }
        _exit(editor < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait; it is then repeated, or the middle process would stay
    // unreaped.
    while (waitpid(middle, &status, 0) < 0) {
        if (errno != EINTR)
            return FALSE;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace corvane::corv
