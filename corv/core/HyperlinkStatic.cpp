/*
 * Looks for the address handler when the first link control is constructed and keeps the answer,
 * the face colour and the brush in statics that the controls share. Create, OnLButtonDown and
 * CtlColor each consult that answer. OpenAddress stands apart: it starts the handler without
 * looking at the check.
 */
#include "corv/core/HyperlinkStatic.h"

#include "platform/ui/DC.h"
#include "platform/ui/WindowStyles.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/wait.h>
#include <unistd.h>

namespace corvane::corv {

BOOL CHyperlinkStatic::s_bChecked = FALSE;
BOOL CHyperlinkStatic::s_bLinkEnabled = FALSE;
COLORREF CHyperlinkStatic::s_crFace = 0;
CBrush CHyperlinkStatic::s_linkBrush;

namespace {

constexpr COLORREF kLinkText = RGB(0, 0, 255);

}  // namespace

bool IsProgramOnPath(const char* program, const char* searchPath)
{
    if (searchPath == nullptr)
        return false;
    std::string_view folders(searchPath);
    while (true) {
        // The search path "/usr/bin::/bin" gives "/usr/bin", the current folder and "/bin" in
        // turn. For the last entry end is npos, and substr takes all that remains.
        const std::size_t end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        // An empty entry stands for the current folder.
        const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        if (end == std::string_view::npos)
            return false;
        folders.remove_prefix(end + 1);
    }
}

BOOL OpenAddress(LPCTSTR address)
{
    // execvp takes pointers to writable characters, hence the copies.
    std::string handler(kAddressHandler);
    std::string argument(address);
    char* const argv[] = {handler.data(), argument.data(), nullptr};
    // The handler's parent ends at once, so that init reaps the handler.
    const pid_t middle = fork();
    if (middle < 0)
        return FALSE;
    if (middle == 0) {
        const pid_t opener = fork();
        if (opener == 0) {
            execvp(argv[0], argv);
            // _exit skips the exit handlers and the flushing of buffers that the child inherited
            // from this process.
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again; leaving early would keep the
    // middle process as a zombie.
    while (waitpid(middle, &status, 0) < 0) {
        if (errno != EINTR)
            return FALSE;
    }
    // The middle process exits with 0 when its own fork succeeded.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CHyperlinkStatic::CHyperlinkStatic()
{
    if (s_bChecked)
        return;
    s_bLinkEnabled = IsProgramOnPath(kAddressHandler, std::getenv("PATH"));
    if (s_bLinkEnabled) {
        s_linkBrush.CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
        s_crFace = GetSysColor(COLOR_BTNFACE);
    }
    s_bChecked = TRUE;
}

BOOL CHyperlinkStatic::IsLinkEnabled()
{
    return s_bLinkEnabled;
}

BOOL CHyperlinkStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Without SS_NOTIFY a static control does not report clicks to its parent.
    if (!CStatic::Create(text, style | SS_NOTIFY, rect, parent, id))
        return FALSE;
    SizeToText();
    if (s_bLinkEnabled)
        SetHandCursor(TRUE);
    return TRUE;
}

void CHyperlinkStatic::OnLButtonDown()
{
    if (s_bLinkEnabled)
        CStatic::OnLButtonDown();
}

HBRUSH CHyperlinkStatic::CtlColor(CDC* pDC, UINT)
{
    if (!s_bLinkEnabled)
        return nullptr;
    pDC->SetBkColor(s_crFace);
    pDC->SetTextColor(kLinkText);
    return s_linkBrush;
}

}  // namespace corvane::corv
