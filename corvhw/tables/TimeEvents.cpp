/*
 * Builds the time event table from the switcher's capacity and starts its transfers. The
 * constructor settles the number of events, the field formats of the records and the sizes of the
 * transfer sites once. The Create methods then pick an operation type and pass the same layout on,
 * with one site for downloads and one for uploads.
 */
#include "corvhw/tables/TimeEvents.h"

#include "corvhw/core/transfers/DeviceTransfers.h"
#include "corvhw/core/transfers/MirroredDownloadOperation.h"
#include "corvhw/tables/TimeEvent.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

namespace C = SystemCapacityDispid;

DWORD Limit(const CSystemCapacityRecord& capacity, DISPID dispid)
{
    // A negative capacity value counts as 0; cast directly, -1 would become 4294967295.
    return static_cast<DWORD>(std::max<LONG>(capacity.GetValue(dispid), 0));
}

CTimeEventWire Wire(const CSystemCapacityRecord& capacity)
{
    const auto format = [&](DISPID limit) { return CNumberFormat::FromCount(Limit(capacity, limit)); };
    return CTimeEventWire(
        {format(C::MonitorLimit), format(C::CameraLimit), format(C::SequenceLimit), format(C::AlarmLimit)},
        Limit(capacity, C::TimeEventMessageLength), Limit(capacity, C::CharacterSetSize));
}

}  // namespace

CTimeEvents::CTimeEvents(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CCorvaneTable(document, Limit(capacity, C::TimeEventLimit)), m_site(site), m_wire(Wire(capacity)),
      m_layout({kCode, kGroup, ObjectTypeCode::TimeEvents}, GetNumberFormat(), m_wire),
      m_downloadSite(*this, site, GetCount(), TableDispid::Download),
      m_uploadSite(*this, site, GetCount(), TableDispid::Upload)
{
    // One block holds all the events, each built in place with its number from 1 up. This is why
    // CTimeEvent's final release runs the destructor and frees no memory.
    CMessageBuffer& block = CreateItemBlock(sizeof(CTimeEvent));
    for (LONG number = 1; number <= GetCount(); ++number)
        SetItem(number, new (block.Allocate(sizeof(CTimeEvent))) CTimeEvent(document, *this, number));
}

LONG CTimeEvents::GetObjectType()
{
    return ObjectTypeCode::HardwareTimeEvents;
}

LONG CTimeEvents::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    // The first type is the plain download, the second the mirrored one; both check the records
    // through the same layout.
    return SubmitDownload<CCheckedWireDownload<CTableDownloadOperation, Layout>,
                          CCheckedWireDownload<CMirroredDownloadOperation, Layout>>(
        *GetDocument(), m_downloadSite, m_layout, configurationTable, sink, id);
}

LONG CTimeEvents::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    return SubmitTransfer<CTableUploadOperation>(*GetDocument(), m_uploadSite, m_layout, configurationTable, sink, id);
}

LONG CTimeEvents::CreateMirrorCopyOperation(LONG)
{
    // A copy writes to a controller, so it uses the download site.
    return SubmitMirrorCopy(*GetDocument(), m_downloadSite, m_layout);
}

}  // namespace corvane::corvhw
