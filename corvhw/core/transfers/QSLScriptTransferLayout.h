// How the command script travels as a table: its bytes are the entries, each step moves a
// range of them, and the range's first and last travel as zero-based offsets (two-byte
// entry numbers) inside the script's bracket group.
//
// CQSLScriptTransferLayout: the script's table code, group and offsets, its one record (the
// configuration's RawData holds it alone, without a count), and the longest script the
// switcher takes.
//
// CScriptTransferSite: the owner of one script member's transfer operations: the member's
// table transfer site, whose count is the length of the transfer under way (1, the one
// record, until the transfer knows it). The link runs one operation at a time, so one
// length per member serves every operation of the member.
//
// Main thread only, as every table.
#pragma once

#include "corvhw/core/transfers/TableTransferLayout.h"
#include "corvhw/core/transfers/TableTransferSite.h"

namespace corvane::corvhw {

class CScriptRecord;

class CQSLScriptTransferLayout final : public ITableTransferLayout {
public:
    static constexpr BYTE kTableCode = 0xBF;
    static constexpr BYTE kGroup = 0xA0;
    // Offsets travel in two bytes: no transfer may go beyond the last of them.
    static constexpr LONG kLargestLength = 0x10000;

    // lengthLimit: the switcher's QSLScriptDataLengthLimit.
    explicit CQSLScriptTransferLayout(LONG lengthLimit);

    BYTE GetTableCode() override { return kTableCode; }
    BYTE GetBracketGroup() override { return kGroup; }
    const CNumberFormat& GetNumberFormat() override { return m_offsets; }
    LONG GetTransferObjectCode() override;
    CRecordArchive* CreateRecordArchive() override;
    // One byte of the script.
    std::size_t GetLargestRecordSize() override { return 1; }
    // The script's byte at offset entry - 1 (record is a CScriptRecord long enough).
    void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) override;
    void DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in) override;

    // The longest script a transfer moves: the switcher's limit, at most kLargestLength.
    LONG GetLengthLimit() const { return m_nLengthLimit; }

    // The script record of a record set read or made by this layout.
    static CScriptRecord& Script(CRecordArchive& records);

private:
    CNumberFormat m_offsets;
    LONG m_nLengthLimit;
};

class CScriptTransferSite final : public ITransferTable {
public:
    // As CTableTransferSite: table and site outlive the site; dispid: the member.
    CScriptTransferSite(CCorvaneObject& table, IDeviceSite& site, DISPID dispid) : m_site(table, site, 1, dispid) {}

    void SetLength(LONG length) { m_nLength = length; }

    void ExternalAddRef() override { m_site.ExternalAddRef(); }
    void ExternalRelease() override { m_site.ExternalRelease(); }
    void AddPendingRequest() override { m_site.AddPendingRequest(); }
    void RemovePendingRequest() override { m_site.RemovePendingRequest(); }
    void SendRequest(CRequestNode* node) override { m_site.SendRequest(node); }
    BOOL IsOnLine() override { return m_site.IsOnLine(); }
    SLineSettings GetLineSettings() override { return m_site.GetLineSettings(); }
    void MirroringUpdateLock(BOOL lock) override { m_site.MirroringUpdateLock(lock); }
    void NotifySink(IDispatch* sink, LONG id, HRESULT status) override { m_site.NotifySink(sink, id, status); }
    void PostStatus(CRequestNode* node) override { m_site.PostStatus(node); }
    void PostReply(CRequestNode* request, CLinkChannel* link, std::span<const std::uint8_t> payload) override
    {
        m_site.PostReply(request, link, payload);
    }
    void BroadcastUnsolicited(std::span<const std::uint8_t> payload) override { m_site.BroadcastUnsolicited(payload); }
    BOOL IsMainThread() override { return m_site.IsMainThread(); }
    void RunOnMainThread(std::function<void()> work, DWORD timeoutMs) override
    {
        m_site.RunOnMainThread(std::move(work), timeoutMs);
    }
    LONG GetCount() override { return m_nLength; }
    void OperationEnded() override { m_site.OperationEnded(); }

private:
    CTableTransferSite m_site;
    LONG m_nLength = 1;
};

}  // namespace corvane::corvhw
