// logserver: the local server of "Log.Document.1". Started by hand ("/RegServer", "/UnregServer", or no
// switch) it writes or removes its registry entries and ends; started by COM ("-Embedding") it serves until its
// last object is gone. A login for a program with a window is asked of the operator in the login dialog.
#include "outside/login/dialog/PromptingLoginDocument.h"
#include "platform/log/Log.h"
#include "platform/mfc/CommandLineInfo.h"
#include "platform/mfc/ObjectFactory.h"
#include "platform/mfc/OleLock.h"
#include "platform/mfc/OleServer.h"
#include "platform/ole/Activation.h"

namespace {

constexpr CLSID kLogDocumentClass{0x5f1d2a40, 0x7c3b, 0x4e8a, {0x9b, 0x21, 0x3d, 0x4c, 0x5e, 0x6f, 0x70, 0x81}};

// Keeps the process alive while a client holds a login object.
class CServedLoginDocument : public CPromptingLoginDocument {
    DECLARE_DYNCREATE(CServedLoginDocument)

public:
    CServedLoginDocument() { AfxOleLockApp(); }
    ~CServedLoginDocument() override { AfxOleUnlockApp(); }
};

IMPLEMENT_DYNCREATE(CServedLoginDocument, CPromptingLoginDocument)

COleObjectFactory g_factory(kLogDocumentClass, RUNTIME_CLASS(CServedLoginDocument), FALSE, "Log.Document.1");

}  // namespace

int main(int argc, char** argv)
{
    LogOpen();
    CCommandLineInfo info;
    AfxParseCommandLine(info, argc, argv);
    if (info.m_nShellCommand == CCommandLineInfo::AppUnregister)
        return COleObjectFactory::UpdateRegistryAll(FALSE) ? 0 : 1;
    if (!info.RunEmbedded() && !info.RunAutomated())
        return COleObjectFactory::UpdateRegistryAll(TRUE) ? 0 : 1;
    AfxOleSetUserCtrl(FALSE);
    if (FAILED(CoInitialize(nullptr)) || !COleObjectFactory::RegisterAll())
        return 1;
    AfxOleServeUntilLastObject();
    COleObjectFactory::RevokeAll();
    CoUninitialize();
    return 0;
}
