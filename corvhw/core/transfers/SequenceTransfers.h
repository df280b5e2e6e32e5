// The sequence table's transfers, built on the link's transfer operation. A sequence's steps
// are its records, so the operation's entries are the messages of the transfer, not the
// table's sequences: CSequenceStepOwner stands in for the table as the operations' owner,
// passing everything on to it but the count, which the operation sets; it lives until the
// operation and every request of it have ended.
//
// CSequenceDownloadOperation: one sequence (header, steps messages, end) or the table
// (before the sequences: the bracket begin from system version 1650 on, else the lone delete
// all when the download is of all sequences; each sequence that has steps; after them the
// bracket end from 1650 on). While mirroring every message goes to both controllers and a
// message is done when both took it. Progress follows the steps of one sequence and the
// sequences of the table.
//
// CSequenceUploadOperation: each sequence of the record set by its number: the header
// request, whose reply sizes its steps, then steps requests; at the end the record set is
// written back. Progress follows the steps of one sequence and the sequences of the table.
//
// CSequenceUploadRequest: one upload request; the reply that carries its token is its data.
//
// Reference counted like every transfer operation. Main thread only, except
// CSequenceUploadRequest::OnReply.
#pragma once

#include "corvhw/core/records/RecordArchive.h"
#include "corvhw/core/records/SequenceWireFormat.h"
#include "corvhw/link/requests/TransferOperation.h"
#include "shared/ObjectTypes.h"

#include <atomic>
#include <optional>
#include <vector>

namespace corvane::corvhw {

class CSequenceStepOwner final : public ITransferTable {
public:
    // One reference, the operation's (ReleaseOperation); every request of the operation holds
    // one as its pending request, since a request ends after its operation may have.
    explicit CSequenceStepOwner(ITransferTable& table) : m_table(table) {}
    CSequenceStepOwner(const CSequenceStepOwner&) = delete;
    CSequenceStepOwner& operator=(const CSequenceStepOwner&) = delete;

    void ExternalAddRef() override { m_table.ExternalAddRef(); }
    void ExternalRelease() override { m_table.ExternalRelease(); }
    void AddPendingRequest() override
    {
        ++m_nReferences;
        m_table.AddPendingRequest();
    }
    void RemovePendingRequest() override
    {
        m_table.RemovePendingRequest();
        Release();
    }
    void SendRequest(CRequestNode* node) override { m_table.SendRequest(node); }
    BOOL IsOnLine() override { return m_table.IsOnLine(); }
    SLineSettings GetLineSettings() override { return m_table.GetLineSettings(); }
    void MirroringUpdateLock(BOOL lock) override { m_table.MirroringUpdateLock(lock); }
    void NotifySink(IDispatch* sink, LONG id, HRESULT status) override { m_table.NotifySink(sink, id, status); }
    void PostStatus(CRequestNode* node) override { m_table.PostStatus(node); }
    void PostReply(CRequestNode* request, CLinkChannel* link, std::span<const std::uint8_t> payload) override
    {
        m_table.PostReply(request, link, payload);
    }
    void BroadcastUnsolicited(std::span<const std::uint8_t> payload) override { m_table.BroadcastUnsolicited(payload); }
    void OperationEnded() override { m_table.OperationEnded(); }
    BOOL IsMainThread() override { return m_table.IsMainThread(); }
    void RunOnMainThread(std::function<void()> work, DWORD timeoutMs) override
    {
        m_table.RunOnMainThread(std::move(work), timeoutMs);
    }
    LONG GetCount() override { return m_nCount; }

    void SetCount(LONG count) { m_nCount = count; }
    // The operation ends; the owner goes with the last of its requests.
    void ReleaseOperation() { Release(); }

private:
    ~CSequenceStepOwner() = default;
    void Release()
    {
        if (--m_nReferences == 0)
            delete this;
    }

    ITransferTable& m_table;
    LONG m_nCount = 0;
    std::atomic<long> m_nReferences{1};
};

// What a transfer carries: the sequence of the configuration's sequence object, or the
// sequences of its table.
enum class ESequenceTransfer { OneSequence, AllSequences, ProgrammedSequences };

// Makes the step owner ahead of the transfer operation that refers to it, and lets it go
// after the operation.
struct SSequenceStepOwnerHolder {
    explicit SSequenceStepOwnerHolder(ITransferTable& table) : owner(*new CSequenceStepOwner(table)) {}
    ~SSequenceStepOwnerHolder() { owner.ReleaseOperation(); }
    SSequenceStepOwnerHolder(const SSequenceStepOwnerHolder&) = delete;
    SSequenceStepOwnerHolder& operator=(const SSequenceStepOwnerHolder&) = delete;

    CSequenceStepOwner& owner;
};

class CSequenceTransferOperation : protected SSequenceStepOwnerHolder, public CTransferOperation {
public:
    static constexpr LONG kTableTransferCode = ObjectTypeCode::Sequences;
    static constexpr LONG kSequenceTransferCode = ObjectTypeCode::Sequence;

    // format belongs to the table, which outlives the operation.
    CSequenceTransferOperation(ITransferTable& table, const CSequenceWireFormat& format, ESequenceTransfer kind,
                               IDispatch* configuration, IDispatch* sink, LONG id);

    // Reads the record set: S_OK, CRecordArchive::ReadFrom's failure, or E_FAIL when one
    // sequence is asked for and the object holds none.
    HRESULT Prepare() override;
    // Progress as units of units total; other statuses as they are.
    void Report(HRESULT status) override;

protected:
    const CSequenceWireFormat& GetFormat() const { return m_format; }
    ESequenceTransfer GetKind() const { return m_kind; }
    CRecordArchive& GetRecords() const { return *m_records; }
    std::size_t GetSequenceCount() const;
    CSequenceRecord& GetSequence(std::size_t index) const;
    // The progress to report now: done of total.
    virtual void GetProgress(LONG& done, LONG& total) const = 0;

private:
    const CSequenceWireFormat& m_format;
    ESequenceTransfer m_kind;
    CComPtr<CRecordArchive> m_records;
};

class CSequenceDownloadOperation final : public CSequenceTransferOperation {
public:
    static constexpr LONG kBracketVersion = 1650;
    static constexpr BYTE kAllGroup = 0xC0;
    static constexpr BYTE kProgrammedGroup = 0x80;

    // systemVersion: the primary controller's; mirrored: the document mirrors.
    CSequenceDownloadOperation(ITransferTable& table, const CSequenceWireFormat& format, ESequenceTransfer kind,
                               LONG systemVersion, BOOL mirrored, IDispatch* configuration, IDispatch* sink, LONG id);

    // Reads the record set and builds every message. Throws std::out_of_range for a dwell
    // time the format refuses (the start then fails).
    HRESULT Prepare() override;
    std::unique_ptr<CTransferRequest> CreateNextRequest() override;
    // Mirrored: a copy for the other controller first.
    void SendRequest(std::unique_ptr<CTransferRequest> request) override;
    // Mirrored: a message is done when both controllers answered; a failure ends it at once.
    void OnStep(LONG position, HRESULT status) override;

protected:
    void GetProgress(LONG& done, LONG& total) const override;

private:
    void AddSequence(const CSequenceRecord& record, LONG& units);
    void Add(CSequenceWireFormat::Bytes message, LONG units);

    LONG m_nSystemVersion;
    BOOL m_bMirrored;
    std::vector<CSequenceWireFormat::Bytes> m_messages;
    // Units of progress done once each message went out.
    std::vector<LONG> m_progress;
    LONG m_nUnits = 0;
    std::optional<CSequenceWireFormat::Bytes> m_closing;
    int m_nReplies = 0;
    LONG m_nFirstPosition = 0;
};

class CSequenceUploadRequest;

// An operation that asks for sequence data: it reads each reply of its upload requests.
class ISequenceReplyReader {
public:
    // The reply data of request (after its token): the step's status.
    virtual HRESULT ReceiveData(const CSequenceUploadRequest& request, std::span<const std::uint8_t> data) = 0;

protected:
    ~ISequenceReplyReader() = default;
};

class CSequenceUploadOperation final : public CSequenceTransferOperation, public ISequenceReplyReader {
public:
    using CSequenceTransferOperation::CSequenceTransferOperation;

    HRESULT Prepare() override;
    std::unique_ptr<CTransferRequest> CreateNextRequest() override;
    // A final S_OK becomes the result of writing the records back.
    void Report(HRESULT status) override;

    // The reply data of request: S_OK; E_FAIL when it is not the request the operation
    // waits for or the step count is above the limit; kIllegalData for a reply that runs
    // short or is not closed by exactly one 0x00.
    HRESULT ReceiveData(const CSequenceUploadRequest& request, std::span<const std::uint8_t> data) override;

protected:
    void GetProgress(LONG& done, LONG& total) const override;

private:
    // The sequence being uploaded, and its next step (0: the header is asked for next).
    std::size_t m_nSequence = 0;
    std::size_t m_nNextStep = 0;
};

class CSequenceUploadRequest final : public CTransferRequest {
public:
    DECLARE_BLOCK_POOL();

    // A step of operation, whose replies reader reads: a request of sequence (an index of
    // the reader's) for steps first..last, or its header when first is 0, with a fresh reply
    // token.
    CSequenceUploadRequest(CTransferOperation& operation, ISequenceReplyReader& reader, std::size_t sequence,
                           std::size_t first, std::size_t last);

    std::uint32_t GetToken() const { return m_nToken; }
    std::size_t GetSequence() const { return m_nSequence; }
    std::size_t GetFirstStep() const { return m_nFirst; }
    std::size_t GetLastStep() const { return m_nLast; }

    // Receive thread: an upload reply carrying the request's token is kept as its data (one
    // carrying another token fails the step); other replies as for every request.
    void OnReply(CLinkChannel* link, std::span<const std::uint8_t> payload) override;
    // Main thread: the reader reads the data; a step that ended without data fails.
    void Process() override;

private:
    ISequenceReplyReader& m_reader;
    std::uint32_t m_nToken;
    std::size_t m_nSequence;
    std::size_t m_nFirst;
    std::size_t m_nLast;
    std::optional<std::vector<std::uint8_t>> m_data;
};

}  // namespace corvane::corvhw
