// CCorvaneHardwareDocument: the hardware server's automation root, which clients create
// through "CorvaneHardware.Document.1" (one server process serves every client). Today it is
// the client document of a server without a link: it answers the members of every object
// and its CentralizedDispatcher (a CCookieDispatch, made with the document and ended with
// it); every other member is unknown (DISP_E_MEMBERNOTFOUND). Being its own document, it
// counts the references of all its objects.
//
// It keeps the server running (CServerServices::LockServer) from construction to destruction.
// Main thread only, as every automation call.
#pragma once

#include "corvhw/core/CorvaneObject.h"
#include "corvhw/core/ObjectDocument.h"

class CCookieDispatch;

class CCorvaneHardwareDocument : public IObjectDocument, public CCorvaneObject {
    DECLARE_DYNCREATE(CCorvaneHardwareDocument)

public:
    CCorvaneHardwareDocument();
    // Gives back its reference on the dispatcher, which ends with it.
    ~CCorvaneHardwareDocument() override;

    // The document's dispatcher with a reference for the caller.
    LPDISPATCH GetCentralizedDispatcher();

    LONG GetObjectType() override;
    // No capacity: the client document is not sized by a switcher.
    CCorvaneObject* GetSystemCapacity() override;
    // The document has no live state to re-send yet.
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;

    CCmdTarget& GetDocumentTarget() override { return *this; }
    BOOL IsDocumentEnabled() override { return IsEnabled(); }
    // The client document is off line: no link serves it.
    BOOL IsDocumentOffLine() override { return TRUE; }
    // No back-up is brought into step and no digest check runs without a link.
    BOOL IsRetainingState() override { return FALSE; }
    CCorvaneObject* GetDocumentCapacity() override { return GetSystemCapacity(); }
    // Without a user table no number is read: none of data is used and number is 0.
    std::size_t ReadUserNumber(std::span<const std::uint8_t> data, LONG& number) override;
    // The client document mirrors nothing and has no tables whose changes could hold it.
    void MirroringUpdateLock(BOOL) override {}

protected:
    DECLARE_DISPATCH_MAP()

private:
    CCookieDispatch* m_pDispatcher;  // the document's own reference
};
