/*
 * Sets the record count to one without reading the archive.
 */
#include "corvhw/core/SingleRecordArchive.h"

void CSingleRecordArchive::SerializeHeader(CArchive&)
{
    SetRecordCount(1);
}
