/*
 * Provides the block pool that CRecordingBuffer declares, defined once here.
 */
#include "corvhw/link/tests/serial/SerialTestSupport.h"

IMPLEMENT_BLOCK_POOL(CRecordingBuffer)
