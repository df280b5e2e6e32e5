#include "corv/core/Application.h"

#include "corv/core/CorvClassIds.h"

#include "platform/mfc/ObjectFactory.h"
#include "platform/mfc/OleLock.h"

namespace {

COleObjectFactory g_applicationFactory(kCorvApplicationClass, RUNTIME_CLASS(CApplication), FALSE,
                                       kCorvApplicationProgId);

}  // namespace

IMPLEMENT_DYNCREATE(CApplication, CCmdTarget)

CApplication::CApplication()
{
    EnableAutomation();
    AfxOleLockApp();
}

CApplication::~CApplication()
{
    AfxOleUnlockApp();
}
