// CSinkWrapper: the one stand-in of an event sink in this process, however many objects it is
// advised on and through whichever of its interface pointers it was given. Wrappers are found
// through two process-wide registries, one keyed by the sink pointer first seen, one by the
// sink's COM identity (its IUnknown), so that the same client sink advised on a thousand
// objects is one wrapper and is recognised when it comes back through another pointer.
//
// A wrapper is reference counted (the creator's reference first); records of advise lists,
// walks and callers each hold one. The last Release destroys it, which takes it out of both
// registries and releases the sink and its identity.
//
// UI thread only, like everything that advises and fires; the counts are plain integers.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane::corv {

class CSinkWrapper {
public:
    CSinkWrapper(const CSinkWrapper&) = delete;
    CSinkWrapper& operator=(const CSinkWrapper&) = delete;

    // The new count.
    virtual LONG AddRef();
    // The new count; at 0 the wrapper is destroyed and must not be touched.
    virtual LONG Release();

    // The pointer the sink was first given through; the wrapper holds a reference on it.
    LPDISPATCH GetSink() const { return m_pSink; }
    // The sink's IUnknown, held by the wrapper; null when the sink did not answer for it.
    LPUNKNOWN GetIdentity() const { return m_pIdentity; }

protected:
    // Leaves both registries, releases the sink and the identity. What a failing peer throws
    // from those releases is swallowed, except CThreadExitCode.
    virtual ~CSinkWrapper();

private:
    friend CSinkWrapper* GetSinkWrapper(LPDISPATCH sink);

    // Takes a reference on sink and adopts the caller's reference on identity (may be null);
    // one reference, the creator's.
    CSinkWrapper(LPDISPATCH sink, LPUNKNOWN identity);

    LPDISPATCH m_pSink;
    LPUNKNOWN m_pIdentity;
    LONG m_nReferences = 1;
};

// The wrapper of sink with a reference for the caller: the one registered for this pointer,
// else the one registered for the sink's identity, else a new one, registered under both.
// Null for a null sink or when memory is exhausted. A sink without an identity is found by its
// pointer only, so that two such sinks never share a wrapper.
CSinkWrapper* GetSinkWrapper(LPDISPATCH sink);

// The identity of sink: its wrapper's when it has one, else queried from the sink. With
// addRef the caller gets a reference; without, the pointer serves for comparison only. Null
// for a null sink or one that does not answer for its IUnknown.
LPUNKNOWN GetSinkIdentity(LPDISPATCH sink, BOOL addRef);

}  // namespace corvane::corv
