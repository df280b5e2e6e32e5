// The stand-in status server for tests that make configuration documents, each of which
// creates a status client: registered in the test's own registry, so that no document asks
// why the status server is missing.
#pragma once

#include "corv/core/StatDocDriver.h"
#include "corv/core/testhelper/StandInProtocol.h"

#include "platform/ole/Activation.h"
#include "platform/win32/Registry.h"

#include <string>

namespace corvane::corv {

namespace corv_test {

// FALSE when the registry refused an entry.
inline BOOL RegisterStandInStatusServer()
{
    const std::string classId = GuidToString(stand_in::kStatusServer);
    return RegSetValue(HKEY_CLASSES_ROOT, (std::string(kStatusServerProgId) + "\\CLSID").c_str(), REG_SZ,
                       classId.c_str(), 0) == ERROR_SUCCESS &&
           RegSetValue(HKEY_CLASSES_ROOT, ("CLSID\\" + classId + "\\InprocServer32").c_str(), REG_SZ,
                       CORVANE_STAND_IN_SERVERS, 0) == ERROR_SUCCESS;
}

}  // namespace corv_test

}  // namespace corvane::corv
