// The proxies of the hardware server's tables that have only the transfer pair and whose rows
// have no twins: users, monitor groups, audio groups and service requests.
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareTableProxy.h"

namespace corvane::corv {

class CHardwareUsersProxy final : public CHardwareTableProxy {};
class CHardwareMonitorGroupsProxy final : public CHardwareTableProxy {};
class CHardwareAudioGroupsProxy final : public CHardwareTableProxy {};
class CHardwareServiceRequestsProxy final : public CHardwareTableProxy {};

}  // namespace corvane::corv
