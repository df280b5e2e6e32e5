// CHyperlinkStatic: a static text shown as a web link, blue on the desktop's scroll-bar shade
// with a hand cursor and exactly as large as its text, that reports clicks to its parent dialog (the
// command of its id) only where the desktop can open web addresses, that is where its
// handler, xdg-open, is on the PATH. Elsewhere it looks and acts as plain static text. The
// check is made once per process, by the first link control made, and holds for every later
// one. UI thread.
#pragma once

#include "platform/ui/Brush.h"
#include "platform/ui/Static.h"

namespace corvane::corv {

class CHyperlinkStatic : public CStatic {
public:
    CHyperlinkStatic();

    // CStatic::Create with SS_NOTIFY, at rect's top-left corner and sized to its text; an
    // enabled link takes the hand cursor.
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The result of the process's check.
    static BOOL IsLinkEnabled();

    // Reported to the parent only when the link is enabled; dropped otherwise.
    void OnLButtonDown() override;
    // An enabled link: blue text on the face colour and the link brush. A disabled one
    // leaves its colours to its parent, as any static text.
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) override;

private:
    static BOOL s_bChecked;
    static BOOL s_bLinkEnabled;
    // Taken by the check when it finds the link enabled.
    static COLORREF s_crFace;
    static CBrush s_linkBrush;
};

// The desktop's handler of web addresses, run by its name through the PATH.
inline constexpr char kAddressHandler[] = "xdg-open";

// Whether program is an executable file in one of the ':'-separated folders of searchPath.
bool IsProgramOnPath(const char* program, const char* searchPath);
// Starts the handler on address directly, without a shell, so that the address reaches it
// as one argument whatever it holds; the handler is not waited for and leaves no zombie.
// FALSE when it could not be started.
BOOL OpenAddress(LPCTSTR address);

}  // namespace corvane::corv
