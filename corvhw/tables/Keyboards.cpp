/*
 * Builds the keyboard table from the capacity, starts transfers of its records and writes the
 * keyboards' live state as status records. Each download or upload method pairs one of the three
 * layouts with the transfer site made for that form and direction, then hands both to Download or
 * Upload, which submit the operation to the document. The layouts and sites are members of the
 * table, so they are shared by successive transfers of the same kind. Live state takes another
 * path: it is read straight from the keyboards and does not use the layouts.
 */
#include "corvhw/tables/Keyboards.h"

#include "corvhw/core/records/LiveStateWriter.h"
#include "corvhw/core/records/RecordAppender.h"
#include "corvhw/core/transfers/DeviceTransfers.h"
#include "corvhw/core/transfers/MirroredDownloadOperation.h"
#include "corvhw/tables/Keyboard.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

namespace C = SystemCapacityDispid;

// Status record codes of the live state.
constexpr BYTE kErrorRecord = 0x60;
// The user and monitor records carry one keyboard's number each, while the two flag records below
// cover the whole table as bits.
constexpr BYTE kUserRecord = 0x61;
constexpr BYTE kMonitorRecord = 0x62;
constexpr BYTE kRemoteFunctionRecord = 0x63;
constexpr BYTE kBeepingRecord = 0x64;

// Reads a capacity value as a count, taking a negative one as 0. Without the clamp, -1 would turn
// into 4294967295 in the cast and size the table or its records.
DWORD Limit(const CSystemCapacityRecord& capacity, DISPID dispid)
{
    return static_cast<DWORD>(std::max<LONG>(capacity.GetValue(dispid), 0));
}

}  // namespace

// The base is initialised first, so GetCount() is already valid for the sites. The locked users
// take one bit each, rounded up to whole bytes: 64 users give (64 + 7) / 8 = 8 bytes, 65 give 9,
// and 0 give 0.
CKeyboards::CKeyboards(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CCorvaneDeviceTable(document, Limit(capacity, C::KeyboardLimit)), m_site(site),
      m_userFormat(CNumberFormat::FromCount(Limit(capacity, C::UserLimit))),
      m_monitorFormat(CNumberFormat::FromCount(Limit(capacity, C::MonitorLimit))),
      m_nLockedUsersSize((Limit(capacity, C::UserLimit) + 7) / 8),
      m_nTitleLength(Limit(capacity, C::KeyboardTitleLength)),
      m_nCharacterSetSize(static_cast<LONG>(Limit(capacity, C::CharacterSetSize))),
      m_downloadSite(*this, site, GetCount(), TableDispid::Download),
      m_uploadSite(*this, site, GetCount(), TableDispid::Upload),
      m_downloadOtherSite(*this, site, GetCount(), TableDispid::DownloadOther),
      m_uploadOtherSite(*this, site, GetCount(), TableDispid::UploadOther),
      m_downloadLockoutSite(*this, site, GetCount(), TableDispid::DownloadLockout),
      m_uploadLockoutSite(*this, site, GetCount(), TableDispid::UploadLockout)
{
    // The keyboards are constructed in place in memory taken from one item block, so the size
    // given here and the size of each Allocate must both be that of CKeyboard.
    CMessageBuffer& block = CreateItemBlock(sizeof(CKeyboard));
    // Keyboard numbers start at 1. A limit of 0 leaves the loop unentered and the table empty.
    for (LONG number = 1; number <= GetCount(); ++number)
        SetItem(number, new (block.Allocate(sizeof(CKeyboard))) CKeyboard(document, *this, number));
}

LONG CKeyboards::GetObjectType()
{
    return ObjectTypeCode::HardwareKeyboards;
}

void CKeyboards::AppendLiveState(CString& block)
{
    CLiveStateWriter writer;
    for (LONG n = 1; n <= GetCount(); ++n) {
        // The cast relies on the constructor, which fills the table with CKeyboard items.
        auto& keyboard = static_cast<CKeyboard&>(*GetItem(n));
        // The error record is left out for a keyboard that shows no error, whereas the user and
        // monitor records below are written for every keyboard, whatever their values.
        if (keyboard.GetDisplayingError() != 0)
            CRecordAppender(writer.BeginRecord(kErrorRecord, GetNumberFormat(), n))
                .Byte(static_cast<BYTE>(keyboard.GetDisplayingError()))
                .WordBE(static_cast<std::uint16_t>(keyboard.GetErrorDisplay()))
                .Byte(static_cast<BYTE>(keyboard.GetErrorCode()))
                .Number(m_userFormat, keyboard.GetLockingUser());
        CRecordAppender(writer.BeginRecord(kUserRecord, GetNumberFormat(), n))
            .Number(m_userFormat, keyboard.GetUserValue());
        CRecordAppender(writer.BeginRecord(kMonitorRecord, GetNumberFormat(), n))
            .Number(m_monitorFormat, keyboard.GetMonitorValue());
    }
    // The getter is passed as a member pointer so that both flags share one loop. Any non-zero
    // byte counts as a set bit.
    const auto bits = [&](BYTE type, LONG (CKeyboard::*flag)() const) {
        writer.AppendBits(type, GetNumberFormat(), GetCount(),
                          [&](LONG n) { return (static_cast<const CKeyboard&>(*GetItem(n)).*flag)() != 0; });
    };
    bits(kRemoteFunctionRecord, &CKeyboard::GetRemoteFunctionByte);
    bits(kBeepingRecord, &CKeyboard::GetBeepingByte);
    // The block is touched only here, once all records have been gathered in the writer.
    writer.AppendTo(block);
}

LONG CKeyboards::Download(CKeyboardTransferLayout& layout, CTableTransferSite& site, LPDISPATCH configurationTable,
                          LPDISPATCH sink, LONG id)
{
    // Both operation types are named because the choice between the plain and the mirrored
    // download is made inside SubmitDownload. An upload has a single type.
    return SubmitDownload<CTableDownloadOperation, CMirroredDownloadOperation>(*GetDocument(), site, layout,
                                                                               configurationTable, sink, id);
}

LONG CKeyboards::Upload(CKeyboardTransferLayout& layout, CTableTransferSite& site, LPDISPATCH configurationTable,
                        LPDISPATCH sink, LONG id)
{
    return SubmitTransfer<CTableUploadOperation>(*GetDocument(), site, layout, configurationTable, sink, id);
}

LONG CKeyboards::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Download(m_wholeLayout, m_downloadSite, configurationTable, sink, id);
}

LONG CKeyboards::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Upload(m_wholeLayout, m_uploadSite, configurationTable, sink, id);
}

LONG CKeyboards::CreateDownloadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Download(m_otherLayout, m_downloadOtherSite, configurationTable, sink, id);
}

LONG CKeyboards::CreateUploadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Upload(m_otherLayout, m_uploadOtherSite, configurationTable, sink, id);
}

LONG CKeyboards::CreateDownloadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Download(m_lockoutLayout, m_downloadLockoutSite, configurationTable, sink, id);
}

LONG CKeyboards::CreateUploadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return Upload(m_lockoutLayout, m_uploadLockoutSite, configurationTable, sink, id);
}

LONG CKeyboards::CreateMirrorCopyOperation(LONG)
{
    // The entry argument is ignored: a change to one keyboard copies the whole table, locked users
    // included, and the copy runs under the whole-record download site.
    return SubmitMirrorCopy(*GetDocument(), m_downloadSite, m_wholeLayout);
}

}  // namespace corvane::corvhw
