// CCorvaneObject: the root of every automation object of the hardware server (the hardware
// document, its controllers and capacity, every table and entry). It gives them the members
// every object answers, keeps the sinks advised on the object (CSinkList), and ties the
// object's lifetime to its document: every client reference to any object is counted on the
// document (the object's own count when it has no document), so a client holding one entry
// holds the whole document, and releasing the last reference anywhere ends the document.
// Objects other than the document are created and destroyed by their document and tables;
// their own count does not decide when they end.
//
// An object is enabled from construction until Detach, for good. Detached, it answers no
// parent, document, capacity or hardware, Cookie 0 and OnLine FALSE, and a sink advised on
// it is told at once that it has no hardware instead of being recorded.
//
// The object registers its cookie (CCookieTable::Process()) when it is made, so that every
// object a call through the centralized dispatcher answers comes back as a cookie, and
// revokes it when it ends.
//
// Main thread only.
#pragma once

#include "corvhw/core/objects/MessageTarget.h"
#include "corvhw/core/objects/ObjectDocument.h"
#include "corvhw/core/objects/SinkList.h"

#include "platform/mfc/CmdTarget.h"

namespace corvane::corvhw {

class CCorvaneObject : public CCmdTarget, public CMessageTarget {
    DECLARE_DYNAMIC(CCorvaneObject)

public:
    // document (null: the object counts its own references) and parent (the table of an
    // entry, the document of a table; may be null) are not owned and outlive the object.
    CCorvaneObject(IObjectDocument* document, CCmdTarget* parent);
    // Revokes the object's cookie.
    ~CCorvaneObject() override;

    // The document's capacity object while enabled and attached; null otherwise.
    virtual CCorvaneObject* GetSystemCapacity();
    // Disables the object for good. Every object but the hardware document drops its sinks
    // without telling them; hardware is what the document tells its own sinks.
    virtual void Detach(LPDISPATCH hardware);
    // While held, no property change leaves the object but a requester's own answer.
    virtual void HoldNotifications();
    virtual void ReleaseNotifications();
    // The object's type code (the high part of its class's DISPIDs).
    virtual LONG GetObjectType() = 0;
    // Re-sends the object's current state to sink alone.
    virtual void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) = 0;

    BOOL IsEnabled() const { return m_bEnabled; }
    IObjectDocument* GetDocument() const { return m_pDocument; }
    CSinkList& GetSinkList() { return m_sinkList; }

    // No document, or the document's off-line flag is set.
    BOOL IsOffLine();
    // Attached to a document that retains live state while notifications are held.
    BOOL CheckDocumentState();

protected:
    // The members every object answers.
    LPDISPATCH GetParent();
    LPDISPATCH GetDocumentDispatch();
    SHORT GetSoftwareRevision();
    LPDISPATCH GetSystemCapacityDispatch();
    LPDISPATCH GetHardware();
    BOOL GetOnLine();
    LONG GetCookie();
    // A handle that names the object in a direct-access request: its cookie.
    LONG GetDirectAccessCookie();
    // dispid itself when a direct-access request may call that member (a method or a
    // writable property of the map whose result and parameters are all plain numbers, dates,
    // BOOLs, SCODEs or interfaces), else 0.
    LONG ConvertDirectAccessDispid(LONG dispid);
    void Advise(LPDISPATCH sink, LONG id);
    void Unadvise(LPDISPATCH sink, LONG id);
    LONG LocalAdvise(LPDISPATCH sink, LONG id);
    LONG LocalUnadvise(LPDISPATCH sink, LONG id);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    // The object's identity: its AddRef and Release are its document's.
    class CControllingUnknown final : public IUnknown {
    public:
        explicit CControllingUnknown(CCorvaneObject* owner) : m_pThis(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override;
        ULONG AddRef() override;
        ULONG Release() override;

    private:
        CCorvaneObject* m_pThis;
    };

    // Tells sink alone that the object has no hardware (Hardware, status 0, no object).
    void NotifyDetached(LPDISPATCH sink, LONG id);

    CSinkList m_sinkList{this};
    CControllingUnknown m_xControllingUnknown{this};
    BOOL m_bEnabled = TRUE;
    IObjectDocument* m_pDocument;
    CCmdTarget* m_pParent;
};

}  // namespace corvane::corvhw
