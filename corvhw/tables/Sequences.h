// CSequences: the switcher's sequence table in the hardware server. It has no entry objects:
// it carries sequences between the configuration server and the switcher (the table either
// way, the table's programmed sequences down, one sequence either way) and deletes one or
// all sequences on the switcher. Its transfers read their records from the configuration
// object at their start and write them back at their end; the table keeps none.
//
// Each transfer member reports progress and its one final status on the caller's sink under
// its own DISPID; the deletes report their one status. Nothing carries a value, so no other
// sink hears of them.
//
// The document creates it with its capacity and owns it; site outlives it. Main thread only.
#pragma once

#include "corvhw/core/objects/ConfigurationObject.h"
#include "corvhw/core/records/SequenceWireFormat.h"
#include "corvhw/core/transfers/SequenceTransfers.h"

namespace corvane::corvhw {

class CSystemCapacityRecord;
class ISequenceSite;

class CSequences final : public CNumberedConfigurationObject {
public:
    CSequences(IObjectDocument* document, ISequenceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    // The table download of all sequences.
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // While mirroring, a changed sequence (entry) is copied to the back-up controller when
    // the controllers' digests of it differ; entry 0 brings all the back-up's sequences in
    // line when the table digests differ. Otherwise nothing.
    LONG CreateMirrorCopyOperation(LONG entry) override;

    const CSequenceWireFormat& GetWireFormat() const { return m_format; }

protected:
    void DeleteSequence(LONG sequence, LPDISPATCH sink, LONG id);
    void DeleteAllSequences(LPDISPATCH sink, LONG id);
    void DownloadProgrammedSequences(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    // Sends nothing: the caller hears E_FAIL before the call returns.
    void UploadProgrammedSequences(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    void DownloadSequence(LPDISPATCH configurationSequence, LPDISPATCH sink, LONG id);
    void UploadSequence(LPDISPATCH configurationSequence, LPDISPATCH sink, LONG id);

    DECLARE_DISPATCH_MAP()

private:
    // The owner of one member's transfer operations: the site's request owner, reporting to
    // the caller's sink under the member's DISPID; its count is the table's.
    class CMemberOwner final : public ITransferTable {
    public:
        CMemberOwner(CSequences& table, DISPID dispid) : m_table(table), m_dispid(dispid) {}

        void ExternalAddRef() override { m_table.ExternalAddRef(); }
        void ExternalRelease() override { m_table.ExternalRelease(); }
        void AddPendingRequest() override { Owner().AddPendingRequest(); }
        void RemovePendingRequest() override { Owner().RemovePendingRequest(); }
        void SendRequest(CRequestNode* node) override { Owner().SendRequest(node); }
        BOOL IsOnLine() override { return Owner().IsOnLine(); }
        SLineSettings GetLineSettings() override { return Owner().GetLineSettings(); }
        void MirroringUpdateLock(BOOL lock) override { Owner().MirroringUpdateLock(lock); }
        void NotifySink(IDispatch* sink, LONG id, HRESULT status) override;
        void PostStatus(CRequestNode* node) override { Owner().PostStatus(node); }
        void PostReply(CRequestNode* request, CLinkChannel* link, std::span<const std::uint8_t> payload) override
        {
            Owner().PostReply(request, link, payload);
        }
        void BroadcastUnsolicited(std::span<const std::uint8_t> payload) override
        {
            Owner().BroadcastUnsolicited(payload);
        }
        BOOL IsMainThread() override { return Owner().IsMainThread(); }
        void OperationEnded() override { Owner().OperationEnded(); }
        void RunOnMainThread(std::function<void()> work, DWORD timeoutMs) override
        {
            Owner().RunOnMainThread(std::move(work), timeoutMs);
        }
        LONG GetCount() override { return static_cast<LONG>(m_table.GetNumberFormat().GetCount()); }

    private:
        IRequestOwner& Owner();

        CSequences& m_table;
        DISPID m_dispid;
    };

    void Download(CMemberOwner& owner, ESequenceTransfer kind, LPDISPATCH configuration, LPDISPATCH sink, LONG id);
    void Upload(CMemberOwner& owner, ESequenceTransfer kind, LPDISPATCH configuration, LPDISPATCH sink, LONG id);
    void Delete(DISPID dispid, const CSequenceWireFormat::Bytes& message, LPDISPATCH sink, LONG id);

    ISequenceSite& m_site;
    CSequenceWireFormat m_format;
    CMemberOwner m_download;
    CMemberOwner m_upload;
    CMemberOwner m_downloadProgrammed;
    CMemberOwner m_downloadSequence;
    CMemberOwner m_uploadSequence;
};

}  // namespace corvane::corvhw
