// IObjectDocument: what every hardware automation object needs of the document it belongs
// to (CCorvaneHardwareDocument implements it; tests give a fake). Main thread only.
#pragma once

#include "corvhw/link/requests/TransferOperation.h"

#include "platform/ole/Dispatch.h"
#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <span>

class CCmdTarget;

namespace corvane::corvhw {

class CCorvaneObject;

class IObjectDocument {
public:
    // The document's automation object: every client reference to any of its objects is
    // counted on it, and its IDispatch is what Document answers.
    virtual CCmdTarget& GetDocumentTarget() = 0;
    // The document is valid: the client document until a go-on-line replaced it, an on-line
    // document until it went off line.
    virtual BOOL IsDocumentEnabled() = 0;
    // The document's off-line flag: set for the client document, which no link serves.
    virtual BOOL IsDocumentOffLine() = 0;
    // Either of the flags under which entries keep their live state when notifications are
    // held: a back-up controller is being brought into step, or a digest check runs.
    virtual BOOL IsRetainingState() = 0;
    // The document's capacity object while it has one; null otherwise. No reference.
    virtual CCorvaneObject* GetDocumentCapacity() = 0;
    // Reads a user number in the user table's number format from data into number; the
    // bytes used (none when data is empty).
    virtual std::size_t ReadUserNumber(std::span<const std::uint8_t> data, LONG& number) = 0;
    // Takes (TRUE) or gives back (FALSE) one lock on the document's mirroring updates: while
    // any is held, a mirroring update is in progress.
    virtual void MirroringUpdateLock(BOOL lock) = 0;

    // What the tables need of an on-line document for their transfers; a document without
    // links keeps these answers.

    // Takes operation (one reference) into the active link's queue. Without a link the
    // operation reports E_FAIL to its sink.
    virtual void SubmitOperation(CTransferOperation* operation)
    {
        operation->Abort();
        operation->Release();
    }
    // Steps marked for the other controller reach the mirroring partner.
    virtual BOOL IsMirroring() { return FALSE; }
    // The diagnostic object of the controller in use (backUp FALSE) or of the mirroring
    // partner, which answers the table digests; null when there is none. No reference.
    virtual IDispatch* GetDigestSource(BOOL /*backUp*/) { return nullptr; }

protected:
    ~IObjectDocument() = default;
};

}  // namespace corvane::corvhw
