/*
 * Saves and restores a VARIANT array as raw bytes, so no string is duplicated, no reference is
 * counted and nothing is cleared.
 */
#include "shared/automation/SavedArguments.h"

#include <cstring>
#include <new>

namespace corvane {

CSavedArguments::~CSavedArguments()
{
    if (m_copy)
        std::memcpy(m_pCallerArray, m_copy.get(), sizeof(VARIANT) * m_count);
}

BOOL CSavedArguments::Save(VARIANT* array, UINT count)
{
    if (m_copy || array == nullptr)
        return FALSE;
    m_copy.reset(new (std::nothrow) VARIANT[count]);
    if (!m_copy)
        return FALSE;
    std::memcpy(m_copy.get(), array, sizeof(VARIANT) * count);
    // Recorded only once the copy exists.
    m_pCallerArray = array;
    m_count = count;
    return TRUE;
}

}  // namespace corvane
