#include "corvhw/core/records/SingleRecordArchive.h"

void CSingleRecordArchive::SerializeHeader(CArchive&)
{
    SetRecordCount(1);
}
