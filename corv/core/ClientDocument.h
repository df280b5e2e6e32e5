// CClientDocument: what the clients of the suite's other programs (the status server, the
// supervisor, the alarm set-up wizard, the figure tracker and the hand-off component) need
// of the configuration document they serve. The configuration document implements it and
// owns the clients, which keep a pointer to it for their whole life.
//
// UI thread only.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ole/Dispatch.h"

class CCmdTarget;
struct IStorage;

namespace corvane::corv {

class CClientDocument {
public:
    // The document as an automation object: its IDispatch (passed to the other programs)
    // and its reference count.
    virtual CCmdTarget& GetDocumentTarget() = 0;
    // Whether the document is on line with the switcher.
    virtual BOOL IsOnLine() const = 0;
    // The document's Hardware: the hardware document's IDispatch with a reference for the
    // caller, or null while the document is off line or when the hardware server cannot
    // answer it. Throws nothing.
    virtual LPDISPATCH GetHardwareDocumentDispatch() = 0;
    // The document's title, as its window shows it.
    virtual CString GetDocumentTitle() const = 0;
    // Marks the document changed.
    virtual void MarkDocumentModified() = 0;
    // The root storage of the file being loaded or saved; no reference added; null while
    // the document has no file.
    virtual IStorage* GetRootStorage() = 0;

    // The alarm table: its row count, and one alarm's AlarmType by its number (1 to the
    // count). SetAlarmType goes through the alarm's own setter, with its rules.
    virtual LONG GetAlarmCount() = 0;
    virtual SHORT GetAlarmType(LONG number) = 0;
    virtual void SetAlarmType(LONG number, SHORT type) = 0;
    // The document's first view shows the alarm set-up page the wizard asks for, or redraws
    // its alarm page after alarm types changed; nothing without a view.
    virtual void ShowAlarmGuidePage(SHORT page) = 0;
    virtual void RefreshAlarmPage() = 0;

protected:
    ~CClientDocument() = default;
};

}  // namespace corvane::corv
