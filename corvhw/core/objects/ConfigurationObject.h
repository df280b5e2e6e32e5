// CCorvaneConfigurationObject: the base of every switcher table that can be downloaded to
// the switcher and uploaded from it. Download and Upload hand over to the concrete table's
// operation factories. When the switcher reports that the table changed, the object waits
// for the table's settle time without a further change (CTableChangeTimer), then lets the
// table copy the change to a mirrored controller and tells every advised sink which entry
// changed (TableEntryChanged; 0 when more than one did or the table has no numbers).
//
// CNumberedConfigurationObject: such a table with numbered records: its record count and the
// CNumberFormat in which record numbers travel; a change report names the changed record.
//
// Main thread only.
#pragma once

#include "corvhw/core/objects/CorvaneObject.h"
#include "corvhw/core/records/NumberFormat.h"

namespace corvane::corvhw {

class CTableChangeTimer;

class CCorvaneConfigurationObject : public CCorvaneObject {
public:
    // The table's settle time unless the table says otherwise.
    static constexpr LONG kChangeSettleTimeMs = 6000;

    // document is also the parent; not null.
    explicit CCorvaneConfigurationObject(IObjectDocument* document);
    // Stops a pending change timer; the pending change is not reported.
    ~CCorvaneConfigurationObject() override;

    // Builds and submits the table's download (upload) operation, which reads (writes) the
    // RawData of configurationTable and reports to sink with id. The result is the
    // automation member's (no result).
    virtual LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) = 0;
    virtual LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) = 0;
    // A table change settled: entry changed (0: more than one, or no numbers). Tables copy it
    // to the other controller here while the document mirrors.
    virtual LONG CreateMirrorCopyOperation(LONG entry) = 0;
    // How long a reported change must stay without a further one, in milliseconds.
    virtual LONG GetChangeSettleTime();

    // Nothing: the table has no live state of its own.
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;
    // A change of the table as a whole: arms the change timer with entry 0; uses nothing.
    std::size_t OnTableChanged(std::span<const std::uint8_t> data) override;

    // A change of entry: re-arms a pending timer, or starts one; when none can be started
    // the change is reported at once.
    void ArmChangeTimer(LONG entry);
    // Run by the timer when the quiet period has passed: drops the timer and reports the
    // pending entry.
    void OnChangeSettled();
    // CreateMirrorCopyOperation (its exceptions swallowed), then TableEntryChanged (entry)
    // to every advised sink.
    void ReportTableChange(LONG entry);

    BOOL IsChangePending() const { return m_pChangeTimer != nullptr; }

protected:
    void Download(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    void Upload(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);

    DECLARE_DISPATCH_MAP()

private:
    void StopChangeTimer();

    CTableChangeTimer* m_pChangeTimer = nullptr;  // owned; none while no change is pending
};

class CNumberedConfigurationObject : public CCorvaneConfigurationObject {
public:
    // count: the table's record limit from the system capacity.
    CNumberedConfigurationObject(IObjectDocument* document, DWORD count);

    // A change of one record: decodes its number, arms the change timer with it; the bytes
    // of the number.
    std::size_t OnTableChanged(std::span<const std::uint8_t> data) override;

    const CNumberFormat& GetNumberFormat() const { return m_numberFormat; }

private:
    CNumberFormat m_numberFormat;
};

}  // namespace corvane::corvhw
