/*
 * Compares one digest from two controllers. A request goes to the primary's diagnostic object and
 * then to the back-up's, each carrying this object's dispatch interface and an id, and the answers
 * come back through the dispatch map into OnDigest. The pending mask ties them together: a
 * successful answer clears its bit, and the one that empties the mask is compared with the digest
 * kept before it. Nothing refills the mask, so one object serves one comparison.
 */
#include "corvhw/core/mirroring/MirroringDigestCheck.h"

#include "shared/ControllerDispids.h"
#include "shared/StatusCodes.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/DispatchDriver.h"

#include <iterator>

namespace corvane::corvhw {

MirroringTableTransferCheckDigestBase::MirroringTableTransferCheckDigestBase()
{
    EnableAutomation();
}

void MirroringTableTransferCheckDigestBase::RequestDigests(IDispatch* primaryDiagnostics, IDispatch* backUpDiagnostics,
                                                           BYTE tableCode)
{
    // The high nibble is a one-based index: 0x10 gives 1 and entry 0, 0xD0 gives 13 and entry 12.
    // A code below 0x10 gives 0 and must be refused, because nibble - 1 would wrap around.
    const std::size_t nibble = tableCode >> 4;
    if (!primaryDiagnostics || !backUpDiagnostics || nibble == 0 ||
        nibble > std::size(DiagnosticInformationDispid::TableDigests)) {
        OnDigestsCompared(E_FAIL);
        return;
    }
    const DISPID dispid = DiagnosticInformationDispid::TableDigests[nibble - 1];
    Request(primaryDiagnostics, dispid, kPrimaryId);
    Request(backUpDiagnostics, dispid, kBackUpId);
}

void MirroringTableTransferCheckDigestBase::RequestSequenceDigests(IDispatch* primaryDiagnostics,
                                                                   IDispatch* backUpDiagnostics, LONG sequence)
{
    if (!primaryDiagnostics || !backUpDiagnostics) {
        OnDigestsCompared(E_FAIL);
        return;
    }
    Request(primaryDiagnostics, DiagnosticInformationDispid::SequenceDigest, kPrimaryId, sequence);
    Request(backUpDiagnostics, DiagnosticInformationDispid::SequenceDigest, kBackUpId, sequence);
}

void MirroringTableTransferCheckDigestBase::Request(IDispatch* diagnostics, DISPID dispid, LONG id,
                                                    std::optional<LONG> argument)
{
    const bool sent = CallSwallowingExceptions(LogCategory::Automation, "mirroring digest check: request", [&] {
        COleDispatchDriver driver(diagnostics, FALSE);
        if (argument) {
            static const BYTE params[] = VTS_I4 VTS_DISPATCH VTS_I4;
            // InvokeHelper reads its arguments by params, so both must agree in order and type.
            // GetIDispatch (FALSE) adds no reference that would have to be released here.
            driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, params, *argument, GetIDispatch(FALSE), id);
            return;
        }
        static const BYTE params[] = VTS_DISPATCH VTS_I4;
        driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, params, GetIDispatch(FALSE), id);
    });
    if (!sent)
        OnDigest(id, E_FAIL, 0);
}

void MirroringTableTransferCheckDigestBase::OnDigest(LONG id, SCODE status, LONG digest)
{
    const DWORD bit = static_cast<DWORD>(id);
    // The mask alone would not do: an id of 3 overlaps both pending bits.
    if ((id != kPrimaryId && id != kBackUpId) || (m_dwPending & bit) == 0)
        return;
    if (FAILED(status)) {
        OnDigestsCompared(status);
        return;
    }
    // The order of the answers is free: from 3, the back-up's answer leaves 1 and is stored, then
    // the primary's leaves 0 and is compared.
    m_dwPending &= ~bit;
    if (m_dwPending != 0) {
        m_nFirstDigest = digest;
        return;
    }
    OnDigestsCompared(digest == m_nFirstDigest ? kSwitcherErrorBase : S_OK);
}

namespace {
namespace D = DiagnosticInformationDispid;
}  // namespace

// The entries share one handler, so OnDigest knows the controller by id but not which table
// answered.
#define DIGEST_ANSWER(name)                                                                                            \
    DISP_FUNCTION_ID(MirroringTableTransferCheckDigestBase, #name, D::name, OnDigest, VT_EMPTY, VTS_I4 VTS_SCODE VTS_I4)

BEGIN_DISPATCH_MAP(MirroringTableTransferCheckDigestBase, CCmdTarget)
    DIGEST_ANSWER(CommunicationPortDigest)
    DIGEST_ANSWER(MiscellaneousDigest)
    DIGEST_ANSWER(QSLScriptDigest)
    DIGEST_ANSWER(CamerasDigest)
    DIGEST_ANSWER(MonitorsDigest)
    DIGEST_ANSWER(SequencesDigest)
    DIGEST_ANSWER(KeyboardsDigest)
    DIGEST_ANSWER(UsersDigest)
    DIGEST_ANSWER(MonitorGroupsDigest)
    DIGEST_ANSWER(AlarmsDigest)
    DIGEST_ANSWER(TimeEventsDigest)
    DIGEST_ANSWER(AudioGroupsDigest)
    DIGEST_ANSWER(ServiceRequestsDigest)
    DIGEST_ANSWER(SequenceDigest)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
