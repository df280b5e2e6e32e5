// CCorvaneHardwareDocument: the hardware server's automation root, which clients create
// through "CorvaneHardware.Document.1" (one server process serves every client). It answers
// what a client reads right after creating it: its Cookie and its CentralizedDispatcher;
// every other member is unknown (DISP_E_MEMBERNOTFOUND).
//
// CDocumentDispatcher: the object CentralizedDispatcher hands out; it knows no members yet.
//
// Both keep the server running (CCorvHWApp::LockServer) from construction to destruction.
// Main thread only, as every automation call.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DispatchMap.h"

class CDocumentDispatcher : public CCmdTarget {
public:
    CDocumentDispatcher();
    ~CDocumentDispatcher() override;

protected:
    DECLARE_DISPATCH_MAP()
};

class CCorvaneHardwareDocument : public CCmdTarget {
    DECLARE_DYNCREATE(CCorvaneHardwareDocument)

public:
    CCorvaneHardwareDocument();
    // Lets go of its dispatcher (which lives on while clients hold it).
    ~CCorvaneHardwareDocument() override;

    // Unique among the objects of this process; never 0.
    LONG GetCookie();
    // The document's dispatcher, made on first use, with a reference for the caller.
    LPDISPATCH GetCentralizedDispatcher();

protected:
    DECLARE_DISPATCH_MAP()

private:
    LONG m_nCookie;
    CDocumentDispatcher* m_pDispatcher = nullptr;  // one reference held
};
