/*
 * Moves a hardware table's records between the configuration and the switcher, leaving codes,
 * entry numbers and record layout to ITableTransferLayout. The position picks each request: below
 * 0 and from the count on lie the opening and closing steps, between them the entries. A numbered
 * table packs as many entries into a message as surely fit, while a single-record table uses
 * position 0 alone. Upload replies are kept in OnReply, decoded through Process and ReceiveData,
 * and written back when the final status is S_OK.
 */
#include "corvhw/core/transfers/TableTransferOperations.h"

#include "corvhw/core/objects/DigestRequest.h"
#include "corvhw/link/wire/BigEndian.h"
#include "shared/SwallowedException.h"

#include <algorithm>
#include <cstring>

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CUploadRequest)

namespace {

// Code, token and table code before an upload request's entry numbers.
constexpr std::size_t kUploadHeaderSize = 1 + CUploadRequest::kTokenSize + 1;
// Kept free in an upload request's room for the reply's kUploadEnd.
constexpr std::size_t kUploadEndSize = 1;

}  // namespace

CTableTransferOperation::CTableTransferOperation(ITransferTable& table, ITableTransferLayout& layout,
                                                 IDispatch* configurationTable, IDispatch* sink, LONG id)
    : CTransferOperation(table, configurationTable, layout.GetTransferObjectCode(), sink, id), m_layout(layout)
{
}

// Records are indexed from 0 and entries numbered from 1, so entry n is record n - 1 throughout.
// Attach takes over the reference that CreateRecordArchive hands out.
HRESULT CTableTransferOperation::Prepare()
{
    m_records.Attach(m_layout.CreateRecordArchive());
    return m_records->ReadFrom(GetConfigurationTable(), GetTransferObjectCode(), GetTable().GetCount());
}

// Called only for positions outside the entries, so the sign alone tells begin from end. A table
// without brackets still gets a request, emptied by Reset, rather than null.
std::unique_ptr<CTransferRequest> CTableTransferOperation::CreateBracketRequest()
{
    const LONG position = GetNextIndex();
    auto request = std::make_unique<CTransferRequest>(*this, position);
    const BYTE group = m_layout.GetBracketGroup();
    if (group == ITableTransferLayout::kNoBracket) {
        request->Reset();
        return request;
    }
    const BYTE message[] = {kBracketCode, position < 0 ? kBracketBegin : kBracketEnd, group};
    std::size_t cursor = 0;
    request->PutRecord(cursor, message, static_cast<std::uint32_t>(position < 0 ? 0 : position + 1), std::nullopt);
    return request;
}

std::unique_ptr<CTransferRequest> CTableDownloadOperation::CreateNextRequest()
{
    const LONG position = GetNextIndex();
    // With a count of 0, position 0 is already the closing step.
    if (position < 0 || position >= GetTable().GetCount())
        return CreateBracketRequest();
    return CreateBlockRequest(position);
}

std::unique_ptr<CTransferRequest> CTableDownloadOperation::CreateBlockRequest(LONG position)
{
    auto request = std::make_unique<CTransferRequest>(*this, position);
    if (!IsNumbered() && position != 0) {
        request->Reset();
        return request;
    }
    BYTE* payload = request->GetPayload();
    payload[0] = kDownloadCode;
    payload[1] = GetLayout().GetTableCode();
    std::size_t cursor = kBlockHeaderSize;
    if (!IsNumbered()) {
        // Sized to the room left behind the block header, which bounds what the record may take.
        std::vector<std::uint8_t> record(request->GetSize() - cursor);
        CRecordWriter out(record);
        GetLayout().EncodeRecord(GetRecords().GetRecord(0), 1, out);
        request->PutRecord(cursor, std::span(record).first(out.GetLength()), 1, std::nullopt);
        return request;
    }
    // The returned last entry, numbered from 1, is also the index just past it: from position 4 a
    // result of 9 means entries 5 to 9, records 4 to 8.
    const LONG last = request->PutNumberRange(GetLayout().GetNumberFormat().GetWidth(), cursor,
                                              GetLayout().GetLargestRecordSize(), 0);
    CRecordWriter out({payload + cursor, request->GetSize() - cursor});
    for (LONG index = position; index < last; ++index)
        GetLayout().EncodeRecord(GetRecords().GetRecord(static_cast<std::size_t>(index)), index + 1, out);
    // The range was chosen by the largest record size; the real length is known only once the
    // records are encoded.
    request->SetLength(static_cast<DWORD>(cursor + out.GetLength()));
    return request;
}

std::unique_ptr<CTransferRequest> CTableUploadOperation::CreateNextRequest()
{
    const LONG position = GetNextIndex();
    const LONG count = GetTable().GetCount();
    // An upload sends no brackets, so its opening and closing steps are empty requests.
    if (position < 0 || position >= count || (!IsNumbered() && position != 0)) {
        auto empty = std::make_unique<CTransferRequest>(*this, position);
        empty->Reset();
        return empty;
    }
    return CreateUploadRequest(position);
}

std::unique_ptr<CTransferRequest> CTableUploadOperation::CreateUploadRequest(LONG position)
{
    auto request = std::make_unique<CUploadRequest>(*this, position);
    std::uint8_t header[kUploadHeaderSize];
    header[0] = CUploadRequest::kUploadCode;
    StoreBigEndian(std::span(header).subspan(1, CUploadRequest::kTokenSize), request->GetToken());
    header[kUploadHeaderSize - 1] = GetLayout().GetTableCode();
    std::size_t cursor = 0;
    if (!IsNumbered()) {
        request->PutRecord(cursor, header, 1, std::nullopt);
        return request;
    }
    std::memcpy(request->GetPayload(), header, sizeof header);
    cursor = sizeof header;
    // The entries are limited by the size of the reply, not of this request, which carries only
    // their numbers. The range's end is read later through GetLastEntry.
    request->PutNumberRange(GetLayout().GetNumberFormat().GetWidth(), cursor, GetLayout().GetLargestRecordSize(),
                            kUploadEndSize);
    return request;
}

void CTableUploadOperation::Report(HRESULT status)
{
    // Done before the base reports, so that a failed write replaces the success.
    if (status == S_OK)
        status = GetRecords().WriteBack();
    CTransferOperation::Report(status);
}

// The request's position and last entry give the records to fill: 4 and 9 stand for entries 5 to
// 9. An empty range, or one beyond the table, is refused before any record is touched.
HRESULT CTableUploadOperation::ReceiveData(const CUploadRequest& request, std::span<const std::uint8_t> data)
{
    const LONG first = request.GetPosition();
    const LONG next = request.GetLastEntry();
    if (IsFinished() || first < 0 || first >= next || next > GetTable().GetCount())
        return E_FAIL;
    try {
        // One reader serves all entries, each record starting where the one before ended.
        CRecordReader in(data);
        for (LONG index = first; index < next; ++index)
            GetLayout().DecodeRecord(GetRecords().GetRecord(static_cast<std::size_t>(index)), index + 1, in);
        const auto rest = in.GetRest();
        // Decoding fills in fields that are cut short without complaint, so this check is what
        // exposes a short reply: its end byte is then missing. Surplus bytes fail it too.
        return rest.size() == kUploadEndSize && rest[0] == kUploadEnd ? S_OK : kIllegalData;
    } catch (HRESULT code) {
        // A thrown success code must not pass for a decoded reply.
        return FAILED(code) ? code : E_FAIL;
    } catch (...) {
        SwallowCurrentException(LogCategory::Link, "table upload: decoding a reply");
        return E_FAIL;
    }
}

CUploadRequest::CUploadRequest(CTableUploadOperation& operation, LONG position)
    : CTransferRequest(operation, position), m_upload(operation), m_nToken(CDigestRequest::NextReplyToken())
{
}

void CUploadRequest::OnReply(CLinkChannel* link, std::span<const std::uint8_t> payload)
{
    if (payload.empty() || payload[0] != kUploadCode) {
        CTransferRequest::OnReply(link, payload);
        return;
    }
    const auto token = payload.subspan(1, std::min(kTokenSize, payload.size() - 1));
    // A token that is cut short or belongs to another request fails the step, and its data is not
    // kept.
    if (token.size() == kTokenSize && LoadBigEndian(token) == m_nToken) {
        m_data.emplace(payload.begin() + 1 + kTokenSize, payload.end());
        SetStatus(S_OK);
    } else {
        SetStatus(E_FAIL);
    }
    GetOwner().PostStatus(this);
}

// A step that succeeded without upload data has filled no records, so it is turned into a failure
// before the base acts on the status; an earlier failure keeps its code.
void CUploadRequest::Process()
{
    if (m_data)
        SetStatus(m_upload.ReceiveData(*this, *m_data));
    else if (SUCCEEDED(GetStatus()))
        SetStatus(E_FAIL);
    CTransferRequest::Process();
}

}  // namespace corvane::corvhw
