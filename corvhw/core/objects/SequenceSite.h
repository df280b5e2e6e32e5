// ISequenceSite: what the sequence table needs of the hardware document beyond what every
// object needs (IObjectDocument): the owner of its requests, the queue of its transfer
// operations, whether a back-up controller mirrors the one in use, the controllers' versions,
// their diagnostic objects and the objects the switcher's messages name by cookie. The on-line hardware document implements it. Main thread
// only.
#pragma once

#include "platform/win32/Types.h"

struct IDispatch;

namespace corvane::corvhw {

class CObjectMessageTargets;
class CTransferOperation;
class IRequestOwner;

class ISequenceSite {
public:
    // While the document is on line its active link sends the request, otherwise the
    // request fails at once.
    virtual IRequestOwner& GetRequestOwner() = 0;
    // Takes operation: the active link's operation queue starts it in turn; without a link
    // the operation fails itself.
    virtual void SubmitOperation(CTransferOperation* operation) = 0;
    virtual BOOL IsMirroring() = 0;
    // The primary controller's system version; 0 without a link.
    virtual LONG GetSystemVersion() = 0;
    // The specification version of the controller in use; 0 without a link.
    virtual WORD GetSpecificationVersion() = 0;
    // The diagnostic object of the controller in use (backUp FALSE) or of the mirroring
    // partner, which answers the digests; null when there is none. No reference.
    virtual IDispatch* GetDigestSource(BOOL backUp) = 0;
    // Where an object registers the cookie it sends, to be named by the answer.
    virtual CObjectMessageTargets& GetObjectMessageTargets() = 0;

protected:
    ~ISequenceSite() = default;
};

}  // namespace corvane::corvhw
