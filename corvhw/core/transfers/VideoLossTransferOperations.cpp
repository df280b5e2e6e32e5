/*
 * Carries one flag for each camera as a run of bits, in a single message each way. Both download
 * classes share CreateVideoLossBlock and differ in their base class; the upload sends a request
 * with a token, and ReceiveData later puts the answered bits into the records. Only a step at
 * index 0 produces a message, and it stands for the whole table even when fewer cameras travel in
 * it.
 */
#include "corvhw/core/transfers/VideoLossTransferOperations.h"

#include "corvhw/link/wire/BigEndian.h"
#include "shared/SwallowedException.h"

namespace corvane::corvhw {

namespace {

// The table's EnableVideoLossResponse flags, camera by camera.
std::vector<LONG> FlagsOf(CRecordArchive& records)
{
    std::vector<LONG> flags(static_cast<std::size_t>(records.GetRecordCount()));
    for (std::size_t index = 0; index < flags.size(); ++index)
        flags[index] = CCameraTransferRecords::VideoLossFlag(static_cast<CCameraRecord&>(records.GetRecord(index)));
    return flags;
}

// header, then the entry numbers 1 and last in the camera number format.
std::vector<std::uint8_t> MessageWithRange(std::span<const std::uint8_t> header, const CNumberFormat& format, LONG last)
{
    std::vector<std::uint8_t> message(header.begin(), header.end());
    const std::size_t start = message.size();
    // The format decides how wide a number is, so the offsets are computed: a two-byte header and
    // a width of 2 give 6 bytes, with 1 at offset 2 and last at offset 4. The spans are taken
    // after the resize, which may move the storage.
    message.resize(start + 2 * format.GetWidth());
    format.Encode(std::span(message).subspan(start), 1);
    format.Encode(std::span(message).subspan(start + format.GetWidth()), last);
    return message;
}

// The one download step, from position 0 to the end of the table; every other step is empty.
std::unique_ptr<CTransferRequest> CreateVideoLossBlock(CTableDownloadOperation& operation,
                                                       CCameraTransferLayout& layout, CRecordArchive& records)
{
    auto request = std::make_unique<CTransferRequest>(operation, operation.GetNextIndex());
    // For a table of 64 entries the index is -1 before the first entry and 64 past the last; both
    // get an empty step, where the base operations would place their brackets.
    if (operation.GetNextIndex() != 0) {
        request->Reset();
        return request;
    }
    std::vector<std::uint8_t> bits;
    // The bits come before the header because the range in front of them needs the number of
    // cameras they cover.
    const LONG cameras = layout.Records().WriteVideoLossBits(FlagsOf(records), bits);
    const BYTE header[] = {CTableTransferOperation::kDownloadCode, CCameraTransferRecords::kVideoLoss};
    std::vector<std::uint8_t> message = MessageWithRange(header, layout.GetNumberFormat(), cameras);
    message.insert(message.end(), bits.begin(), bits.end());
    std::size_t cursor = 0;
    // The step ends at the table's count, not at the last camera sent: with 64 entries and 32
    // cameras in the bits it still ends at 64, so no step follows for the rest.
    request->PutRecord(cursor, message, static_cast<std::uint32_t>(operation.GetTable().GetCount()), std::nullopt);
    return request;
}

}  // namespace

CVideoLossDownloadOperation::CVideoLossDownloadOperation(ITransferTable& table, CCameraTransferLayout& layout,
                                                         IDispatch* configurationTable, IDispatch* sink, LONG id)
    : CTableDownloadOperation(table, layout, configurationTable, sink, id), m_layout(layout)
{
}

std::unique_ptr<CTransferRequest> CVideoLossDownloadOperation::CreateNextRequest()
{
    return CreateVideoLossBlock(*this, m_layout, GetRecords());
}

CMirroredVideoLossDownloadOperation::CMirroredVideoLossDownloadOperation(ITransferTable& table,
                                                                         CCameraTransferLayout& layout,
                                                                         IDispatch* configurationTable, IDispatch* sink,
                                                                         LONG id)
    : CMirroredDownloadOperation(table, layout, configurationTable, sink, id), m_layout(layout)
{
}

std::unique_ptr<CTransferRequest> CMirroredVideoLossDownloadOperation::CreateNextRequest()
{
    return CreateVideoLossBlock(*this, m_layout, GetRecords());
}

CVideoLossUploadOperation::CVideoLossUploadOperation(ITransferTable& table, CCameraTransferLayout& layout,
                                                     IDispatch* configurationTable, IDispatch* sink, LONG id)
    : CTableUploadOperation(table, layout, configurationTable, sink, id), m_layout(layout)
{
}

std::unique_ptr<CTransferRequest> CVideoLossUploadOperation::CreateNextRequest()
{
    if (GetNextIndex() != 0) {
        auto empty = std::make_unique<CTransferRequest>(*this, GetNextIndex());
        empty->Reset();
        return empty;
    }
    auto request = std::make_unique<CUploadRequest>(*this, 0);
    // Six bytes: the code at offset 0, the token at 1 to 4 with its high byte first, and the table
    // code at 5.
    std::uint8_t header[1 + CUploadRequest::kTokenSize + 1];
    header[0] = CUploadRequest::kUploadCode;
    StoreBigEndian(std::span(header).subspan(1, CUploadRequest::kTokenSize), request->GetToken());
    header[sizeof header - 1] = CCameraTransferRecords::kVideoLoss;
    const auto cameras = m_layout.Records().VideoLossCameras(static_cast<std::size_t>(GetTable().GetCount()));
    const std::vector<std::uint8_t> message = MessageWithRange(header, m_layout.GetNumberFormat(),
                                                               static_cast<LONG>(cameras));
    std::size_t cursor = 0;
    request->PutRecord(cursor, message, static_cast<std::uint32_t>(GetTable().GetCount()), std::nullopt);
    return request;
}

HRESULT CVideoLossUploadOperation::ReceiveData(const CUploadRequest& request, std::span<const std::uint8_t> data)
{
    // Requests are made for position 0 alone, and a finished operation must not have its records
    // changed by a late reply.
    if (IsFinished() || request.GetPosition() != 0)
        return E_FAIL;
    try {
        // Decoding works on a copy, so a reply refused below, or an exception while reading the
        // bits, leaves the records' flags as they were.
        std::vector<LONG> flags = FlagsOf(GetRecords());
        BOOL cutShort = FALSE;
        // The reader answers how many bytes it used: if the bits take 4 bytes, a reply of 5 leaves
        // the end byte alone, and one of 6 leaves two and is refused.
        const auto rest = data.subspan(m_layout.Records().ReadVideoLossBits(data, flags, cutShort));
        if (cutShort || rest.size() != 1 || rest[0] != kUploadEnd)
            return kIllegalData;
        for (std::size_t index = 0; index < flags.size(); ++index)
            CCameraTransferRecords::VideoLossFlag(
                static_cast<CCameraRecord&>(GetRecords().GetRecord(index))) = flags[index];
        return S_OK;
    } catch (...) {
        SwallowCurrentException(LogCategory::Link, "video-loss upload: decoding a reply");
        return E_FAIL;
    }
}

}  // namespace corvane::corvhw
