// CAdvisedSink: the one stand-in of an event sink in this process, however many objects it is
// advised on and through whichever of its interface pointers it came. Stand-ins are found
// through the process's sink registry, two ordered trees, one keyed by the sink pointer first
// seen and one by the sink's identity (its IUnknown), so that the same client sink advised on
// a thousand objects is one stand-in and is recognised when it comes back through another
// pointer.
//
// Reference counted (the creator's reference first); advise entries, walks and callers each
// hold one. The last Release takes the stand-in out of the registry and releases the sink and
// its identity.
//
// The servers' main (UI) thread only, like everything that advises and fires; the count is a
// plain integer.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

// What GetAdvisedSink does when a new stand-in cannot be entered in the registry (memory ran
// out): use it all the same, unknown to the registry (the failure is logged), or give it up
// and answer null, since a stand-in the registry does not know would be made again for every
// advise.
enum class UnregisteredSink { Keep, Refuse };

class CAdvisedSink {
public:
    CAdvisedSink(const CAdvisedSink&) = delete;
    CAdvisedSink& operator=(const CAdvisedSink&) = delete;

    // The new count.
    LONG AddRef();
    // The new count; at 0 the stand-in is destroyed and must not be touched.
    LONG Release();

    // The pointer the sink was first given through; held by the stand-in.
    LPDISPATCH GetSink() const { return m_pSink; }
    // The sink's IUnknown, held by the stand-in; null when the sink did not answer for it.
    LPUNKNOWN GetIdentity() const { return m_pIdentity; }

private:
    friend CAdvisedSink* GetAdvisedSink(LPDISPATCH sink, UnregisteredSink unregistered);

    // Takes a reference on sink and adopts the caller's reference on identity (may be null).
    CAdvisedSink(LPDISPATCH sink, LPUNKNOWN identity);
    // Leaves the registry and releases both pointers; what a failing peer throws from those
    // releases is swallowed, CThreadExitCode excepted.
    ~CAdvisedSink();

    LPDISPATCH m_pSink;
    LPUNKNOWN m_pIdentity;
    LONG m_nReferences = 1;
};

// The stand-in of sink with a reference for the caller: the one known by this pointer, else
// the one known by the sink's identity, else a new one, entered under both. Null for a null
// sink, when memory is exhausted, and as unregistered says. A sink without an identity is
// known by its pointer only, so that two such sinks never share a stand-in.
CAdvisedSink* GetAdvisedSink(LPDISPATCH sink, UnregisteredSink unregistered);

// The identity of sink: its stand-in's when the pointer is known, else queried from the sink.
// With addRef the caller gets a reference; without, the pointer serves for comparison only.
// Null for a null sink or one that does not answer for its IUnknown.
LPUNKNOWN GetSinkIdentity(LPDISPATCH sink, BOOL addRef);

}  // namespace corvane
