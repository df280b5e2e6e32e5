// CAlarmGuideDriver: the driver on the alarm set-up wizard's application object. Each member
// is one call; failures of the call itself are thrown as the driver's exceptions. UI thread.
#pragma once

#include "platform/mfc/DispatchDriver.h"

namespace corvane::corv {

class CAlarmGuideDriver : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;

    // Shows the wizard, modeless, starting at page. 0 on success.
    SCODE ExecuteWizard(SHORT page);
    // Attaches the wizard to the configuration document, whose reference it keeps. 0 on
    // success; 1 when it is attached already, the document is null or cannot be attached.
    SCODE Initialize(LPDISPATCH configurationDocument);
    // Lets go of the document.
    SCODE Uninitialize();
};

}  // namespace corvane::corv
