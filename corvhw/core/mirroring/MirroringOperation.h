// CMirroringOperation: enabling or disabling mirroring on a dual document, one step at a
// time (MirroringSteps): each step runs on the operation's own event, does its work through
// its owner and sends its link mode message; the message's success signals the next step,
// the last one's ends the operation. The owner hears the end once, with the final status.
//
// Shared by its owner and, weakly, by the completions of its messages: a completion that
// comes after the operation ended or went is ignored. Main thread only.
#pragma once

#include "corvhw/core/mirroring/ControllerRules.h"
#include "corvhw/core/mirroring/MirroringSite.h"
#include "corvhw/core/server/DispatcherEvent.h"

#include <memory>

namespace corvane::corvhw {

class CMirroringOperation final : public CDispatcherEvent, public std::enable_shared_from_this<CMirroringOperation> {
public:
    class IOwner {
    public:
        // A step's work before its message; StartMirroring ends with operation.OnResult.
        virtual void DoMirroringWork(CMirroringOperation& operation, SMirroringStep::EWork work) = 0;
        // The operation ended with status (S_OK after its last step).
        virtual void OnMirroringEnded(CMirroringOperation& operation, HRESULT status) = 0;

    protected:
        ~IOwner() = default;
    };

    // source is the controller in use, mirror the other one; the first step runs once
    // Start signalled the event. Throws when the event cannot be made.
    CMirroringOperation(IOwner& owner, IMirroringSite& site, BOOL enable, SHORT source, SHORT mirror);
    ~CMirroringOperation() override;

    // FALSE when the event cannot be signalled.
    BOOL Start() { return Set(); }
    // The result of the current step's message.
    void OnResult(HRESULT status);
    // Ends the operation with E_FAIL unless it has ended.
    void Cancel();
    // A completion for the current step's message.
    IMirroringSite::Completion ResultCompletion();

    BOOL IsEnabling() const { return m_bEnable; }
    BOOL IsFinished() const { return m_bFinished; }
    SHORT GetSource() const { return m_nSource; }
    SHORT GetMirror() const { return m_nMirror; }

protected:
    // Runs the current step.
    void OnSignalled() override;

private:
    void Finish(HRESULT status);

    IOwner& m_owner;
    IMirroringSite& m_site;
    BOOL m_bEnable;
    SHORT m_nSource;
    SHORT m_nMirror;
    std::size_t m_nStep = 0;
    BOOL m_bFinished = FALSE;
};

}  // namespace corvane::corvhw
