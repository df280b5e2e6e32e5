/*
 * Wraps the tracker's automation calls as typed methods that hand dispatch ids, value types and
 * arguments to COleDispatchDriver. A caller goes from the application to its document collection,
 * whose Add yields the document that the remaining methods configure, show and close.
 */
#include "corv/core/TrackerDrivers.h"

#include "shared/TrackerDispids.h"

namespace corvane::corv {

LPDISPATCH CTrackerApplicationDriver::GetDocuments()
{
    LPDISPATCH documents = nullptr;
    GetProperty(TrackerApplicationDispid::Documents, VT_DISPATCH, &documents);
    return documents;
}

LPDISPATCH CTrackerDocumentsDriver::Add()
{
    LPDISPATCH document = nullptr;
    InvokeHelper(TrackerDocumentsDispid::Add, DISPATCH_METHOD, VT_DISPATCH, &document, nullptr);
    return document;
}

void CTrackerDocumentDriver::SetConfigurationDocument(LPDISPATCH configurationDocument)
{
    SetProperty(TrackerDocumentDispid::ConfigurationDocument, VT_DISPATCH, configurationDocument);
}

void CTrackerDocumentDriver::Close(LPDISPATCH configurationDocument)
{
    // The type bytes tell InvokeHelper how to read the variable arguments, so they must match them
    // in number, order and type.
    static const BYTE params[] = VTS_DISPATCH;
    InvokeHelper(TrackerDocumentDispid::Close, DISPATCH_METHOD, VT_EMPTY, nullptr, params, configurationDocument);
}

BOOL CTrackerDocumentDriver::GetVisible()
{
    BOOL visible = FALSE;
    InvokeHelper(TrackerDocumentDispid::GetVisible, DISPATCH_METHOD, VT_BOOL, &visible, nullptr);
    return visible;
}

void CTrackerDocumentDriver::SetVisible(BOOL visible)
{
    static const BYTE params[] = VTS_BOOL;
    InvokeHelper(TrackerDocumentDispid::SetVisible, DISPATCH_METHOD, VT_EMPTY, nullptr, params, visible);
}

}  // namespace corvane::corv
