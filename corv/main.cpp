// The configuration server: registers itself, or serves automation clients when started by
// COM, or runs the operator's configuration window.
#include "corv/core/CorvApp.h"

#include "platform/log/Log.h"
#include "platform/ui/WinMain.h"

namespace {

corvane::corv::CCorvApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    LogOpen();
    return AfxWinMain(argc, argv);
}
