// CMirroringEnabledSink: the sink of a ControllerMirroringEnabled put that an off-line reset
// makes before it resets a mirroring pair: the put's answer, whatever it is, runs the
// document's off-line reset, once.
//
// Heap only (reference counted by the class library, one reference at creation); holds a
// reference on the document until it is called or goes. Main thread only.
#pragma once

#include "corvhw/core/mirroring/MirroringSite.h"

#include "platform/mfc/CmdTarget.h"

namespace corvane::corvhw {

class CMirroringEnabledSink final : public CCmdTarget {
public:
    // document outlives the reference taken here.
    explicit CMirroringEnabledSink(IMirroringSite& document);
    ~CMirroringEnabledSink() override;

    // ControllerMirroringEnabled (id, status, value): runs the reset and lets go of the
    // document; later calls do nothing. Exceptions are swallowed.
    void OnMirroringEnabled(LONG id, SCODE status, BOOL value);

    DECLARE_DISPATCH_MAP()

private:
    void LetGo();

    IMirroringSite* m_pDocument;
};

}  // namespace corvane::corvhw
