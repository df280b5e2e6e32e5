// The bases of the proxies of the hardware server's rows; a row proxy is bound with the twin's
// cookie from the twin table's enumeration.
//
// CHardwareRowProxy: the member every row has, its number.
// CHardwareUserErrorProxy: adds the user-error members of the monitors and keyboards.
//
// Arguments named user are the logical number of the user on whose behalf the switcher acts;
// sink and id pass through unchanged, and the hardware server answers later on that sink
// under the member's own DISPID.
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareTwinProxy.h"

namespace corvane::corv {

class CHardwareRowProxy : public CHardwareCommonProxy {
public:
    // The row's number in the switcher.
    LONG GetNumber();
};

class CHardwareUserErrorProxy : public CHardwareRowProxy {
public:
    // Non-zero while the device shows an error.
    SHORT GetDisplayingError();
    SHORT GetErrorDisplay();
    SHORT GetErrorCode();
    LONG GetLockingUser();
};

}  // namespace corvane::corv
