// CCorvDocCmdTarget: an automation object of the configuration server that knows the
// document it belongs to (null for the application and for objects that belong to none).
//
// CCorvCmdTarget: adds the members that every automation object of the configuration server
// answers: its Document, the program's Version and SoftwareRevision, the document's OnLine,
// SystemCapacity and Application, and its Parent.
//
// UI thread only.
#pragma once

#include "platform/mfc/CmdTarget.h"

namespace corvane::corv {

class CConfigurationDocument;

class CCorvDocCmdTarget : public CCmdTarget {
public:
    // Enables automation.
    explicit CCorvDocCmdTarget(CConfigurationDocument* document);

    CConfigurationDocument* GetDocumentPointer() const { return m_pDocument; }

protected:
    CConfigurationDocument* m_pDocument;
};

class CCorvCmdTarget : public CCorvDocCmdTarget {
public:
    explicit CCorvCmdTarget(CConfigurationDocument* document) : CCorvDocCmdTarget(document) {}

    // The object this one belongs to (its table, its document) with a reference; null when
    // there is none.
    virtual LPDISPATCH GetParent() = 0;

    // Each with a reference; null without a document.
    LPDISPATCH GetDocument();
    LPDISPATCH GetSystemCapacity();
    LPDISPATCH GetApplication();
    SHORT GetVersion();
    SHORT GetSoftwareRevision();
    // FALSE without a document.
    BOOL GetOnLine();

protected:
    DECLARE_DISPATCH_MAP()
};

}  // namespace corvane::corv
