// The drivers on the outside figure tracker ("Orbisk.Application.1"): its application, the
// application's document collection and one tracker document. Each member is one call;
// failures of the call itself are thrown as the driver's exceptions. UI thread.
#pragma once

#include "platform/mfc/DispatchDriver.h"

namespace corvane::corv {

inline constexpr char kTrackerProgId[] = "Orbisk.Application.1";

class CTrackerApplicationDriver : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;

    // The application's document collection, with a reference for the caller.
    LPDISPATCH GetDocuments();
};

class CTrackerDocumentsDriver : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;

    // A new tracker document, with a reference for the caller.
    LPDISPATCH Add();
};

class CTrackerDocumentDriver : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;

    // The configuration document the tracker works on.
    void SetConfigurationDocument(LPDISPATCH configurationDocument);
    // Closes the tracker document that works on configurationDocument.
    void Close(LPDISPATCH configurationDocument);
    BOOL GetVisible();
    void SetVisible(BOOL visible);
};

}  // namespace corvane::corv
