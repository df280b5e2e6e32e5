/*
 * Turns sequence records into link messages and reads uploaded ones back into them. Both
 * directions start in Prepare, which reads the record set from the configuration. The download
 * then builds all its messages at once and hands them out by position, while the upload decides
 * each request from the place its last reply left it at. For an upload, OnReply keeps the data on
 * the receive thread, and Process passes it to ReceiveData on the main thread, which moves that
 * place on. Progress is therefore reckoned in steps or sequences instead of messages.
 */
#include "corvhw/core/transfers/SequenceTransfers.h"

#include "corvhw/core/objects/DigestRequest.h"
#include "corvhw/link/wire/BigEndian.h"
#include "shared/StatusCodes.h"

#include "platform/win32/Errors.h"

#include <algorithm>

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CSequenceUploadRequest)

namespace {

// A bracket message is three bytes: this code, begin or end, then the group.
constexpr BYTE kBracketCode = 0x01;
constexpr BYTE kBracketBegin = 0x01;
constexpr BYTE kBracketEnd = 0x00;

std::unique_ptr<CArchiveRecord> CreateSequenceRecord()
{
    return std::make_unique<CSequenceRecord>();
}

// The lower bound is excluded and the upper one included, so kPropertyChanged itself passes
// through Report unchanged while kProgressDone is recomputed.
BOOL IsProgress(HRESULT status)
{
    return status > kPropertyChanged && status <= kProgressDone;
}

}  // namespace

// Both table kinds read the same object code; they differ only in how the download opens and
// closes and in the group it names.
CSequenceTransferOperation::CSequenceTransferOperation(ITransferTable& table, const CSequenceWireFormat& format,
                                                       ESequenceTransfer kind, IDispatch* configuration,
                                                       IDispatch* sink, LONG id)
    : SSequenceStepOwnerHolder(table),
      CTransferOperation(owner, configuration,
                         kind == ESequenceTransfer::OneSequence ? kSequenceTransferCode : kTableTransferCode, sink, id),
      m_format(format), m_kind(kind)
{
}

HRESULT CSequenceTransferOperation::Prepare()
{
    m_records.Attach(new CRecordArchive(&CreateSequenceRecord, TRUE));
    const HRESULT status = m_records->ReadFrom(GetConfigurationTable(), GetTransferObjectCode(), 0);
    if (FAILED(status))
        return status;
    // An empty table is no error: the transfer then has no sequence to work on.
    return m_kind == ESequenceTransfer::OneSequence && m_records->GetRecordCount() < 1 ? E_FAIL : S_OK;
}

// The progress value that arrives is dropped and rebuilt from GetProgress, since positions here
// number messages, which mean nothing to the sink.
void CSequenceTransferOperation::Report(HRESULT status)
{
    if (IsProgress(status)) {
        LONG done = 0;
        LONG total = 0;
        GetProgress(done, total);
        status = ProgressStatus(done, total);
    }
    CTransferOperation::Report(status);
}

std::size_t CSequenceTransferOperation::GetSequenceCount() const
{
    const LONG count = m_records->GetRecordCount();
    // One sequence is all this kind works on, even if the object holds more; Prepare has already
    // refused a count below 1.
    if (m_kind == ESequenceTransfer::OneSequence)
        return std::min<std::size_t>(1, static_cast<std::size_t>(count));
    return static_cast<std::size_t>(std::max<LONG>(count, 0));
}

// The cast holds because Prepare gives the archive CreateSequenceRecord as its only record
// factory. Valid after Prepare succeeded, for an index below GetSequenceCount.
CSequenceRecord& CSequenceTransferOperation::GetSequence(std::size_t index) const
{
    return static_cast<CSequenceRecord&>(m_records->GetRecord(index));
}

CSequenceDownloadOperation::CSequenceDownloadOperation(ITransferTable& table, const CSequenceWireFormat& format,
                                                       ESequenceTransfer kind, LONG systemVersion, BOOL mirrored,
                                                       IDispatch* configuration, IDispatch* sink, LONG id)
    : CSequenceTransferOperation(table, format, kind, configuration, sink, id), m_nSystemVersion(systemVersion),
      m_bMirrored(mirrored)
{
}

HRESULT CSequenceDownloadOperation::Prepare()
{
    const HRESULT status = CSequenceTransferOperation::Prepare();
    if (FAILED(status))
        return status;
    const std::size_t count = GetSequenceCount();
    // A single sequence gets no bracket in any version, and goes out even without steps, as header
    // and end alone; a table leaves such sequences out.
    if (GetKind() == ESequenceTransfer::OneSequence) {
        LONG units = 0;
        m_nUnits = static_cast<LONG>(GetSequence(0).steps.size());
        AddSequence(GetSequence(0), units);
    } else {
        const BYTE group = GetKind() == ESequenceTransfer::AllSequences ? kAllGroup : kProgrammedGroup;
        if (m_nSystemVersion >= kBracketVersion) {
            Add({kBracketCode, kBracketBegin, group}, 0);
            // Kept apart from m_messages so that it takes the position equal to the count, after
            // the last ordinary message.
            m_closing = CSequenceWireFormat::Bytes{kBracketCode, kBracketEnd, group};
        } else if (GetKind() == ESequenceTransfer::AllSequences) {
            Add(CSequenceWireFormat::DeleteAllMessage(), 0);
        }
        m_nUnits = static_cast<LONG>(count);
        for (std::size_t index = 0; index < count; ++index) {
            // The sequences before, skipped ones among them, are done.
            LONG units = static_cast<LONG>(index);
            if (!GetSequence(index).steps.empty())
                AddSequence(GetSequence(index), units);
        }
    }
    // Positions start at -1, so the first message lies before the counted ones. With 4 messages
    // the count is 3: positions -1 to 2 carry messages 0 to 3, and position 3 is the closing
    // message, if there is one.
    owner.SetCount(static_cast<LONG>(m_messages.size()) - 1);
    return S_OK;
}

// Steps are numbered from 1 and split by the line settings in force during Prepare. For one
// sequence of 5 steps cut after step 3, the messages header, 1..3, 4..5 and end record the units
// 0, 3, 5, 5. In a table all messages of the sequence at index 2 record 2, except its end, which
// records 3.
void CSequenceDownloadOperation::AddSequence(const CSequenceRecord& record, LONG& units)
{
    const CSequenceWireFormat& format = GetFormat();
    const BOOL table = GetKind() != ESequenceTransfer::OneSequence;
    Add(format.HeaderMessage(record), units);
    const std::size_t count = record.steps.size();
    const std::size_t size = CTransferRequest::StepSize(GetTable().GetLineSettings());
    // Ends only because LastStepOfMessage returns at least first; a format change must keep that.
    for (std::size_t first = 1; first <= count;) {
        const std::size_t last = format.LastStepOfMessage(first, count, size);
        if (!table)
            units = static_cast<LONG>(last);
        Add(format.StepsMessage(record, first, last), units);
        first = last + 1;
    }
    if (table)
        ++units;
    Add(format.EndMessage(record.number.number), units);
}

// Both vectors grow together: GetProgress looks up a message's units by the message's index.
void CSequenceDownloadOperation::Add(CSequenceWireFormat::Bytes message, LONG units)
{
    m_messages.push_back(std::move(message));
    m_progress.push_back(units);
}

// Null tells that nothing is left: past the closing message, or right after the last message when
// there is none.
std::unique_ptr<CTransferRequest> CSequenceDownloadOperation::CreateNextRequest()
{
    const LONG position = GetNextIndex();
    const std::size_t index = static_cast<std::size_t>(position + 1);
    const CSequenceWireFormat::Bytes* message = nullptr;
    if (index < m_messages.size())
        message = &m_messages[index];
    else if (index == m_messages.size() && m_closing)
        message = &*m_closing;
    if (message == nullptr)
        return nullptr;
    auto request = std::make_unique<CTransferRequest>(*this, position);
    std::size_t cursor = 0;
    request->PutRecord(cursor, *message, static_cast<std::uint32_t>(index), std::nullopt);
    return request;
}

// Position next carries message next + 1, so the entry at next belongs to the message before it.
// With units 0, 3, 5, 5, next = 1 reports 3 of 5. Past the entries the total is reported, which
// also covers empty sequences at the table's end.
void CSequenceDownloadOperation::GetProgress(LONG& done, LONG& total) const
{
    const LONG next = GetNextIndex();
    total = m_nUnits;
    done = next < 0                                      ? 0
           : next < static_cast<LONG>(m_progress.size()) ? m_progress[static_cast<std::size_t>(next)]
                                                         : total;
}

void CSequenceDownloadOperation::SendRequest(std::unique_ptr<CTransferRequest> request)
{
    if (!m_bMirrored) {
        CTransferOperation::SendRequest(std::move(request));
        return;
    }
    std::unique_ptr<CTransferRequest> copy = request->CloneForOtherController();
    // Reset before the copy goes out, because its outcome may arrive while it is still being sent.
    m_nReplies = 0;
    // A message sent when the operation is already finished must still reach both controllers, so
    // only a change to finished during the copy's sending holds the second one back.
    const BOOL finishedBefore = IsFinished();
    CTransferOperation::SendRequest(std::move(copy));
    // A copy that failed at once ended the download and sent its closing message: this
    // message would only follow it.
    if (IsFinished() && !finishedBefore)
        return;
    CTransferOperation::SendRequest(std::move(request));
}

// Of two successes the first is only noted and the second moves the operation on, with the higher
// of both positions. A failure goes through without waiting for its partner, whose later success
// is then ignored once the operation is finished.
void CSequenceDownloadOperation::OnStep(LONG position, HRESULT status)
{
    if (!m_bMirrored || FAILED(status)) {
        CTransferOperation::OnStep(position, status);
        return;
    }
    if (IsFinished())
        return;
    if (++m_nReplies < 2) {
        m_nFirstPosition = position;
        return;
    }
    m_nReplies = 0;
    CTransferOperation::OnStep(std::max(m_nFirstPosition, position), status);
}

HRESULT CSequenceUploadOperation::Prepare()
{
    const HRESULT status = CSequenceTransferOperation::Prepare();
    // Requests are made while the replies come: the count bounds nothing.
    owner.SetCount(kFinished - 1);
    return status;
}

// Works from m_nSequence and m_nNextStep, which ReceiveData moves on, so the previous reply must
// have been read first. With 5 steps and replies of up to 3, it asks for the header, 1..3 and
// 4..5; next step 6 is then past the count and the following sequence's header is due. A header
// reply with no steps leads there directly, as step 1 is already past 0.
std::unique_ptr<CTransferRequest> CSequenceUploadOperation::CreateNextRequest()
{
    const LONG position = GetNextIndex();
    if (position >= owner.GetCount())
        return nullptr;
    const CSequenceWireFormat& format = GetFormat();
    while (m_nSequence < GetSequenceCount()) {
        const CSequenceRecord& record = GetSequence(m_nSequence);
        const std::size_t count = record.steps.size();
        if (m_nNextStep == 0 || m_nNextStep <= count) {
            std::size_t last = 0;
            if (m_nNextStep != 0)
                last = format.LastStepOfReply(m_nNextStep, count,
                                              CTransferRequest::StepSize(GetTable().GetLineSettings()));
            auto request = std::make_unique<CSequenceUploadRequest>(*this, *this, m_nSequence, m_nNextStep, last);
            // The request names the sequence by its own number, not by its index in the record
            // set.
            const CSequenceWireFormat::Bytes message =
                m_nNextStep == 0 ? format.HeaderRequest(request->GetToken(), record.number.number)
                                 : format.StepsRequest(request->GetToken(), record.number.number, m_nNextStep, last);
            std::size_t cursor = 0;
            request->PutRecord(cursor, message, static_cast<std::uint32_t>(position + 1), std::nullopt);
            return request;
        }
        ++m_nSequence;
        m_nNextStep = 0;
    }
    return nullptr;
}

// Writing back comes before the base reports, so that a failed write reaches the sink instead of
// success. After a failed transfer nothing is written back.
void CSequenceUploadOperation::Report(HRESULT status)
{
    if (status == S_OK)
        status = GetRecords().WriteBack();
    CSequenceTransferOperation::Report(status);
}

// The place moves only on S_OK. Sequence and first step must both match it, so a reply that was
// already read cannot be applied twice.
HRESULT CSequenceUploadOperation::ReceiveData(const CSequenceUploadRequest& request, std::span<const std::uint8_t> data)
{
    if (IsFinished() || request.GetSequence() != m_nSequence || request.GetFirstStep() != m_nNextStep ||
        m_nSequence >= GetSequenceCount())
        return E_FAIL;
    CSequenceRecord& record = GetSequence(m_nSequence);
    if (m_nNextStep == 0) {
        const HRESULT status = GetFormat().ReadHeaderReply(data, record);
        if (status == S_OK)
            m_nNextStep = 1;
        return status;
    }
    const HRESULT status = GetFormat().ReadStepsReply(data, record, request.GetFirstStep(), request.GetLastStep());
    if (status == S_OK)
        m_nNextStep = request.GetLastStep() + 1;
    return status;
}

// The next step is the one still to come, so next step 4 means 3 done.
void CSequenceUploadOperation::GetProgress(LONG& done, LONG& total) const
{
    if (GetKind() != ESequenceTransfer::OneSequence) {
        done = static_cast<LONG>(m_nSequence);
        total = static_cast<LONG>(GetSequenceCount());
        return;
    }
    total = static_cast<LONG>(GetSequence(0).steps.size());
    done = m_nNextStep == 0 ? 0 : static_cast<LONG>(m_nNextStep - 1);
}

// Tokens come from the same source as those of digest requests.
CSequenceUploadRequest::CSequenceUploadRequest(CTransferOperation& operation, ISequenceReplyReader& reader,
                                               std::size_t sequence, std::size_t first, std::size_t last)
    : CTransferRequest(operation, operation.GetNextIndex()), m_reader(reader),
      m_nToken(CDigestRequest::NextReplyToken()), m_nSequence(sequence), m_nFirst(first), m_nLast(last)
{
}

void CSequenceUploadRequest::OnReply(CLinkChannel* link, std::span<const std::uint8_t> payload)
{
    if (payload.empty() || payload[0] != CSequenceWireFormat::kUploadCode) {
        CTransferRequest::OnReply(link, payload);
        return;
    }
    constexpr std::size_t kTokenSize = CSequenceWireFormat::kTokenSize;
    // The length is capped by what follows the code, so a short payload yields a short token,
    // which fails below instead of reading past the end.
    const auto token = payload.subspan(1, std::min(kTokenSize, payload.size() - 1));
    if (token.size() == kTokenSize && LoadBigEndian(token) == m_nToken) {
        m_data.emplace(payload.begin() + 1 + kTokenSize, payload.end());
        SetStatus(S_OK);
    } else {
        SetStatus(E_FAIL);
    }
    // Data and status are set before this call, which hands the request on to the main thread.
    GetOwner().PostStatus(this);
}

// Success without data must become a failure: the upload's place would not have moved, and the
// same piece would be asked for again. A failure already set is kept. The base comes last, since
// it acts on the status settled here.
void CSequenceUploadRequest::Process()
{
    if (m_data)
        SetStatus(m_reader.ReceiveData(*this, *m_data));
    else if (SUCCEEDED(GetStatus()))
        SetStatus(E_FAIL);
    CTransferRequest::Process();
}

}  // namespace corvane::corvhw
