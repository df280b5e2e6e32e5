/*
 * Marks a point in the active link's queue by passing through it twice. The first Start asks for
 * the status and queues the marker again, and the second reports success; Abort and the destructor
 * report E_FAIL if nothing was reported yet.
 */
#include "corvhw/core/mirroring/MirroringSyncMarker.h"

#include "shared/SwallowedException.h"

#include <utility>

namespace corvane::corvhw {

CMirroringSyncMarker::CMirroringSyncMarker(IMirroringSyncHost& host, IMirroringSite::Completion done)
    : SSyncMarkerTableHolder(host.GetSyncOwner()), CTransferOperation(m_markerTable, nullptr, 0, nullptr, 0),
      m_host(host), m_done(std::move(done))
{
}

CMirroringSyncMarker::~CMirroringSyncMarker()
{
    CallSwallowingExceptions(LogCategory::Link, "mirroring sync marker: ending unrun", [&] { Hand(E_FAIL); });
}

void CMirroringSyncMarker::Start()
{
    if (++m_nRuns == 1) {
        m_host.SendSyncStatusRequest();
        // Queued behind this run, which is still the active operation.
        AddRef();
        m_host.SubmitSyncOperation(this);
    } else {
        Hand(S_OK);
    }
    // Both runs end here, after the marker has been queued again; without it the queue would not
    // go on to the second run.
    m_markerTable.OperationEnded();
}

void CMirroringSyncMarker::Abort()
{
    CallSwallowingExceptions(LogCategory::Link, "mirroring sync marker: aborting", [&] { Hand(E_FAIL); });
}

void CMirroringSyncMarker::Hand(HRESULT status)
{
    if (IMirroringSite::Completion done = std::exchange(m_done, {}))
        done(status);
}

}  // namespace corvane::corvhw
