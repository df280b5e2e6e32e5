// The ways a notification leaves an automation object for the sinks advised on it (its
// CAdvisedSinks), the engine under both servers' event firing. By the event-sink convention
// a sink is invoked, as a method, under the DISPID of the property or operation itself, with
// (its id, status[, value]) for property changes and (its id, values...) for other
// notifications. Status kPropertyChanged goes to sinks that did not ask, kPropertyResent marks
// a value re-sent to the requester alone, 0 a completed request; any other status (progress,
// an error) goes through unchanged.
//
// A broadcast walks a snapshot of the list (sinks may advise or unadvise while they are
// called), builds its arguments once and sets only the id per entry, skips an entry that is
// known to lack the DISPID and remembers the DISPID for the entry when its sink answers
// DISP_E_MEMBERNOTFOUND. Any other failure of a sink (it threw, its process is gone) only ends
// that one call, and the walk goes on. Calls to sinks of other processes overlap
// (ole::OverlappedCalls): each process hears the broadcast at its sinks one after another in
// the list's order, while the other processes hear it at theirs; a broadcast returns once
// every sink answered. A broadcast sends nothing while the list is empty or held. The list's
// owner is kept alive throughout.
//
// Values: valueType is a VARIANT type (VT_EMPTY: no value); the one value is read from args
// as CDispatchArgs reads it (a text, VT_BSTR, as a UTF-8 LPCTSTR; VT_I2, VT_BOOL as an int;
// an interface without a reference for the callee). Parameter type strings are VTS_ strings
// (null for none). Building the arguments may throw as CDispatchArgs does (out of memory, an
// unknown type).
//
// The servers' main (UI) thread only.
#pragma once

#include "shared/automation/AdvisedSinks.h"

#include <cstdarg>

namespace corvane {

// (entry id, values...) under dispid to every entry.
void SendWithIds(CAdvisedSinks& list, DISPID dispid, const BYTE* types, va_list args);
// The same, but an entry whose sink's process is gone (its call answers that the object is
// not connected, or was disconnected) leaves the list.
void SendWithIdsDroppingGone(CAdvisedSinks& list, DISPID dispid, const BYTE* types, va_list args);
// (entry id, kPropertyChanged, value) under dispid to every entry.
void SendChange(CAdvisedSinks& list, DISPID dispid, VARTYPE valueType, va_list args);
// Exactly the given arguments, without an id, under dispid to every entry.
void SendSame(CAdvisedSinks& list, DISPID dispid, const BYTE* types, va_list args);
// (id, values...) under dispid to sink alone, whether or not the list is held; nothing for a
// null sink. Nothing is remembered.
void SendToSink(CAdvisedSinks& list, LPDISPATCH sink, LONG id, DISPID dispid, const BYTE* types, va_list args);
// The last property change: the entries leave the list, then each hears (its id,
// kPropertyChanged, value) under dispid, whether or not the list is held; no DISPID is
// skipped or remembered.
void SendLastChange(CAdvisedSinks& list, DISPID dispid, VARTYPE valueType, va_list args);

// Whether SendRequestedChange tells a requester that does not answer for its identity.
enum class RequesterWithoutIdentity { NotTold, Told };

// A change or completion that requester (with requesterId) asked for: first to the requester
// (not null; held list or not), with (requesterId, status[, value]), a change or re-send that
// carries a value as status 0; its answer is not examined. Then, when the list is neither
// empty nor held, a value is given and status is 0 or kPropertyChanged, every entry hears
// (its id, kPropertyChanged, value), but the requester's own entry (same identity, same id),
// which is skipped once.
void SendRequestedChange(CAdvisedSinks& list, LPDISPATCH requester, LONG requesterId, DISPID dispid, VARTYPE valueType,
                         HRESULT status, RequesterWithoutIdentity withoutIdentity, va_list args);

// Runs body, then ends args, whichever way body leaves: the frame of a variadic firing call.
template <class Body>
void WithArgs(va_list& args, Body&& body)
{
    try {
        body();
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

}  // namespace corvane
