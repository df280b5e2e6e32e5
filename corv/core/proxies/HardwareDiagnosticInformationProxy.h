// CHardwareDiagnosticInformationProxy: the proxy of a controller's diagnostic information
// object in the hardware server: the controller's live status and its configuration digest.
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareTwinProxy.h"

namespace corvane::corv {

class CHardwareDiagnosticInformationProxy final : public CHardwareCommonProxy {
public:
    BOOL GetControllerOperational();
    BOOL GetControllerOnLine();
    // The HRESULT with which the controller last went on line, or failed to; the twin answers
    // it as an SCODE.
    LONG GetControllerGoOnLineResult();
    // Asks the controller for the digest of the whole configuration; the digest itself
    // arrives later on sink.
    LONG TableConfigurationDigest(LPDISPATCH sink, LONG id);
};

}  // namespace corvane::corv
