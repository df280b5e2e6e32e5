// The download and upload operations of a table's records, built on the link's transfer
// operation: the record set is read from the configuration table, cut into steps that fit
// one transfer payload, and sent or asked for one step after the other.
//
// CTableTransferOperation: what both directions share: the record set and the table's
// layout, the bracket messages (0x01, 1 or 0, G) that a table with a group sends before the
// first and after the last step, and the entry-range rule of the steps.
//
// CTableDownloadOperation: bracket begin, download blocks (0xF8, C, first and last entry
// number, the records back to back; a single-record table: 0xF8, C, the record), bracket end.
//
// CTableUploadOperation: upload requests (0xF9, reply token, C, first and last entry number;
// a single-record table: without the numbers), each answered with the records and exactly
// one 0x00; at the end the records are written back into the configuration table.
//
// CUploadRequest: one upload request; the reply that carries its token is its data.
//
// Reference counted (one reference at creation); the link, each step and each running
// completion hold one. Main thread only, except CUploadRequest::OnReply.
#pragma once

#include "corvhw/core/transfers/TableTransferLayout.h"
#include "corvhw/link/requests/TransferOperation.h"

#include <optional>
#include <vector>

namespace corvane::corvhw {

class CTableTransferOperation : public CTransferOperation {
public:
    // Bracket message bytes.
    static constexpr BYTE kBracketCode = 0x01;
    static constexpr BYTE kBracketBegin = 0x01;
    static constexpr BYTE kBracketEnd = 0x00;
    static constexpr BYTE kDownloadCode = 0xF8;
    // Code and table code before a block's entry numbers.
    static constexpr std::size_t kBlockHeaderSize = 2;
    // The byte after the records of every upload reply.
    static constexpr BYTE kUploadEnd = 0x00;

    // layout belongs to table; configurationTable and sink as for CTransferOperation.
    CTableTransferOperation(ITransferTable& table, ITableTransferLayout& layout, IDispatch* configurationTable,
                            IDispatch* sink, LONG id);

    // Reads the configuration table's record set, one record per entry of the table: S_OK
    // or CRecordArchive::ReadFrom's failure.
    HRESULT Prepare() override;

protected:
    ITableTransferLayout& GetLayout() const { return m_layout; }
    // After a successful Prepare.
    CRecordArchive& GetRecords() const { return *m_records; }
    BOOL IsNumbered() const { return m_layout.GetNumberFormat().GetCode() != CNumberFormat::kNone; }
    // The bracket begin (from position -1) or end (from the count on); an empty step for a
    // table without a group.
    std::unique_ptr<CTransferRequest> CreateBracketRequest();

private:
    ITableTransferLayout& m_layout;
    CComPtr<CRecordArchive> m_records;
};

class CTableDownloadOperation : public CTableTransferOperation {
public:
    using CTableTransferOperation::CTableTransferOperation;

    std::unique_ptr<CTransferRequest> CreateNextRequest() override;

private:
    std::unique_ptr<CTransferRequest> CreateBlockRequest(LONG position);
};

class CUploadRequest;

class CTableUploadOperation : public CTableTransferOperation {
public:
    using CTableTransferOperation::CTableTransferOperation;

    std::unique_ptr<CTransferRequest> CreateNextRequest() override;
    // A final S_OK becomes the result of writing the records back into the configuration
    // table; every status then goes to the sink.
    void Report(HRESULT status) override;

    // The upload reply data of request (the records, then one 0x00): decodes them into the
    // record set and answers the step's status: S_OK; E_FAIL when the operation expects no
    // data for request's entries or decoding failed; kIllegalData when anything but exactly
    // one 0x00 follows the records.
    virtual HRESULT ReceiveData(const CUploadRequest& request, std::span<const std::uint8_t> data);

protected:
    // An upload request for the entries from position on.
    std::unique_ptr<CTransferRequest> CreateUploadRequest(LONG position);
};

class CUploadRequest final : public CTransferRequest {
public:
    DECLARE_BLOCK_POOL();

    // Upload reply messages begin with this code and the request's token.
    static constexpr BYTE kUploadCode = 0xF9;
    static constexpr std::size_t kTokenSize = 4;

    // A request of operation's table with a fresh reply token; the caller writes the message.
    CUploadRequest(CTableUploadOperation& operation, LONG position);

    std::uint32_t GetToken() const { return m_nToken; }

    // Receive thread: a reply of kUploadCode is kept as the request's data when it carries
    // the request's token (else the step fails) and the request goes to the status queue;
    // other replies as for every request.
    void OnReply(CLinkChannel* link, std::span<const std::uint8_t> payload) override;
    // Main thread: the operation decodes the data; a step that ended without data fails
    // (a result reply carries no records).
    void Process() override;

private:
    CTableUploadOperation& m_upload;
    std::uint32_t m_nToken;
    std::optional<std::vector<std::uint8_t>> m_data;
};

}  // namespace corvane::corvhw
