#include "corvhw/link/serial/tests/SerialTestSupport.h"

IMPLEMENT_BLOCK_POOL(CRecordingBuffer)
