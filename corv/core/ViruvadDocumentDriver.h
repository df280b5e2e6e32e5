// CViruvadDocumentDriver: the driver on the outside hand-off component's document
// ("Viruvad.Document"). Each member is one call; its methods answer 0 for success. Failures
// of the call itself are thrown as the driver's exceptions. UI thread.
#pragma once

#include "platform/mfc/DispatchDriver.h"

namespace corvane::corv {

inline constexpr char kViruvadProgId[] = "Viruvad.Document";

class CViruvadDocumentDriver : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;

    // The module's visibility.
    BOOL GetVisible();
    void SetVisible(BOOL visible);
    // The module's modified state.
    BOOL GetModified();
    void SetModified(BOOL modified);
    // Starts the module on the two documents.
    SCODE Start(LPDISPATCH configurationDocument, LPDISPATCH hardwareDocument);
    SCODE Stop();
    SCODE RunCommand();
    // Whether the configuration may be saved under path: 0 accepts.
    SCODE AcceptSave(LPCTSTR path);
    // Attaches the component to the configuration document.
    SCODE Attach(LPDISPATCH configurationDocument);
};

}  // namespace corvane::corv
