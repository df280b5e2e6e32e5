/*
 * Brings the back-up's sequences in line with the controller in use by submitting one operation, a
 * copy or a deletion, for each sequence number up to the format's limit. The update itself has a
 * single step, held until the digests are compared. Where the specification version allows, that
 * step announces the run under a token, and a bit set handed to TakeBitSet before the run narrows
 * what is copied; otherwise the run starts without an announcement. RunCopies does its work once,
 * whichever path reaches it.
 */
#include "corvhw/core/transfers/SequenceMirrorUpdate.h"

#include "corvhw/core/objects/DigestRequest.h"
#include "corvhw/core/objects/SequenceSite.h"
#include "corvhw/link/wire/BigEndian.h"

#include "shared/SwallowedException.h"

namespace corvane::corvhw {

namespace {

// A bracket message has three bytes: this code, begin or end, and the group.
constexpr BYTE kBracketCode = 0x01;
constexpr BYTE kBracketBegin = 0x01;
constexpr BYTE kBracketEnd = 0x00;

// Puts message into request as its one record.
void PutMessage(CTransferRequest& request, std::span<const std::uint8_t> message)
{
    std::size_t cursor = 0;
    request.PutRecord(cursor, message, static_cast<std::uint32_t>(request.GetPosition() + 1), std::nullopt);
}

// The announcement of a copy run: whatever the controller answers ends it, a reply under its
// token as well as a result, so that the run starts in any case.
class CCopyRunRequest final : public CTransferRequest {
public:
    using CTransferRequest::CTransferRequest;

    void OnReply(CLinkChannel* link, std::span<const std::uint8_t> payload) override
    {
        // The empty test must come first, as payload[0] needs a byte. A reply with the upload code
        // counts as success without its content being read here; anything else takes the usual
        // way.
        if (payload.empty() || payload[0] != CSequenceWireFormat::kUploadCode) {
            CTransferRequest::OnReply(link, payload);
            return;
        }
        SetStatus(S_OK);
        GetOwner().PostStatus(this);
    }
};
// Served by the pool of its base.
static_assert(sizeof(CCopyRunRequest) == sizeof(CTransferRequest));

}  // namespace

CSequenceBackUpMessage::CSequenceBackUpMessage(ITransferTable& table, CSequenceWireFormat::Bytes message)
    : CTransferOperation(table, nullptr, ObjectTypeCode::Sequences, nullptr, 0), m_message(std::move(message))
{
}

std::unique_ptr<CTransferRequest> CSequenceBackUpMessage::CreateNextRequest()
{
    // The operation has one message, so any later index gets null.
    if (GetNextIndex() != kNotStarted)
        return nullptr;
    auto request = std::make_unique<CTransferRequest>(*this, kNotStarted);
    request->SetForOtherController(TRUE);
    PutMessage(*request, m_message);
    return request;
}

CSequenceMirrorUpdate::CSequenceMirrorUpdate(ISequenceSite& site, ITransferTable& table,
                                             const CSequenceWireFormat& format)
    : CTransferOperation(table, nullptr, ObjectTypeCode::Sequences, nullptr, 0), m_site(site), m_format(format),
      m_pCheck(new CSequenceDigestCheck(*this))
{
}

CSequenceMirrorUpdate::~CSequenceMirrorUpdate()
{
    // The message targets were given this object at registration. An update that ends before its
    // run, as with equal digests, is still registered here and must not stay so once destroyed.
    RevokeToken();
    m_pCheck->Detach();
    m_pCheck->InternalRelease();
}

std::unique_ptr<CTransferRequest> CSequenceMirrorUpdate::CreateNextRequest()
{
    if (GetNextIndex() != kNotStarted)
        return nullptr;
    CSequenceWireFormat::Bytes message(1 + CSequenceWireFormat::kTokenSize);
    message[0] = kCopyRunCode;
    const std::uint32_t token = CDigestRequest::NextReplyToken();
    StoreBigEndian(std::span(message).subspan(1), token);
    m_nToken = static_cast<LONG>(token);
    // Registered before the message can go out, so that an answer under the token finds the
    // update.
    m_site.GetObjectMessageTargets().Register(m_nToken, *this);
    auto request = std::make_unique<CCopyRunRequest>(*this, kNotStarted);
    PutMessage(*request, message);
    return request;
}

void CSequenceMirrorUpdate::SendRequest(std::unique_ptr<CTransferRequest> request)
{
    // The update's only request is always held, so unlike in the sequence copy no position is
    // tested.
    m_heldStep = std::move(request);
    // The check may end the update before it returns.
    CComPtr<CTransferOperation> self(this);
    m_pCheck->RequestDigests(m_site.GetDigestSource(FALSE), m_site.GetDigestSource(TRUE), kDigestCode);
}

void CSequenceMirrorUpdate::OnDigestsCompared(HRESULT result)
{
    std::unique_ptr<CTransferRequest> step = std::move(m_heldStep);
    // Dropped, the step ends the update.
    if (!step || result != S_OK)
        return;
    if (m_site.GetSpecificationVersion() >= kFirstVersionWithCopyRun) {
        CTransferOperation::SendRequest(std::move(step));
        return;
    }
    RunCopies();
    // The announcement is not sent to an older controller. Its step is reported as done instead,
    // which lets the update move on to an index that has no request.
    CTransferOperation::OnStep(step->GetPosition() + 1, S_OK);
}

void CSequenceMirrorUpdate::OnStep(LONG position, HRESULT status)
{
    // The status is not looked at: a failed announcement starts the run as well. The copies are
    // submitted before the base class closes the step, since that may end the update.
    if (!IsFinished())
        RunCopies();
    CTransferOperation::OnStep(position, status);
}

void CSequenceMirrorUpdate::TakeBitSet(std::span<const std::uint8_t> bits)
{
    // An empty set is still a set: it marks no sequence for copying, whereas without any set all
    // are copied.
    m_sequencesToCopy.emplace(bits.begin(), bits.end());
}

void CSequenceMirrorUpdate::RunCopies()
{
    if (m_bRunSubmitted)
        return;
    // Set before anything is submitted, because OnStep can ask for a run that OnDigestsCompared
    // has already made.
    m_bRunSubmitted = TRUE;
    RevokeToken();
    // Decided once, so that begin and end go together. The end has its own guarded call: an
    // exception among the copies skips the remaining sequences but not the closing bracket.
    const BOOL brackets = m_site.GetSystemVersion() >= CSequenceDownloadOperation::kBracketVersion;
    CallSwallowingExceptions(LogCategory::Link, "sequence mirror update: submitting the copies", [&] {
        if (brackets)
            SubmitBracket(kBracketBegin);
        const LONG count = static_cast<LONG>(m_format.GetLimits().sequenceLimit);
        for (LONG sequence = 1; sequence <= count; ++sequence)
            SubmitSequence(sequence);
    });
    if (brackets)
        CallSwallowingExceptions(LogCategory::Link, "sequence mirror update: submitting the bracket end",
                                 [&] { SubmitBracket(kBracketEnd); });
}

void CSequenceMirrorUpdate::SubmitSequence(LONG sequence)
{
    // A sequence the controller in use does not keep goes on the back-up without a copy.
    if (!IsToBeCopied(sequence)) {
        m_site.SubmitOperation(new CSequenceBackUpMessage(GetTable(), m_format.DeleteMessage(sequence)));
        return;
    }
    // The update compared the digests before the run, so the single copies go without a check of
    // their own.
    m_site.SubmitOperation(new CSequenceMirrorCopyOperation(GetTable(), m_format, sequence, std::nullopt));
}

BOOL CSequenceMirrorUpdate::IsToBeCopied(LONG sequence) const
{
    if (!m_sequencesToCopy)
        return TRUE;
    const auto bit = static_cast<std::size_t>(sequence - 1);
    // Sequence 10 is bit 9, found in byte 1 as bit 1 (0x02). A sequence beyond the end of the set
    // counts as not kept, and its deletion is sent.
    return bit / 8 < m_sequencesToCopy->size() && ((*m_sequencesToCopy)[bit / 8] >> (bit % 8) & 1) != 0;
}

void CSequenceMirrorUpdate::RevokeToken()
{
    // 0 means nothing is registered, so the destructor does not revoke again what RunCopies has
    // already revoked.
    if (m_nToken == 0)
        return;
    m_site.GetObjectMessageTargets().Revoke(m_nToken, *this);
    m_nToken = 0;
}

void CSequenceMirrorUpdate::SubmitBracket(BYTE code)
{
    m_site.SubmitOperation(
        new CSequenceBackUpMessage(GetTable(), {kBracketCode, code, CSequenceDownloadOperation::kAllGroup}));
}

}  // namespace corvane::corvhw
