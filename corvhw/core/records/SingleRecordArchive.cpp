/*
 * Fixes the set at one record without touching the archive.
 */
#include "corvhw/core/records/SingleRecordArchive.h"

namespace corvane::corvhw {

void CSingleRecordArchive::SerializeHeader(CArchive&)
{
    SetRecordCount(1);
}

}  // namespace corvane::corvhw
