// CWaitCursor: the busy cursor for the life of the object, over every window of the
// application; nested ones stack. GUI thread only.
#pragma once

class CWaitCursor {
public:
    CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    ~CWaitCursor();
    // Shows the busy cursor again after something (a message box) replaced it.
    void Restore();
};
