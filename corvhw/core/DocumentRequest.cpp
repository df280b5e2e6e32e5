/*
 * Builds a request from a code byte and a body, and reports its end through the document's
 * NotifySink with a VARIANT that stays empty unless a text is answered.
 */
#include "corvhw/core/DocumentRequest.h"

#include "platform/ole/Bstr.h"

#include <algorithm>

IMPLEMENT_BLOCK_POOL(CDocumentRequest)

CDocumentRequest::CDocumentRequest(IDispatch* sink, LONG id, IRequestOwner& owner, IGoOnLineDocument& reporter,
                                   DISPID dispid, Answer answer, BYTE code, std::span<const std::uint8_t> body)
    : CRequestNode(sink, id, owner, static_cast<DWORD>(1 + body.size())), m_reporter(reporter), m_dispid(dispid),
      m_answer(answer)
{
    // A body of 4 bytes makes a payload of 5: the code at offset 0, the body from offset 1.
    GetPayload()[0] = code;
    std::copy(body.begin(), body.end(), GetPayload() + 1);
    SetLength(GetSize());
}

void CDocumentRequest::Process()
{
    if (m_answer == Answer::Nothing)
        return;
    VARIANT value;
    VariantInit(&value);
    if (m_answer == Answer::StatusAndText) {
        value.vt = VT_BSTR;
        // value owns this string, so both the normal and the throwing path clear it.
        value.bstrVal = SysAllocString(u"");
    }
    try {
        m_reporter.NotifySink(GetSink(), GetId(), m_dispid, GetStatus(), value);
    } catch (...) {
        VariantClear(&value);
        throw;
    }
    VariantClear(&value);
}
