// IDeviceSite: what the device tables (monitors, cameras) and their entries need of the
// hardware document beyond what every object needs (IObjectDocument): the owner of the
// requests they send and the versions that their records are laid out for. The on-line
// hardware document implements it. Main thread only.
#pragma once

#include "platform/win32/Types.h"

namespace corvane::corvhw {

class IRequestOwner;

class IDeviceSite {
public:
    // The owner of every request a device sends: while the document is on line its active
    // link sends the request, otherwise the request fails at once.
    virtual IRequestOwner& GetRequestOwner() = 0;
    // The specification version of the controller in use; 0 without a link.
    virtual WORD GetSpecificationVersion() = 0;
    // The document's SystemVersion (the switcher's software revision).
    virtual WORD GetSystemVersion() = 0;

protected:
    ~IDeviceSite() = default;
};

}  // namespace corvane::corvhw
