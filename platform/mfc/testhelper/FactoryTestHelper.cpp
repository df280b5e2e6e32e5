// The automation server of the factory tests: one class, "Corvane.FactoryTest.1", whose objects
// tell the process they live in. Started by hand ("/RegServer", "/UnregServer") it writes or
// removes its registry entries and ends; started by COM ("-Embedding") it serves until its last
// object is gone.
#include "platform/mfc/CommandLineInfo.h"
#include "platform/mfc/ObjectFactory.h"
#include "platform/mfc/OleLock.h"
#include "platform/mfc/OleServer.h"
#include "platform/ole/Activation.h"

#include <unistd.h>

namespace {

constexpr CLSID kFactoryTestClass{0x6a1c0101, 0x2222, 0x4333, {0x84, 0x44, 0x55, 0x55, 0x66, 0x66, 0x77, 0x01}};

class CFactoryTarget : public CCmdTarget {
    DECLARE_DYNCREATE(CFactoryTarget)

public:
    CFactoryTarget()
    {
        EnableAutomation();
        AfxOleLockApp();
    }
    ~CFactoryTarget() override { AfxOleUnlockApp(); }

protected:
    LONG GetPid() { return getpid(); }

    DECLARE_DISPATCH_MAP()
};

IMPLEMENT_DYNCREATE(CFactoryTarget, CCmdTarget)

BEGIN_DISPATCH_MAP(CFactoryTarget, CCmdTarget)
    DISP_PROPERTY_EX_ID(CFactoryTarget, "Pid", 1, GetPid, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

COleObjectFactory g_factory(kFactoryTestClass, RUNTIME_CLASS(CFactoryTarget), FALSE, "Corvane.FactoryTest.1");

}  // namespace

int main(int argc, char** argv)
{
    CCommandLineInfo info;
    AfxParseCommandLine(info, argc, argv);
    if (info.m_nShellCommand == CCommandLineInfo::AppUnregister)
        return COleObjectFactory::UpdateRegistryAll(FALSE) ? 0 : 1;
    if (!info.RunEmbedded() && !info.RunAutomated())
        return COleObjectFactory::UpdateRegistryAll(TRUE) ? 0 : 1;
    if (FAILED(CoInitialize(nullptr)) || !COleObjectFactory::RegisterAll())
        return 1;
    AfxOleServeUntilLastObject();
    COleObjectFactory::RevokeAll();
    CoUninitialize();
    return 0;
}
