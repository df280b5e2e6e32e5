/*
 * Maps the dispatch ids of the three digest requests to the handlers of CSwitcherDiagnostics, so
 * that code holding only its IDispatch can call them. Each takes an object and a LONG and returns
 * nothing through the call itself.
 */
#include "corvhw/core/tests/HostTableFixture.h"

namespace host_table_test {

BEGIN_DISPATCH_MAP(CSwitcherDiagnostics, CCmdTarget)
    DISP_FUNCTION_ID(CSwitcherDiagnostics, "CommunicationPortDigest",
                     DiagnosticInformationDispid::CommunicationPortDigest, CommunicationPortDigest, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CSwitcherDiagnostics, "MiscellaneousDigest", DiagnosticInformationDispid::MiscellaneousDigest,
                     MiscellaneousDigest, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CSwitcherDiagnostics, "AudioGroupsDigest", DiagnosticInformationDispid::AudioGroupsDigest,
                     AudioGroupsDigest, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace host_table_test
