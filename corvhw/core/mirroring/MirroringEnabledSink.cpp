/*
 * Turns the answer to a property put into one run of the document's off-line reset. The document
 * pointer doubles as the "not yet called" flag: the answer and the destructor both end in LetGo,
 * which clears it and gives back the constructor's reference.
 */
#include "corvhw/core/mirroring/MirroringEnabledSink.h"

#include "shared/HardwareDocumentDispids.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/DispatchMap.h"

#include <utility>

namespace corvane::corvhw {

CMirroringEnabledSink::CMirroringEnabledSink(IMirroringSite& document) : m_pDocument(&document)
{
    EnableAutomation();
    document.ExternalAddRef();
}

CMirroringEnabledSink::~CMirroringEnabledSink()
{
    LetGo();
}

void CMirroringEnabledSink::OnMirroringEnabled(LONG, SCODE, BOOL)
{
    if (!m_pDocument)
        return;
    // An exception must not get past this call, or LetGo would be skipped and the document kept
    // alive.
    CallSwallowingExceptions(LogCategory::Automation, "CMirroringEnabledSink: the off-line reset",
                             [&] { m_pDocument->RunOffLineReset(); });
    LetGo();
}

void CMirroringEnabledSink::LetGo()
{
    // The pointer is cleared before the release, so a call that comes back in during it finds
    // nothing to release twice.
    if (IMirroringSite* document = std::exchange(m_pDocument, nullptr))
        document->ExternalRelease();
}

BEGIN_DISPATCH_MAP(CMirroringEnabledSink, CCmdTarget)
    DISP_FUNCTION_ID(CMirroringEnabledSink, "ControllerMirroringEnabled",
                     HardwareDocumentDispid::ControllerMirroringEnabled, OnMirroringEnabled, VT_EMPTY,
                     VTS_I4 VTS_SCODE VTS_BOOL)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
