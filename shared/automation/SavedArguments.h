// CSavedArguments: a bitwise copy of a caller's argument array, put back over it when the
// saver goes. A call that overwrites the caller's DISPPARAMS element by element (the vector
// calls) hands them back exactly as they came; what it wrote there is its own to free
// first. One thread.
#pragma once

#include "platform/ole/Variant.h"

#include <memory>

namespace corvane {

class CSavedArguments {
public:
    CSavedArguments() = default;
    CSavedArguments(const CSavedArguments&) = delete;
    CSavedArguments& operator=(const CSavedArguments&) = delete;
    // Copies the saved VARIANTs back over the caller's array, bit for bit.
    ~CSavedArguments();

    // Saves count VARIANTs of array, which must outlive the saver. FALSE when a save is
    // already held, for a null array and when the copy cannot be allocated.
    BOOL Save(VARIANT* array, UINT count);

private:
    VARIANT* m_pCallerArray = nullptr;
    UINT m_count = 0;
    std::unique_ptr<VARIANT[]> m_copy;
};

}  // namespace corvane
