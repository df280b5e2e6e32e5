// CTransferOperation: a table download or upload sent as a sequence of transfer requests,
// one at a time. The caller's sink hears kPropertyChanged + percent as the steps go out and
// exactly one final status. Main thread only, except where said.
//
// Derived operations (one per table and direction) build each step in CreateNextRequest.
#pragma once

#include "corvhw/link/requests/DocumentUpdateLock.h"
#include "corvhw/link/requests/ResultText.h"
#include "corvhw/link/requests/TransferRequest.h"
#include "shared/CountedObject.h"
#include "shared/IntrusiveList.h"
#include "shared/StatusCodes.h"

#include <memory>
#include <optional>

namespace corvane::corvhw {

class CTransferOperation : public CCountedObject, public CListNode {
public:
    static constexpr LONG kNotStarted = -1;
    static constexpr LONG kFinished = 0x7FFFFFFF;
    // The progress report once next of count entries went out: kPropertyChanged + percent,
    // up to kProgressDone.
    static HRESULT ProgressStatus(LONG next, LONG count);

    // Holds a reference on table (which must outlive that reference's release), on
    // configurationTable (the configuration server's table whose records travel) and on sink;
    // both interfaces may be null. transferObjectCode names the kind of records.
    CTransferOperation(ITransferTable& table, IDispatch* configurationTable, LONG transferObjectCode, IDispatch* sink,
                       LONG id);
    ~CTransferOperation() override;

    BOOL Match(const void* key) override { return key == this; }
    // A list that drops the operation gives up its reference.
    void Dispose() override { Release(); }

    // Prepares and sends the first step (reporting kPropertyChanged, progress 0); without one
    // reports the final status at once (E_FAIL when Prepare fails, throws or the document is
    // off line).
    virtual void Start();
    // Reports E_FAIL as the final status (unless one went out); exceptions but
    // CThreadExitCode are swallowed.
    virtual void Abort();
    // Before the first step: S_OK to go on.
    virtual HRESULT Prepare() { return S_OK; }
    // The step starting after GetNextIndex(), or null when there is nothing more to send.
    virtual std::unique_ptr<CTransferRequest> CreateNextRequest() = 0;
    // Tells the caller's sink; final statuses reach it through here exactly once.
    virtual void Report(HRESULT status);
    // Takes request and submits it.
    virtual void SendRequest(std::unique_ptr<CTransferRequest> request);
    // A step ended with everything up to position put in, and status. A next step that
    // cannot be built ends the operation with E_FAIL.
    virtual void OnStep(LONG position, HRESULT status);

    // The next step while the document is on line and the table still has entries from the
    // next index on; status E_FAIL when the document is off line, else S_OK.
    std::unique_ptr<CTransferRequest> NextRequest(HRESULT& status);
    // A step was destroyed before it completed: the transfer failed.
    void OnStepLost();

    ITransferTable& GetTable() const { return m_table; }
    IDispatch* GetConfigurationTable() const { return m_configurationTable; }
    LONG GetTransferObjectCode() const { return m_nTransferObjectCode; }
    LONG GetId() const { return m_nId; }
    CResultText& GetResultText() { return m_resultText; }
    LONG GetNextIndex() const { return m_nNext; }
    BOOL IsStarted() const { return m_bStarted; }
    BOOL IsFinished() const { return m_nNext == kFinished; }

private:
    // OnStep's work past the check of the position.
    void Advance(LONG position, HRESULT status);
    // Marks the operation finished and reports status, once.
    void Finish(HRESULT status);

    ITransferTable& m_table;
    CComPtr<IDispatch> m_configurationTable;
    LONG m_nTransferObjectCode;
    CComPtr<IDispatch> m_sink;
    LONG m_nId;
    LONG m_nNext = kNotStarted;
    CResultText m_resultText;
    BOOL m_bStarted = FALSE;
    BOOL m_bReported = FALSE;
    // From Start to the final report.
    std::optional<CDocumentUpdateLock> m_updateLock;
};

}  // namespace corvane::corvhw
