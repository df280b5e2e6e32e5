// IPropertyReporter: how an object of the hardware server tells its clients that a property
// changed. Main thread only.
#pragma once

#include "shared/StatusCodes.h"

#include "platform/ole/Dispatch.h"
#include "platform/ole/Variant.h"

namespace corvane::corvhw {

class IPropertyReporter {
public:
    // The general fan-out: the requester (sink, when not null) gets status with the value,
    // every other advised sink gets the change with kPropertyChanged. value is only read.
    virtual void NotifyPropertyChange(IDispatch* sink, LONG id, DISPID dispid, HRESULT status,
                                      const VARIANT& value) = 0;

protected:
    ~IPropertyReporter() = default;
};

}  // namespace corvane::corvhw
