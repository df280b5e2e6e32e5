// IControllerSite: what a controller and its diagnostic object need of the hardware document
// they belong to beyond what every object needs (IObjectDocument). The hardware document
// implements it. Main thread only.
#pragma once

#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane::corvhw {

class CControllerLink;
class IRequestOwner;

class IControllerSite {
public:
    // The document's primary (backUp FALSE) or back-up link slot: the link it holds, or null.
    virtual CControllerLink* GetControllerLink(BOOL backUp) = 0;
    // The owner of the requests the controllers' objects send: the document.
    virtual IRequestOwner& GetRequestOwner() = 0;
    // Writes number in the sequence table's number format at the front of out (at least 4
    // bytes); the bytes written.
    virtual std::size_t WriteSequenceNumber(LONG number, std::span<std::uint8_t> out) = 0;

protected:
    ~IControllerSite() = default;
};

}  // namespace corvane::corvhw
