// SendObjectCommand: one command of a hardware object (a keyboard's log-on, an alarm's
// reset) sent to the switcher as a pooled request node whose end goes back to the object.
// The object's document keeps the object alive while the node lives. Main thread only.
#pragma once

#include "corvhw/core/CorvaneObject.h"

#include <cstdint>
#include <span>

// What hears the end of a command.
class ICommandTarget {
public:
    // The command under dispid that sink (with id) asked for ended with status.
    virtual void OnCommandDone(DISPID dispid, IDispatch* sink, LONG id, HRESULT status) = 0;

protected:
    ~ICommandTarget() = default;
};

// The longest command.
inline constexpr std::size_t kLongestCommand = 16;

// Sends message (at most kLongestCommand bytes) through object's document; its end reaches
// target. Without a link, or with object detached, target hears E_FAIL at once.
void SendObjectCommand(CCorvaneObject& object, ICommandTarget& target, DISPID dispid, IDispatch* sink, LONG id,
                       std::span<const std::uint8_t> message);
