// CDiagnosticInformation: a controller's live status as its twin in the hardware server
// reports it. The configuration server makes it only through its class record; it stores
// nothing. Its members are numbered 1 to 4, by their places in its dispatch map, as the type
// library declares them. Interface IDiagnosticInformation (coclass
// {D7F92103-9C69-11D0-A29C-080009B12273}, no factory).
//
// UI thread only.
#pragma once

#include "corv/core/model/CorvaneObject.h"
#include "corv/core/proxies/HardwareDiagnosticInformationProxy.h"

#include "platform/mfc/Object.h"

namespace corvane::corv {

class CDiagnosticInformation : public CCorvaneObject {
    DECLARE_DYNCREATE(CDiagnosticInformation)

public:
    CDiagnosticInformation();
    explicit CDiagnosticInformation(CConfigurationDocument* document);

    // Off line FALSE, FALSE, 0 and 0 without a call; on line the twin's answers, with a
    // reference held on the object while it asks. The digest itself arrives later on sink.
    BOOL GetControllerOperational();
    BOOL GetControllerOnLine();
    SCODE GetControllerGoOnLineResult();
    LONG TableConfigurationDigest(LPDISPATCH sink, LONG id);

    // Passes the flag to the document's.
    void SetModified(BOOL modified) override;
    // Always the diagnostic information's type code.
    LONG GetObjectType() override;
    // The document's IDispatch with a reference; null without a document.
    LPDISPATCH GetParent() override;

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    BOOL IsDocumentOnLine() const;

    CHardwareDiagnosticInformationProxy m_proxy;
};

}  // namespace corvane::corv
