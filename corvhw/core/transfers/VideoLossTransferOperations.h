// The camera table's video-loss response flags, moved in one message each way and without
// brackets: the download block 0xF8, 0x34, first 1, last n, then one bit a camera (n the
// smaller of the record count and the local cameras); the upload request 0xF9, reply token,
// 0x34, 1, n, answered with the bits and exactly one 0x00. The one step leads to the end of
// the table, so that the steps before and after it send nothing.
//
// CVideoLossDownloadOperation, CMirroredVideoLossDownloadOperation (to both controllers)
// and CVideoLossUploadOperation. Reference counted like every transfer operation; layout
// belongs to the table. Main thread only.
#pragma once

#include "corvhw/core/transfers/CameraTransferLayout.h"
#include "corvhw/core/transfers/MirroredDownloadOperation.h"

namespace corvane::corvhw {

class CVideoLossDownloadOperation final : public CTableDownloadOperation {
public:
    CVideoLossDownloadOperation(ITransferTable& table, CCameraTransferLayout& layout, IDispatch* configurationTable,
                                IDispatch* sink, LONG id);

    std::unique_ptr<CTransferRequest> CreateNextRequest() override;

private:
    CCameraTransferLayout& m_layout;
};

class CMirroredVideoLossDownloadOperation final : public CMirroredDownloadOperation {
public:
    CMirroredVideoLossDownloadOperation(ITransferTable& table, CCameraTransferLayout& layout,
                                        IDispatch* configurationTable, IDispatch* sink, LONG id);

    std::unique_ptr<CTransferRequest> CreateNextRequest() override;

private:
    CCameraTransferLayout& m_layout;
};

class CVideoLossUploadOperation final : public CTableUploadOperation {
public:
    CVideoLossUploadOperation(ITransferTable& table, CCameraTransferLayout& layout, IDispatch* configurationTable,
                              IDispatch* sink, LONG id);

    std::unique_ptr<CTransferRequest> CreateNextRequest() override;
    // Each bit becomes its camera's EnableVideoLossResponse: S_OK; E_FAIL for a reply to any
    // step but the first; kIllegalData for bits cut short or anything but one 0x00 after them.
    HRESULT ReceiveData(const CUploadRequest& request, std::span<const std::uint8_t> data) override;

private:
    CCameraTransferLayout& m_layout;
};

}  // namespace corvane::corvhw
