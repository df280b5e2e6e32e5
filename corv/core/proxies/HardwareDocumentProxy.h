// CHardwareDocumentProxy: the configuration document's proxy of its hardware document, the
// hardware server's automation root and the primary controller. Its handle is the document's
// own: attached to the hardware document's centralized dispatcher, with the hardware
// document's cookie as target.
//
// The request properties and the methods that take a sink and an id return at once; the
// hardware server answers later on that sink under the member's own DISPID.
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareControllerProxies.h"

namespace corvane::corv {

class CHardwareDocumentProxy final : public CHardwareControllerProxy {
public:
    // The name of the PC that holds the serial link.
    CString GetHost();
    void SetHost(LPCTSTR host);
    CString GetCorvaneID();
    void SetCorvaneID(LPCTSTR corvaneID);

    // The cookie of the dispatcher that every handle of the document calls through.
    LONG GetCentralizedDispatcher();
    SHORT GetSystemModel();

    // The cookies of the back-up controller (0 when the system has none), of the set-up
    // objects, of the script and of the tables.
    LONG GetBackUpController();
    LONG GetCommunicationPortSetup();
    LONG GetMiscellaneousSetup();
    LONG GetQSLScript();
    LONG GetCameras();
    LONG GetMonitors();
    LONG GetSequences();
    LONG GetKeyboards();
    LONG GetUsers();
    LONG GetMonitorGroups();
    LONG GetAlarms();
    LONG GetTimeEvents();
    LONG GetAudioGroups();
    LONG GetServiceRequests();

    // Request properties.
    DATE GetSystemTime(LPDISPATCH sink, LONG id);
    void SetSystemTime(LPDISPATCH sink, LONG id, DATE systemTime);
    CString GetMonitorBroadcastMessage(LPDISPATCH sink, LONG id);
    void SetMonitorBroadcastMessage(LPDISPATCH sink, LONG id, LPCTSTR message);
    // The VARIANT belongs to the caller.
    VARIANT GetWideMonitorBroadcastMessage(LPDISPATCH sink, LONG id);
    void SetWideMonitorBroadcastMessage(LPDISPATCH sink, LONG id, const VARIANT& message);
    SHORT GetControllerInUse(LPDISPATCH sink, LONG id);
    void SetControllerInUse(LPDISPATCH sink, LONG id, SHORT controller);
    BOOL GetControllerMirroringEnabled(LPDISPATCH sink, LONG id);
    void SetControllerMirroringEnabled(LPDISPATCH sink, LONG id, BOOL enabled);

    // Starts going on line as user (its logical number) with password; capacity may be null.
    void GoOnLine(LONG user, LPCTSTR password, SHORT systemModel, LPDISPATCH capacity, LPDISPATCH sink, LONG id);
    void GoOffLineAndResetSystem();
    // Performs command-language text.
    void PerformQSL(LPCTSTR command, LPDISPATCH sink, LONG id);
};

}  // namespace corvane::corv
