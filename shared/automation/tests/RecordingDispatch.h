// A fake IDispatch for tests of outgoing calls: the kit's recording sink, which records every
// Invoke (arguments deep-copied in call order, named DISPIDs, flags) and answers what the test
// set: an HRESULT, a result VARIANT, an EXCEPINFO, or what onInvoke does (throw, or write
// through by-reference arguments). Counted like a COM object, starting at 1.
#pragma once

#include "tests/kit/RecordingSink.h"

// What onInvoke throws.
#include "platform/mfc/Exceptions.h"

namespace corvane {

using RecordedVariant = testkit::CVariantCopy;
using RecordedCall = testkit::SCall;
using RecordingDispatch = testkit::CRecordingSink;

}  // namespace corvane
