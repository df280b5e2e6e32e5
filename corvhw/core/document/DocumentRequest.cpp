/*
 * Packs a code and its body into one message and, on completion, makes at most one NotifySink
 * call, shaped by the Answer chosen at construction.
 */
#include "corvhw/core/document/DocumentRequest.h"

#include <algorithm>

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CDocumentRequest)

CDocumentRequest::CDocumentRequest(IDispatch* sink, LONG id, IRequestOwner& owner, IGoOnLineDocument& reporter,
                                   DISPID dispid, Answer answer, BYTE code, std::span<const std::uint8_t> body,
                                   const VARIANT& value)
    : CRequestNode(sink, id, owner, static_cast<DWORD>(1 + body.size())), m_reporter(reporter), m_dispid(dispid),
      m_answer(answer)
{
    // VariantCopy clears its target first, so m_value must already be a valid VARIANT.
    VariantInit(&m_value);
    if (FAILED(VariantCopy(&m_value, &value)))
        AfxThrowMemoryException();
    // The code takes byte 0 and the body follows, so a body of 8 bytes makes a message of 9.
    GetPayload()[0] = code;
    std::copy(body.begin(), body.end(), GetPayload() + 1);
    SetLength(GetSize());
}

CDocumentRequest::~CDocumentRequest()
{
    VariantClear(&m_value);
}

void CDocumentRequest::Process()
{
    VARIANT none;
    VariantInit(&none);
    switch (m_answer) {
    case Answer::Nothing:
        return;
    case Answer::Status:
        m_reporter.NotifySink(GetSink(), GetId(), m_dispid, GetStatus(), none);
        return;
    case Answer::StatusAndValue:
        m_reporter.NotifySink(GetSink(), GetId(), m_dispid, GetStatus(), m_value);
        return;
    case Answer::FailureAndValue:
        // S_OK goes out as E_FAIL here, while a failure such as E_INVALIDARG passes unchanged.
        m_reporter.NotifySink(GetSink(), GetId(), m_dispid, FAILED(GetStatus()) ? GetStatus() : E_FAIL, m_value);
        return;
    }
}

}  // namespace corvane::corvhw
