/*
 * Passes the hardware server's answer to a video-loss request on to the document, which then
 * resumes its status application; the call arrives through the dispatch map.
 */
#include "corv/tables/ConfigureVideoLossResponseSink.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "shared/CameraDispids.h"

namespace corvane::corv {

CConfigureVideoLossResponseSink::CConfigureVideoLossResponseSink(CConfigurationDocument* document)
    : m_pDocument(document)
{
    EnableAutomation();
}

void CConfigureVideoLossResponseSink::ConfigureVideoLossResponse(LONG, LONG)
{
    if (m_pDocument != nullptr)
        m_pDocument->ResumeStatusApplicationAfter();
}

// The VTS list must match the method's two LONG parameters, because MFC builds the call from it.
BEGIN_DISPATCH_MAP(CConfigureVideoLossResponseSink, CCmdTarget)
    DISP_FUNCTION_ID(CConfigureVideoLossResponseSink, "ConfigureVideoLossResponse",
                     CamerasDispid::ConfigureVideoLossResponse, ConfigureVideoLossResponse, VT_EMPTY, VTS_I4 VTS_SCODE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CConfigureVideoLossResponseSink, CCmdTarget)
    DISPATCH_INTERFACE_PART(kConfigureVideoLossResponseSinkInterface)
END_INTERFACE_MAP()

}  // namespace corvane::corv
