// CSinkHolder: the one stand-in of a client's event sink in the hardware server, however
// many objects the sink is advised on and through whichever of its interface pointers it
// came. Holders are found through the process's sink registry, which knows each holder by
// the sink pointer it was first given and by the sink's identity (its IUnknown), so that a
// sink coming back through another pointer is recognised.
//
// Reference counted (the creator's reference first); advise entries and notifications in
// progress each hold one. The last Release takes the holder out of the registry and
// releases the sink and its identity.
//
// Main thread only; the count is a plain integer.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane::corvhw {

class CSinkHolder {
public:
    CSinkHolder(const CSinkHolder&) = delete;
    CSinkHolder& operator=(const CSinkHolder&) = delete;

    // The new count.
    LONG AddRef();
    // The new count; at 0 the holder is destroyed and must not be touched.
    LONG Release();

    // The pointer the sink was first given through; held by the holder.
    LPDISPATCH GetSink() const { return m_pSink; }
    // The sink's IUnknown, held by the holder; null when the sink does not answer for it.
    LPUNKNOWN GetIdentity() const { return m_pIdentity; }

private:
    friend CSinkHolder* GetSinkHolder(LPDISPATCH sink);

    // Takes a reference on sink and adopts the caller's reference on identity (may be null).
    CSinkHolder(LPDISPATCH sink, LPUNKNOWN identity);
    // Leaves the registry and releases both pointers; what a failing peer throws from those
    // releases is swallowed, CThreadExitCode excepted.
    ~CSinkHolder();

    LPDISPATCH m_pSink;
    LPUNKNOWN m_pIdentity;
    LONG m_nReferences = 1;
};

// The holder of sink with a reference for the caller: the one known by this pointer, else
// the one known by the sink's identity, else a new one, entered under both. Null for a null
// sink and when no holder can be made. A sink without an identity is known by its pointer
// only, so that two such sinks never share a holder.
CSinkHolder* GetSinkHolder(LPDISPATCH sink);

// The identity of sink: its holder's when the pointer is known, else queried from the sink.
// With addRef the caller gets a reference; without, the pointer serves for comparison only.
// Null for a null sink or one that does not answer for its IUnknown.
LPUNKNOWN GetSinkIdentity(LPDISPATCH sink, BOOL addRef);

}  // namespace corvane::corvhw
