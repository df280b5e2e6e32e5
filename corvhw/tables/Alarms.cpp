/*
 * Builds the alarm table from the system capacity and starts the operations that concern all
 * alarms. The capacity limits are turned into record sizes once, in the constructor, and the
 * transfer layout reads them from here. Downloads, uploads and mirror copies share that layout in
 * m_transfers, while ResetAllAlarms goes out as a single device request whose end returns to
 * ReportCompletion. The live state is collected from the bytes each alarm has cached.
 */
#include "corvhw/tables/Alarms.h"

#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/core/records/LiveStateWriter.h"
#include "corvhw/core/transfers/MirroredDownloadOperation.h"
#include "corvhw/core/transfers/WireRecordLayout.h"
#include "corvhw/tables/Alarm.h"

#include "shared/AlarmDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

namespace C = SystemCapacityDispid;

constexpr BYTE kResetAllCode = 0x90;
// Status record codes of the live state.
constexpr BYTE kActiveRecord = 0x91;
constexpr BYTE kDisplayingVideoRecord = 0x92;

// A negative capacity value counts as 0; cast directly, -1 would become 4294967295 alarms or
// cameras.
DWORD Limit(const CSystemCapacityRecord& capacity, DISPID dispid)
{
    return static_cast<DWORD>(std::max<LONG>(capacity.GetValue(dispid), 0));
}

}  // namespace

// The base class is built first, so GetCount is already valid for the transfer sites. The arm set
// size rounds up to whole bytes: 10 monitor groups need 2 bytes, 16 also 2, and 17 need 3.
CAlarms::CAlarms(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CCorvaneTable(document, Limit(capacity, C::AlarmLimit)), m_site(site),
      m_cameraFormat(CNumberFormat::FromCount(Limit(capacity, C::CameraLimit))),
      m_nAlarmCameraLimit(Limit(capacity, C::AlarmCameraLimit)), m_nTitleLength(Limit(capacity, C::AlarmTitleLength)),
      m_nCharacterSetSize(static_cast<LONG>(Limit(capacity, C::CharacterSetSize))),
      m_nActionLength(Limit(capacity, C::AlarmCustomCommandCombinedLengthLimit)),
      m_nArmSetSize((Limit(capacity, C::MonitorGroupLimit) + 7) / 8),
      m_transfers{CAlarmTransferLayout(*this), CTableTransferSite(*this, site, GetCount(), TableDispid::Download),
                  CTableTransferSite(*this, site, GetCount(), TableDispid::Upload)}
{
    // All alarms are built by placement new in this block, so none may be deleted on its own;
    // CAlarm's final release runs only the destructor.
    CMessageBuffer& block = CreateItemBlock(sizeof(CAlarm));
    for (LONG number = 1; number <= GetCount(); ++number)
        SetItem(number, new (block.Allocate(sizeof(CAlarm))) CAlarm(document, *this, number));
}

LONG CAlarms::GetObjectType()
{
    return ObjectTypeCode::HardwareAlarms;
}

void CAlarms::AppendLiveState(CString& block)
{
    CLiveStateWriter writer;
    // flag selects which cached byte to read. Any value but 0 sets the bit, including the 0xFF
    // kept for a record that came without its byte.
    const auto bits = [&](BYTE type, LONG (CAlarm::*flag)() const) {
        writer.AppendBits(type, GetNumberFormat(), GetCount(),
                          [&](LONG n) { return (static_cast<const CAlarm&>(*GetItem(n)).*flag)() != 0; });
    };
    bits(kActiveRecord, &CAlarm::GetActiveByte);
    bits(kDisplayingVideoRecord, &CAlarm::GetDisplayingVideoByte);
    writer.AppendTo(block);
}

LONG CAlarms::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    using Layout = CAlarmTransferLayout;
    // Both kinds of download, plain and mirrored, are given in their checked form, so the refusal
    // of illegal action texts holds with either.
    return SubmitDownload<CCheckedWireDownload<CTableDownloadOperation, Layout>,
                          CCheckedWireDownload<CMirroredDownloadOperation, Layout>>(*GetDocument(), m_transfers,
                                                                                    configurationTable, sink, id);
}

LONG CAlarms::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitUpload<CTableUploadOperation>(*GetDocument(), m_transfers, configurationTable, sink, id);
}

LONG CAlarms::CreateMirrorCopyOperation(LONG)
{
    // The entry number is not used: a mirror copy is submitted for the table as a whole, with the
    // download's site.
    return SubmitMirrorCopy(*GetDocument(), m_transfers.download, m_transfers.layout);
}

void CAlarms::ReportCompletion(LPDISPATCH sink, LONG id, DISPID dispid, HRESULT status)
{
    NotifyPropertyChange(GetSinkList(), sink, id, dispid, VT_EMPTY, status);
}

void CAlarms::ResetAllAlarms(LPDISPATCH sink, LONG id)
{
    const std::uint8_t message[] = {kResetAllCode};
    IRequestOwner& owner = m_site.GetRequestOwner();
    // The table passes itself as the device, so the completion arrives here and not at an alarm.
    // The message is the code alone, without an alarm number.
    auto* request = new CDeviceRequest(sink, id, owner, *this, AlarmsDispid::ResetAllAlarms, message);
    if (!IsEnabled()) {
        // A disabled table fails the request rather than returning silently, so the call still
        // ends for its sink and id.
        request->Fail();
        return;
    }
    owner.SendRequest(request);
}

BEGIN_DISPATCH_MAP(CAlarms, CCorvaneTable)
    DISP_FUNCTION_ID(CAlarms, "ResetAllAlarms", AlarmsDispid::ResetAllAlarms, ResetAllAlarms, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
