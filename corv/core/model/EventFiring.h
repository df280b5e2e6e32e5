// Event firing: tells the sinks advised on an object (its CAdviseList) of changes and
// completions, through the engine both servers share (shared/automation/SinkFanOut.h). By the
// event-sink convention a sink is invoked, as a method, under the DISPID of the property or
// operation itself, with (its id, status, value): status kPropertyChanged for a change
// broadcast to sinks that did not ask, 0 for done, kPropertyResent for a value re-sent on
// request; any other status (progress, an error) goes through unchanged.
//
// A broadcast walks a snapshot of the list (sinks may advise or unadvise while they are called),
// calls each sink (those of other processes overlapping, as SinkFanOut.h says; the others with
// InvokeCatchingExceptions), skips a record that is known to lack the
// DISPID and remembers the DISPID for the record when its sink answers DISP_E_MEMBERNOTFOUND.
// Any other failure of a sink (it threw, its process is gone) is neither reported nor retried:
// the walk goes on with the next record. Broadcasts send nothing when the list is empty. The
// list's owner is kept alive while they run.
//
// Argument types are VTS_ strings as for CDispatchArgs (null for none); the values follow as
// variadic arguments: VT_I2, VT_I4, VT_ERROR, VT_BOOL an int-sized value, a text (VT_BSTR
// value type) a UTF-8 LPCTSTR, an interface pointer without a reference for the callee.
// Building the arguments may throw as CDispatchArgs does (out of memory, an unknown type).
//
// UI thread only.
#pragma once

#include "corv/core/model/AdviseList.h"

#include "platform/mfc/String.h"

namespace corvane::corv {

// Sends (id, arguments...) under dispid to every advised sink, each with its own id.
void FireToAll(CAdviseList& list, DISPID dispid, const BYTE* types, ...);

// Sends (id, kPropertyChanged, value) under dispid to every advised sink; the one value that
// follows has the VARIANT type valueType (a UINT: the last named parameter before the values
// must not be one that is promoted).
void FirePropertyChange(CAdviseList& list, DISPID dispid, UINT valueType, ...);

// Reports a change or completion that requester (with requesterId) asked for: first to the
// requester, with (requesterId, status[, value]), where a change or re-send with a value is
// reported as 0, done; then, when the list is not empty, a value is given (valueType not
// VT_EMPTY) and status is 0 or kPropertyChanged, to every advised sink with (its id,
// kPropertyChanged, value), skipping once the requester's own record (same identity, same
// id). A requester that is null or has no identity is not told. Its answer is not examined.
void FirePropertyChangeTo(CAdviseList& list, LPDISPATCH requester, LONG requesterId, DISPID dispid, VARTYPE valueType,
                          HRESULT status, ...);

// Sends exactly the given arguments, without an id, under dispid to every advised sink.
void FireSameToAll(CAdviseList& list, DISPID dispid, const BYTE* types, ...);

// The changes the rows, tables and the document report: (id, kPropertyChanged, value) under
// the property's DISPID.
void FirePropertyChangeLong(CAdviseList& list, DISPID dispid, LONG value);
void FirePropertyChangeShort(CAdviseList& list, DISPID dispid, SHORT value);
void FirePropertyChangeBool(CAdviseList& list, DISPID dispid, BOOL value);
// text (8-bit, one character per byte: TextBstr.h) travels as a BSTR.
void FirePropertyChangeString(CAdviseList& list, DISPID dispid, LPCTSTR text);
// Under Hardware: the object's twin (null when it has none now).
void FireHardwareChange(CAdviseList& list, LPDISPATCH hardware);
// Under SystemCapacity: the document's capacity object (null without a system).
void FireSystemCapacityChange(CAdviseList& list, LPDISPATCH capacity);
// (id, 0, value) under ConfigureIcon: a client is to open its icon configuration for value.
void FireConfigureIcon(CAdviseList& list, LONG value);
// (id) under NonSpecificPropertyChange: the object changed as a whole.
void FireNonSpecificPropertyChange(CAdviseList& list);

}  // namespace corvane::corv
