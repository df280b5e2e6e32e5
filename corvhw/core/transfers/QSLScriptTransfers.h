// The command script's transfer operations. The script's bytes are the entries of the
// table pattern: a step moves the bytes of one range of offsets, a quarter of the script at
// most, and the operation's site counts the bytes of the transfer.
//
// CQSLScriptDownload<Base>: the script downloaded, Base being CTableDownloadOperation or,
// while the document mirrors, CMirroredDownloadOperation (every step to both
// controllers): bracket begin, the text's bytes in ranges (0xF8, 0xBF, first, last, the
// bytes), bracket end. The text ends at its first NUL; a text longer than the switcher
// takes fails the download before anything is sent, for a script cut short would run
// without its end.
//
// CQSLScriptUpload: first the script's length (0xF9, token, 0xBF, four 0xFF), then its
// ranges (0xF9, token, 0xBF, first, last), each reply closed by one 0x00; the record's
// text becomes as long as the switcher's script, whatever its length before, and is
// written back at the end.
//
// CQSLScriptMirrorCopy: the script copied from the controller in use to the other one
// while the document mirrors, unless the two controllers' script digests are equal: the
// length asked for with the other controller's bracket begin, then each range's reply
// relayed to the other controller as its block, then its bracket end. A failure anywhere
// ends the copy; nobody is told, the copy has no caller.
//
// CQSLScriptDigestCheck: the copy's digest check; it serves the copy until the copy lets
// it go.
//
// Reference counted like every transfer operation. Main thread only.
#pragma once

#include "corvhw/core/mirroring/MirroringDigestCheck.h"
#include "corvhw/core/transfers/MirroredDownloadOperation.h"
#include "corvhw/core/transfers/QSLScriptTransferLayout.h"

namespace corvane::corvhw {

template <class Base>
class CQSLScriptDownload final : public Base {
public:
    // site and layout belong to the script; the rest as for every transfer operation.
    CQSLScriptDownload(CScriptTransferSite& site, CQSLScriptTransferLayout& layout, IDispatch* configurationTable,
                       IDispatch* sink, LONG id);

    // Reads the script record; its text's length becomes the transfer's. kIllegalTableSize
    // for a text longer than the layout's limit.
    HRESULT Prepare() override;
    // The brackets, and the block of the range from the next offset on.
    std::unique_ptr<CTransferRequest> CreateNextRequest() override;

private:
    CScriptTransferSite& m_site;
    CQSLScriptTransferLayout& m_layout;
};

extern template class CQSLScriptDownload<CTableDownloadOperation>;
extern template class CQSLScriptDownload<CMirroredDownloadOperation>;

class CQSLScriptUpload final : public CTableUploadOperation {
public:
    CQSLScriptUpload(CScriptTransferSite& site, CQSLScriptTransferLayout& layout, IDispatch* configurationTable,
                     IDispatch* sink, LONG id);

    // Reads the script record, which the upload fills.
    HRESULT Prepare() override;
    // The length request first, then the ranges' requests.
    std::unique_ptr<CTransferRequest> CreateNextRequest() override;
    // The length reply sizes the text (kIllegalData for a length beyond the layout's limit
    // or a reply of another form); a range reply fills its bytes, which exactly one 0x00
    // must follow (else kIllegalData). E_FAIL for a reply the upload does not expect.
    HRESULT ReceiveData(const CUploadRequest& request, std::span<const std::uint8_t> data) override;

private:
    CScriptTransferSite& m_site;
    CQSLScriptTransferLayout& m_layout;
};

class CQSLScriptMirrorCopy;

using CQSLScriptDigestCheck = CForwardingDigestCheck<CQSLScriptMirrorCopy>;

class CQSLScriptMirrorCopy final : public CTableUploadOperation {
public:
    // primaryDiagnostics and backUpDiagnostics (either may be null, which ends the copy)
    // answer the digest check.
    CQSLScriptMirrorCopy(CScriptTransferSite& site, CQSLScriptTransferLayout& layout, IDispatch* primaryDiagnostics,
                         IDispatch* backUpDiagnostics);
    ~CQSLScriptMirrorCopy() override;

    // Nothing to read: the script comes from the controller in use; its length is not
    // known yet.
    HRESULT Prepare() override;
    // The length request first, then the ranges' requests, then the other controller's
    // bracket end.
    std::unique_ptr<CTransferRequest> CreateNextRequest() override;
    // The copy has no caller.
    void Report(HRESULT) override {}
    // The length request waits for the digest check; every other step goes out.
    void SendRequest(std::unique_ptr<CTransferRequest> request) override;
    // A step is done when both of its requests are.
    void OnStep(LONG position, HRESULT status) override;
    // The length reply sets the copy's length (kIllegalData as for an upload); a range
    // reply goes on, without its closing 0x00, as the other controller's block of the same
    // range: S_OK once it went out, E_FAIL for a reply that is empty, does not end in 0x00
    // or is not expected.
    HRESULT ReceiveData(const CUploadRequest& request, std::span<const std::uint8_t> data) override;

    // kSwitcherErrorBase (equal digests) or a failure end the copy; S_OK sends the other
    // controller's bracket begin and the length request.
    void OnDigestsCompared(HRESULT result);

private:
    static constexpr BYTE kDigestCode = 0xB0;

    CScriptTransferSite& m_site;
    CQSLScriptTransferLayout& m_layout;
    CComPtr<IDispatch> m_primaryDiagnostics;
    CComPtr<IDispatch> m_backUpDiagnostics;
    CQSLScriptDigestCheck* m_pCheck;  // one reference, the operation's
    std::unique_ptr<CTransferRequest> m_heldStep;
    // Completions of the current step so far, and how many it takes.
    int m_nCompletions = 0;
    int m_nExpected = 1;
};

}  // namespace corvane::corvhw
