// CPendingReply: one requester of a camera query that the switcher took and has not answered
// yet, waiting in the camera's queue for that query. It holds one reference on the
// requester's sink, given back when it is destroyed. Main thread only.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/ole/Unknown.h"

namespace corvane::corvhw {

class CPendingReply {
public:
    CPendingReply(LPDISPATCH sink, LONG id) : m_sink(sink), m_nId(id) {}

    LPDISPATCH GetSink() const { return m_sink; }
    LONG GetId() const { return m_nId; }

private:
    CComPtr<IDispatch> m_sink;
    LONG m_nId;
};

}  // namespace corvane::corvhw
