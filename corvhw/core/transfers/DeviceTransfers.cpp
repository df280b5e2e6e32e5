/*
 * Creates a table's mirror copy and hands it to the document, provided the document mirrors.
 */
#include "corvhw/core/transfers/DeviceTransfers.h"

#include "corvhw/core/transfers/MirrorCopyOperation.h"

namespace corvane::corvhw {

LONG SubmitMirrorCopy(IObjectDocument& document, CTableTransferSite& member, ITableTransferLayout& layout)
{
    if (!document.IsMirroring())
        return 0;
    // FALSE selects the primary controller's digest source, TRUE the back-up's.
    document.SubmitOperation(
        new CMirrorCopyOperation(member, layout, document.GetDigestSource(FALSE), document.GetDigestSource(TRUE)));
    return 0;
}

}  // namespace corvane::corvhw
