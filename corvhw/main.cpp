// The hardware server: started by hand it registers (or, with "/UnregServer", unregisters)
// itself and ends; started by COM it serves its clients until the last live object is gone.
#include "corvhw/core/server/CorvHWApp.h"
#include "platform/log/Log.h"

namespace {

corvane::corvhw::CCorvHWApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    LogOpen();
    const int runCode = theApp.InitInstance(argc, argv) ? theApp.Run() : 0;
    return theApp.ExitInstance(runCode);
}
