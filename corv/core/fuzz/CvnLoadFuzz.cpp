// libFuzzer entry for opening a configuration file in a new document, as File Open does: any
// input either opens or is refused, and a refused one leaves the document's tables as they
// were. The document's hardware
// document is a class object of this process; the status client finds no status server and
// its message is answered.
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvExceptions.h"
#include "corv/core/tests/support/FakeHardwareDocument.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApplication.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace corvane::corv {
namespace {

// The memory images of every table of document, in a fixed order.
std::vector<std::vector<BYTE>> ImagesOf(CCorvDoc& document)
{
    std::vector<std::vector<BYTE>> images;
    for (CNoRawDataCorvaneObject* table : std::initializer_list<CNoRawDataCorvaneObject*>{
             document.GetCapacity(), document.GetCameras(), document.GetMonitors(), document.GetMonitorGroups(),
             document.GetAlarms(), document.GetUsers(), document.GetKeyboards(), document.GetSequences(),
             document.GetTimeEvents(), document.GetAudioGroups(), document.GetServiceRequests(), document.GetScript(),
             document.GetCommunicationPortSetup(), document.GetMiscellaneousSetup()})
        images.push_back(table_collection::ImageOf(*table));
    return images;
}

struct Harness {
    Harness()
    {
        EnsureUiApplication();
        CoInitialize(nullptr);
        registration = corv_test::RegisterFakeHardwareDocument();
        corv_test::FakeHardwareDispatcher() = &dispatcher;
    }

    ScopedCorvaneRoot root{"corv-cvn-fuzz"};
    RecordingDispatch dispatcher;
    DWORD registration = 0;
    const std::filesystem::path path = root.Path() / "input.cvn";
};

}  // namespace
}  // namespace corvane::corv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvane::corv;
    static Harness harness;
    std::ofstream(harness.path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The status client's message, and the refusal's.
    QueueMessageBoxAnswer(IDOK);
    QueueMessageBoxAnswer(IDOK);
    auto* document = new CCorvDoc;
    document->OnNewDocument();
    const std::vector<std::vector<BYTE>> before = ImagesOf(*document);
    BOOL opened = FALSE;
    try {
        opened = document->OnOpenDocument(harness.path.c_str());
    } catch (const CQuendalFileException&) {
        // Refused; File Open reports it.
    }
    TakeShownMessageBoxes();
    if (!opened && ImagesOf(*document) != before)
        std::abort();
    document->OnCloseDocument();
    return 0;
}
