/*
 * Walks through the step list for enabling or disabling, with m_nStep as the position. The event
 * runs OnSignalled for the current step, and that step's result reaches OnResult, which advances
 * and signals again or finishes. A step without a message waits for its owner to call OnResult.
 * The object must be held by a shared_ptr before it is started.
 */
#include "corvhw/core/mirroring/MirroringOperation.h"

#include "shared/SwallowedException.h"

namespace corvane::corvhw {

CMirroringOperation::CMirroringOperation(IOwner& owner, IMirroringSite& site, BOOL enable, SHORT source, SHORT mirror)
    : m_owner(owner), m_site(site), m_bEnable(enable), m_nSource(source), m_nMirror(mirror)
{
}

CMirroringOperation::~CMirroringOperation()
{
    Unregister();
}

IMirroringSite::Completion CMirroringOperation::ResultCompletion()
{
    return [weak = weak_from_this()](HRESULT status) {
        if (const std::shared_ptr<CMirroringOperation> operation = weak.lock())
            operation->OnResult(status);
    };
}

void CMirroringOperation::OnSignalled()
{
    const std::span<const SMirroringStep> steps = MirroringSteps(m_bEnable);
    if (m_bFinished || m_nStep >= steps.size())
        return;
    const SMirroringStep& step = steps[m_nStep];
    // A failed send may end the operation inside the owner's work or the message.
    const std::shared_ptr<CMirroringOperation> self = shared_from_this();
    try {
        m_owner.DoMirroringWork(*this, step.work);
        if (m_bFinished || !step.message)
            return;
        const SHORT controller = step.message->link == SMirroringStep::ELink::Source ? m_nSource : m_nMirror;
        m_site.SendLinkMode(controller, NextLinkMode(step.message->change, m_site.GetLinkMode(controller)),
                            ResultCompletion());
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, "CMirroringOperation: a step");
        Cancel();
    }
}

void CMirroringOperation::OnResult(HRESULT status)
{
    if (m_bFinished)
        return;
    if (FAILED(status)) {
        Finish(status);
        return;
    }
    // With three steps, the third success raises m_nStep from 2 to 3 and ends the operation.
    if (++m_nStep == MirroringSteps(m_bEnable).size()) {
        Finish(S_OK);
        return;
    }
    if (!Set())
        Finish(E_FAIL);
}

void CMirroringOperation::Cancel()
{
    if (!m_bFinished)
        Finish(E_FAIL);
}

void CMirroringOperation::Finish(HRESULT status)
{
    // Set before the owner is told, so a Cancel or a result arriving from inside that call is
    // ignored.
    m_bFinished = TRUE;
    m_owner.OnMirroringEnded(*this, status);
}

}  // namespace corvane::corvhw
