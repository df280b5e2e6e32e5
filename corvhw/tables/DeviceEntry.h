// CDeviceEntry: what the camera and the monitor objects share on top of their entry base
// (Base: CTableEntry for a camera, CCorvaneUserError for a monitor): the document's device
// site and the table's device numbers, the record of whether a reply message told the
// requester of its member, how a command goes to the switcher and how a value the switcher
// reports reaches the requester and the other sinks.
//
// The table builds the entry; site and numbers are the table's and outlive the entry. Main
// thread only.
#pragma once

#include "corvhw/tables/DeviceRequest.h"

#include <span>

class CCmdTarget;

namespace corvane::corvhw {

class IDeviceSite;
class IObjectDocument;
struct SDeviceNumbers;

template <class Base>
class CDeviceEntry : public Base, public IRequestDevice {
public:
    CReplyWatch& GetReplyWatch() override { return m_replyWatch; }

protected:
    // Entry number of table (not owned), with site and numbers (not owned).
    CDeviceEntry(IObjectDocument* document, CCmdTarget* table, LONG number, IDeviceSite& site,
                 const SDeviceNumbers& numbers);

    IDeviceSite& GetSite() const { return m_site; }
    const SDeviceNumbers& GetNumbers() const { return m_numbers; }

    // Sends the command message for member dispid; without a document link, or detached,
    // the requester hears E_FAIL at once.
    void Send(DISPID dispid, std::span<const std::uint8_t> message, LPDISPATCH sink, LONG id);
    // Sends request; without a document link, or detached, it fails at once.
    void Submit(CDeviceRequest* request);
    // The switcher reported value (of type vt) of member dispid: the requester (when given)
    // hears status 0, every other sink kPropertyChanged.
    void NotifyReported(LPDISPATCH sink, LONG id, DISPID dispid, VARTYPE vt, int value);

private:
    IDeviceSite& m_site;
    const SDeviceNumbers& m_numbers;
    CReplyWatch m_replyWatch;
};

}  // namespace corvane::corvhw
