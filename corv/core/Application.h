// CApplication: the application object that automation clients create as
// "Corvane.Application.1" (one process serves every client; each creation makes a new
// object). Through it a client reaches the documents collection and controls the server's
// main window: shows or hides it, brings it to the top, sets its caption, closes it, and runs
// the About box. While any application object exists the server keeps running. It belongs to
// no document. UI thread.
#pragma once

#include "corv/core/model/CorvCmdTarget.h"

namespace corvane::corv {

class CApplication : public CCorvCmdTarget {
    DECLARE_DYNCREATE(CApplication)

public:
    // Enables automation and locks the application.
    CApplication();
    ~CApplication() override;

    // The object itself, with a reference.
    LPDISPATCH GetParent() override;

    // A new documents collection, its creation reference for the caller.
    LPDISPATCH GetDocuments();
    LONG GetObjectType();
    // Whether the main window is visible.
    BOOL GetVisible();
    // FALSE closes the view windows of every document, hides the main window and hands the
    // process to COM; TRUE shows the main window (the first time of a server started hidden,
    // with the start-up show command), gives it to the user and brings it to the front.
    void SetVisible(BOOL visible);
    void Activate();
    // Closes the main window as its close command does; the argument is not used.
    void Quit(const VARIANT& unused);
    void DoAbout();
    // The program's file.
    BSTR GetFullName();
    // The application's name (its title).
    BSTR GetName();
    // The main window's caption; a null string gives "Corvane".
    void SetTitle(const VARIANT& title);

protected:
    DECLARE_DISPATCH_MAP()
};

}  // namespace corvane::corv
