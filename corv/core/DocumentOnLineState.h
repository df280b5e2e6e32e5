// CDocumentOnLineState: where a document stands with the switcher: on line, going on line (a
// GoOnLine asked and not yet answered, its sink held until the answer), and batching the
// advises while its objects are bound to their twins. Part of CCorvDoc; the document's going
// on line and off line and its event handler set it. UI thread only.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/ole/Unknown.h"
#include "platform/win32/Types.h"

#include <utility>

namespace corvane::corv {

class CDocumentOnLineState {
public:
    CDocumentOnLineState() = default;
    CDocumentOnLineState(const CDocumentOnLineState&) = delete;
    CDocumentOnLineState& operator=(const CDocumentOnLineState&) = delete;

    BOOL IsOnLine() const { return m_bOnLine; }
    void SetOnLine(BOOL onLine) { m_bOnLine = onLine; }
    BOOL IsGoingOnLine() const { return m_bGoingOnLine; }
    void SetGoingOnLine(BOOL goingOnLine) { m_bGoingOnLine = goingOnLine; }
    BOOL IsBatching() const { return m_bBatching; }
    void SetBatching(BOOL batching) { m_bBatching = batching; }

    // The sink of the last GoOnLine, held until its answer: the answer takes it, a request
    // that fails to go out or the document's end lets go of it.
    void HoldGoOnLineSink(LPDISPATCH sink) { m_pGoOnLineSink = sink; }
    CComPtr<IDispatch> TakeGoOnLineSink() { return std::move(m_pGoOnLineSink); }
    void ReleaseGoOnLineSink() { m_pGoOnLineSink = nullptr; }

private:
    BOOL m_bOnLine = FALSE;
    BOOL m_bGoingOnLine = FALSE;
    BOOL m_bBatching = FALSE;
    CComPtr<IDispatch> m_pGoOnLineSink;
};

}  // namespace corvane::corv
