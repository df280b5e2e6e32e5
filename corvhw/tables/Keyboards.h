// CKeyboards: the switcher's keyboard table in the hardware server. It owns one CKeyboard
// per keyboard the capacity allows (KeyboardLimit), moves the keyboards' configuration in
// three forms (the whole record, the record without its locked users, the locked users
// alone), copies the table to the mirroring partner after a settled change, and writes
// the keyboards' live state for the partner server.
//
// The hardware document creates it when it has a capacity and owns it. Main thread only.
#pragma once

#include "corvhw/core/objects/DeviceTable.h"
#include "corvhw/core/transfers/TableTransferSite.h"
#include "corvhw/link/console/SystemCapacityRecord.h"
#include "corvhw/tables/KeyboardTransferLayout.h"

#include "platform/mfc/String.h"

namespace corvane::corvhw {

class CKeyboard;

class CKeyboards final : public CCorvaneDeviceTable {
public:
    // The keyboards 1..KeyboardLimit of capacity, which sizes the records; site (the
    // document's) outlives the table. Throws the memory exception when the keyboards cannot
    // be had.
    CKeyboards(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    // Appends to block each keyboard's error (when it shows one), user and monitor, then the
    // remote-function and beeping flags as bit ranges, in the host's message form.
    void AppendLiveState(CString& block);

    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // While the document mirrors: the whole records from the controller in use to the
    // other one, unless their digests are equal.
    LONG CreateMirrorCopyOperation(LONG entry) override;
    LONG CreateDownloadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateDownloadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;

    // The formats of the numbers the keyboards' records and commands carry.
    const CNumberFormat& GetUserNumberFormat() const { return m_userFormat; }
    const CNumberFormat& GetMonitorNumberFormat() const { return m_monitorFormat; }
    // Capacity values of the record layout.
    std::size_t GetLockedUsersSize() const { return m_nLockedUsersSize; }
    std::size_t GetTitleLength() const { return m_nTitleLength; }
    LONG GetCharacterSetSize() const { return m_nCharacterSetSize; }
    IDeviceSite& GetSite() const { return m_site; }
    // The active controller's specification version.
    LONG GetSpecificationVersion() const { return m_site.GetSpecificationVersion(); }

private:
    // Submits a download (mirrored while the document mirrors) or an upload of layout,
    // reporting through site.
    LONG Download(CKeyboardTransferLayout& layout, CTableTransferSite& site, LPDISPATCH configurationTable,
                  LPDISPATCH sink, LONG id);
    LONG Upload(CKeyboardTransferLayout& layout, CTableTransferSite& site, LPDISPATCH configurationTable,
                LPDISPATCH sink, LONG id);

    IDeviceSite& m_site;
    CNumberFormat m_userFormat;
    CNumberFormat m_monitorFormat;
    std::size_t m_nLockedUsersSize;
    std::size_t m_nTitleLength;
    LONG m_nCharacterSetSize;
    CKeyboardTransferLayout m_lockoutLayout{*this, CKeyboardTransferLayout::kLockoutCode};
    CKeyboardTransferLayout m_otherLayout{*this, CKeyboardTransferLayout::kOtherCode};
    CKeyboardTransferLayout m_wholeLayout{*this, CKeyboardTransferLayout::kWholeCode};
    CTableTransferSite m_downloadSite;
    CTableTransferSite m_uploadSite;
    CTableTransferSite m_downloadOtherSite;
    CTableTransferSite m_uploadOtherSite;
    CTableTransferSite m_downloadLockoutSite;
    CTableTransferSite m_uploadLockoutSite;
};

}  // namespace corvane::corvhw
