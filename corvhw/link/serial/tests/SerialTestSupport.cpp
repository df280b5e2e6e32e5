/*
 * Supplies the out-of-class definitions behind the block pool CRecordingBuffer declares.
 */
#include "corvhw/link/serial/tests/SerialTestSupport.h"

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CRecordingBuffer)

}  // namespace corvane::corvhw
