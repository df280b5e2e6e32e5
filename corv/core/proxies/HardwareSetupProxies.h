// The proxies of the hardware server's set-up objects, tables of one record each that
// transfer as the other tables do (CHardwareTableProxy):
//
// CHardwareCommunicationPortSetupProxy: the switcher's port assignments.
// CHardwareMiscellaneousSetupProxy: the site-wide options, with a second transfer pair.
// CHardwareScriptProxy: the command-language script.
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareTableProxy.h"

namespace corvane::corv {

class CHardwareCommunicationPortSetupProxy final : public CHardwareTableProxy {};

class CHardwareMiscellaneousSetupProxy final : public CHardwareTableProxy {
public:
    void DownloadOther(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void UploadOther(LPDISPATCH table, LPDISPATCH sink, LONG id);
};

class CHardwareScriptProxy final : public CHardwareTableProxy {};

}  // namespace corvane::corv
