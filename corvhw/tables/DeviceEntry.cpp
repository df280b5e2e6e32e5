/*
 * Commands from a camera or monitor entry leave through Send and Submit, and values the switcher
 * reports come back through NotifyReported. The two directions meet in the reply watch:
 * CDeviceRequest opens it around a decoding, and NotifyReported marks it.
 */
#include "corvhw/tables/DeviceEntry.h"

#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/core/objects/UserError.h"
#include "corvhw/link/requests/RequestOwner.h"

namespace corvane::corvhw {

template <class Base>
CDeviceEntry<Base>::CDeviceEntry(IObjectDocument* document, CCmdTarget* table, LONG number, IDeviceSite& site,
                                 const SDeviceNumbers& numbers)
    : Base(document, table, number), m_site(site), m_numbers(numbers)
{
}

template <class Base>
void CDeviceEntry<Base>::Send(DISPID dispid, std::span<const std::uint8_t> message, LPDISPATCH sink, LONG id)
{
    Submit(new CDeviceRequest(sink, id, m_site.GetRequestOwner(), *this, dispid, message));
}

template <class Base>
void CDeviceEntry<Base>::Submit(CDeviceRequest* request)
{
    SubmitDeviceRequest(request, m_site.GetRequestOwner(), this->IsEnabled());
}

template <class Base>
void CDeviceEntry<Base>::NotifyReported(LPDISPATCH sink, LONG id, DISPID dispid, VARTYPE vt, int value)
{
    // Called for every report; the watch ignores it when no reply is being decoded, the sink is
    // null or the member is another one.
    m_replyWatch.Note(sink, dispid);
    NotifyPropertyChange(this->GetSinkList(), sink, id, dispid, vt, S_OK, value);
}

// The cameras' and the monitors' bases.
template class CDeviceEntry<CTableEntry>;
// The template's bodies live in this file, so a new Base needs its own instantiation here to link.
template class CDeviceEntry<CCorvaneUserError>;

}  // namespace corvane::corvhw
