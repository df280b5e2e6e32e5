/*
 * Moves a script as a row of single bytes: out of its record to the controllers, back into the
 * record, or straight from one controller to the other. The length held by the site steers all
 * three operations: Prepare gives it a starting value, the text or the length reply replaces it,
 * and CreateNextRequest compares the next position with it to choose between a range and the
 * closing step. In an upload and a mirror copy the length reply has to be taken before any range
 * reply, because ranges are checked against that length. The mirror copy also holds back its first
 * request until the digest check has answered.
 */
#include "corvhw/core/transfers/QSLScriptTransfers.h"

#include "corvhw/core/records/ScriptWire.h"
#include "corvhw/core/records/TableRecords.h"
#include "corvhw/link/wire/BigEndian.h"
#include "shared/SwallowedException.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

// Both numbers all ones: the script's length instead of a range.
constexpr BYTE kLengthQuery[] = {0xFF, 0xFF, 0xFF, 0xFF};

// The request for the script's length, at the position before the first offset.
std::unique_ptr<CTransferRequest> CreateLengthRequest(CTableUploadOperation& operation, BYTE code)
{
    // The negative position is what later tells the two kinds of reply apart: ReceiveData takes a
    // reply to a request below 0 for the length, and one from 0 on for a range.
    auto request = std::make_unique<CUploadRequest>(operation, CTransferOperation::kNotStarted);
    std::uint8_t message[1 + CUploadRequest::kTokenSize + 1 + sizeof kLengthQuery];
    message[0] = CUploadRequest::kUploadCode;
    StoreBigEndian(std::span(message).subspan(1, CUploadRequest::kTokenSize), request->GetToken());
    message[1 + CUploadRequest::kTokenSize] = code;
    // The upload code and the table code take one byte each around the token, so the four 0xFF
    // start at 2 + kTokenSize and end exactly with the array.
    std::copy(std::begin(kLengthQuery), std::end(kLengthQuery), message + 2 + CUploadRequest::kTokenSize);
    std::size_t cursor = 0;
    request->PutRecord(cursor, message, 0, std::nullopt);
    return request;
}

// The length reply sized script: the transfer's length becomes its text's.
HRESULT TakeLength(std::span<const std::uint8_t> reply, CQSLScriptTransferLayout& layout, CScriptRecord& script,
                   CScriptTransferSite& site)
{
    const HRESULT status = CScriptWire::DecodeLength(reply, layout.GetLengthLimit(), script);
    // A refused reply leaves the site's length as it was. The cast loses nothing, since an
    // accepted length is within the layout's limit, at most 0x10000.
    if (SUCCEEDED(status))
        site.SetLength(static_cast<LONG>(script.text.size()));
    return status;
}

// A range reply for request within the transfer's count, which no finished operation takes.
bool IsExpected(const CTableUploadOperation& operation, const CUploadRequest& request, LONG count)
{
    // The last entry is one-based and so equals the offset after the range: first 4 and next 8
    // cover offsets 4 to 7. With a count of 10 that range passes, while a next of 11 or an empty
    // range is refused.
    const LONG first = request.GetPosition();
    const LONG next = request.GetLastEntry();
    return !operation.IsFinished() && first >= 0 && first < next && next <= count;
}

}  // namespace

template <class Base>
CQSLScriptDownload<Base>::CQSLScriptDownload(CScriptTransferSite& site, CQSLScriptTransferLayout& layout,
                                             IDispatch* configurationTable, IDispatch* sink, LONG id)
    : Base(site, layout, configurationTable, sink, id), m_site(site), m_layout(layout)
{
}

template <class Base>
HRESULT CQSLScriptDownload<Base>::Prepare()
{
    // The site is shared by the member's operations, so a length left by an earlier one must be
    // gone before the base class reads the record.
    m_site.SetLength(1);
    HRESULT status = Base::Prepare();
    if (FAILED(status))
        return status;
    LONG length = 0;
    status = CScriptWire::GetDownloadLength(CQSLScriptTransferLayout::Script(this->GetRecords()),
                                            m_layout.GetLengthLimit(), length);
    if (SUCCEEDED(status))
        m_site.SetLength(length);
    return status;
}

template <class Base>
std::unique_ptr<CTransferRequest> CQSLScriptDownload<Base>::CreateNextRequest()
{
    // Positions outside 0 to count - 1 are the brackets. With a length of 0, position 0 already
    // gets the closing bracket and no block is made between the two.
    const LONG position = this->GetNextIndex();
    if (position < 0 || position >= m_site.GetCount())
        return this->CreateBracketRequest();
    auto request = std::make_unique<CTransferRequest>(*this, position);
    BYTE* payload = request->GetPayload();
    payload[0] = CTableTransferOperation::kDownloadCode;
    payload[1] = m_layout.GetTableCode();
    std::size_t cursor = CTableTransferOperation::kBlockHeaderSize;
    // Has to come before the bytes, which start where it leaves the cursor. The returned number
    // bounds the loop below: position 100 and last 150 send offsets 100 to 149, encoded as entries
    // 101 to 150.
    const LONG last = request->PutNumberRange(m_layout.GetNumberFormat().GetWidth(), cursor,
                                              m_layout.GetLargestRecordSize(), 0);
    CRecordWriter out({payload + cursor, request->GetSize() - cursor});
    CScriptRecord& script = CQSLScriptTransferLayout::Script(this->GetRecords());
    for (LONG index = position; index < last; ++index)
        m_layout.EncodeRecord(script, index + 1, out);
    request->SetLength(static_cast<DWORD>(cursor + out.GetLength()));
    return request;
}

// The member definitions are in this source file only, and the header declares these two
// instantiations extern. Another Base needs its own line here, or its users will not link.
template class CQSLScriptDownload<CTableDownloadOperation>;
template class CQSLScriptDownload<CMirroredDownloadOperation>;

CQSLScriptUpload::CQSLScriptUpload(CScriptTransferSite& site, CQSLScriptTransferLayout& layout,
                                   IDispatch* configurationTable, IDispatch* sink, LONG id)
    : CTableUploadOperation(site, layout, configurationTable, sink, id), m_site(site), m_layout(layout)
{
}

HRESULT CQSLScriptUpload::Prepare()
{
    m_site.SetLength(1);
    return CTableUploadOperation::Prepare();
}

std::unique_ptr<CTransferRequest> CQSLScriptUpload::CreateNextRequest()
{
    const LONG position = GetNextIndex();
    if (position < 0)
        return CreateLengthRequest(*this, m_layout.GetTableCode());
    // Past the last byte the step gets a request that was only reset, with no record put into it.
    // For a script of length 0 this follows the length reply directly.
    if (position < m_site.GetCount())
        return CreateUploadRequest(position);
    auto empty = std::make_unique<CTransferRequest>(*this, position);
    empty->Reset();
    return empty;
}

HRESULT CQSLScriptUpload::ReceiveData(const CUploadRequest& request, std::span<const std::uint8_t> data)
{
    CScriptRecord& script = CQSLScriptTransferLayout::Script(GetRecords());
    // A length reply that comes after the end must not touch the site's length, which may by then
    // serve the member's next operation.
    if (request.GetPosition() < 0)
        return IsFinished() ? E_FAIL : TakeLength(data, m_layout, script, m_site);
    // DecodeRecord needs a text that reaches the entry. TakeLength gave text and count the same
    // size, so a range within the count also lies within the text.
    if (!IsExpected(*this, request, m_site.GetCount()))
        return E_FAIL;
    CRecordReader in(data);
    for (LONG index = request.GetPosition(); index < request.GetLastEntry(); ++index)
        m_layout.DecodeRecord(script, index + 1, in);
    // For a range of three bytes, a reply of four ending in 0x00 passes; a fifth byte leaves two
    // over and fails. The bytes before are already decoded into the record when this refuses the
    // reply.
    const auto rest = in.GetRest();
    return rest.size() == 1 && rest[0] == kUploadEnd ? S_OK : kIllegalData;
}

CQSLScriptMirrorCopy::CQSLScriptMirrorCopy(CScriptTransferSite& site, CQSLScriptTransferLayout& layout,
                                           IDispatch* primaryDiagnostics, IDispatch* backUpDiagnostics)
    : CTableUploadOperation(site, layout, nullptr, nullptr, 0), m_site(site), m_layout(layout),
      m_primaryDiagnostics(primaryDiagnostics), m_backUpDiagnostics(backUpDiagnostics),
      m_pCheck(new CQSLScriptDigestCheck(*this))
{
}

CQSLScriptMirrorCopy::~CQSLScriptMirrorCopy()
{
    // Others may still hold the check after this release, so it must first forget the copy that is
    // being destroyed.
    m_pCheck->Detach();
    m_pCheck->InternalRelease();
}

HRESULT CQSLScriptMirrorCopy::Prepare()
{
    // With a count of 0 IsExpected refuses every range until the length reply has set the real
    // one. The base class is left out, as no record has to be read.
    m_site.SetLength(0);
    return S_OK;
}

std::unique_ptr<CTransferRequest> CQSLScriptMirrorCopy::CreateNextRequest()
{
    const LONG position = GetNextIndex();
    // Counted anew for each step. The length request is paired with the bracket begin and a range
    // request with its relayed block, so both take two completions; the bracket end goes alone and
    // takes one.
    m_nCompletions = 0;
    m_nExpected = 2;
    if (position < 0)
        return CreateLengthRequest(*this, m_layout.GetTableCode());
    if (position < m_site.GetCount())
        return CreateUploadRequest(position);
    m_nExpected = 1;
    std::unique_ptr<CTransferRequest> bracket = CreateBracketRequest();
    bracket->SetForOtherController(TRUE);
    return bracket;
}

void CQSLScriptMirrorCopy::SendRequest(std::unique_ptr<CTransferRequest> request)
{
    if (request->GetPosition() >= 0) {
        CTransferOperation::SendRequest(std::move(request));
        return;
    }
    // Stored before the check starts, because OnDigestsCompared may be called from within the
    // request below and looks for the step here.
    m_heldStep = std::move(request);
    // The check may end the copy, and the operation with it, before it returns.
    CComPtr<CTransferOperation> self(this);
    m_pCheck->RequestDigests(m_primaryDiagnostics, m_backUpDiagnostics, kDigestCode);
}

void CQSLScriptMirrorCopy::OnDigestsCompared(HRESULT result)
{
    // Dropped, the step ends the copy before anything went out (and may end the operation).
    std::unique_ptr<CTransferRequest> step = std::move(m_heldStep);
    // A result that finds no held step does nothing, so a second one cannot start the copy again.
    if (!step || result != S_OK)
        return;
    CComPtr<CTransferOperation> self(this);
    std::unique_ptr<CTransferRequest> begin = CreateBracketRequest();
    begin->SetForOtherController(TRUE);
    CTransferOperation::SendRequest(std::move(begin));
    // A bracket begin that failed at once ended the copy with its bracket end.
    if (!IsFinished())
        CTransferOperation::SendRequest(std::move(step));
}

void CQSLScriptMirrorCopy::OnStep(LONG position, HRESULT status)
{
    if (IsFinished())
        return;
    // In a range step the first success only raises the count to 1; the second reaches 2 and lets
    // the base class move on, whichever request finished first. A failure is passed on at once,
    // and once it has ended the copy, the other completion is dropped above.
    if (FAILED(status) || ++m_nCompletions >= m_nExpected)
        CTableUploadOperation::OnStep(position, status);
}

HRESULT CQSLScriptMirrorCopy::ReceiveData(const CUploadRequest& request, std::span<const std::uint8_t> data)
{
    if (request.GetPosition() < 0) {
        // The copy keeps no text. This record only gives TakeLength something to size, and what
        // remains is the length on the site.
        CScriptRecord length;
        return IsFinished() ? E_FAIL : TakeLength(data, m_layout, length, m_site);
    }
    if (!IsExpected(*this, request, m_site.GetCount()) || data.empty() || data.back() != kUploadEnd)
        return E_FAIL;
    std::unique_ptr<CTransferRequest> block;
    try {
        // The block takes the position of the request it answers, so that its completion counts
        // towards the same step.
        block = std::make_unique<CTransferRequest>(*this, request.GetPosition());
        block->GetPayload()[0] = kDownloadCode;
        block->GetPayload()[1] = m_layout.GetTableCode();
        std::size_t cursor = kBlockHeaderSize;
        block->PutRecord(cursor, data.first(data.size() - 1), static_cast<std::uint32_t>(request.GetLastEntry()),
                         m_layout.GetNumberFormat().GetWidth());
        block->SetForOtherController(TRUE);
    } catch (...) {
        // A block that cannot be had (a reply longer than a step) ends the copy.
        SwallowCurrentException(LogCategory::Link, "script mirror copy: relaying a reply");
        return E_FAIL;
    }
    CTransferOperation::SendRequest(std::move(block));
    return S_OK;
}

}  // namespace corvane::corvhw
