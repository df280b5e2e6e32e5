// The ways a notification leaves a hardware object: to the sink of the client that asked for
// an operation, and to every other sink advised on the object (its CSinkList), through the
// engine both servers share (shared/automation/SinkFanOut.h). By the event-sink convention a
// sink is invoked, as a method, under the DISPID of the property or operation itself, with
// (its id, status[, value]) for property changes and (its id, values...) for other
// notifications. Status kPropertyChanged goes to sinks that did not ask, kPropertyResent marks
// an answer meant for the requester alone, 0 a completed request, an error HRESULT a failed
// one.
//
// A broadcast walks a snapshot of the list (sinks may advise or unadvise while they are
// called), skips an entry that is known to lack the DISPID and remembers the DISPID for the
// entry when its sink answers DISP_E_MEMBERNOTFOUND; any other failure of a sink (it threw,
// its process is gone) only ends that one call. Calls to sinks of other processes overlap,
// each process hearing its own in the list's order. The list's owner is kept alive throughout.
//
// Values: valueType is a VARIANT type (VT_EMPTY: no value); the one value follows as a
// variadic argument as CDispatchArgs reads it (a text, VT_BSTR, as a UTF-8 LPCTSTR; an
// interface without a reference for the callee). Parameter type strings are VTS_ strings.
// Building the arguments may throw as CDispatchArgs does (out of memory, an unknown type).
//
// Main thread only.
#pragma once

#include "corvhw/core/objects/SinkList.h"

namespace corvane::corvhw {

// (entry id, kPropertyChanged, value) under dispid to every entry; nothing while the list is
// empty or held.
void FirePropertyChange(CSinkList& list, DISPID dispid, UINT valueType, ...);

// (entry id, values...) under dispid to every entry, without a status; nothing while the
// list is empty or held.
void FirePropertyChangeV(CSinkList& list, DISPID dispid, const BYTE* types, ...);

// A change or completion that requester (with requesterId) asked for. The requester (when
// given, held or not) hears (requesterId, status[, value]), a change or re-send that carries
// a value as status 0. Then, when the list is neither empty nor held, a value is given and
// status is 0 or kPropertyChanged, every other entry hears (its id, kPropertyChanged,
// value); the requester's own entry (same identity, same id) is skipped once.
void NotifyPropertyChange(CSinkList& list, LPDISPATCH requester, LONG requesterId, DISPID dispid, VARTYPE valueType,
                          HRESULT status, ...);

// The same, but an entry whose sink's process is gone (its call answers that the object is
// not connected, or was disconnected) leaves the list: a subscription that no unadvise will
// ever end.
void FirePropertyChangeVDroppingGone(CSinkList& list, DISPID dispid, const BYTE* types, ...);

// (id, values...) under dispid to sink alone, whether or not the list is held; nothing for a
// null sink. Nothing is remembered.
void NotifySink(CSinkList& list, LPDISPATCH sink, LONG id, DISPID dispid, const BYTE* types, ...);

// The last property change: the entries leave the list, then each hears (its id,
// kPropertyChanged, value) under dispid; no DISPID is skipped or remembered.
void FinalNotifyAll(CSinkList& list, DISPID dispid, UINT valueType, ...);

}  // namespace corvane::corvhw
