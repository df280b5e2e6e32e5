// The members of the proxies of the hardware server's tables and set-up objects. The table
// object of a transfer is the configuration table's own IDispatch and goes first, then the
// sink and the id.
#include "corv/core/proxies/HardwareAlarmProxies.h"
#include "corv/core/proxies/HardwareCameraProxies.h"
#include "corv/core/proxies/HardwareKeyboardProxies.h"
#include "corv/core/proxies/HardwareMonitorProxies.h"
#include "corv/core/proxies/HardwarePlainTableProxies.h"
#include "corv/core/proxies/HardwareSequencesProxy.h"
#include "corv/core/proxies/HardwareSetupProxies.h"
#include "corv/core/proxies/HardwareTimeEventProxies.h"
#include "corv/core/proxies/tests/ProxyCalls.h"
#include "corv/core/proxies/tests/PublishedDispids.h"

namespace corvane::corv {

namespace {

using namespace proxy_test;

// A transfer case: member(table, sink, id) must call dispid with exactly those.
template <class Proxy>
Case<Proxy> TransferCase(const char* member, void (Proxy::*transfer)(LPDISPATCH, LPDISPATCH, LONG), DISPID dispid,
                         LONG id)
{
    // The lambda outlives this function, so it captures the member pointer and the id by value.
    // Table and sink are both LPDISPATCH, so the compiler accepts them in either order; the
    // expected list below is what fixes table, sink, id as the order on the wire.
    return {member,
            [transfer, id](Proxy& p) {
                (p.*transfer)(Table(), Sink(), id);
                // The transfer members return void, so the lambda hands back None(), which matches
                // the expected result at the end of the case.
                return None();
            },
            dispid,
            DISPATCH_METHOD,
            {Object(Table()), Object(Sink()), I4(id)},
            None()};
}

// The sink-only methods.
template <class Proxy>
Case<Proxy> SinkCase(const char* member, void (Proxy::*call)(LPDISPATCH, LONG), DISPID dispid, LONG id)
{
    // Without a table the expected list has two arguments: ConfigureVideoLossResponse with id 61
    // must arrive as the sink followed by I4(61).
    return {member,
            [call, id](Proxy& p) {
                (p.*call)(Sink(), id);
                return None();
            },
            dispid,
            DISPATCH_METHOD,
            {Object(Sink()), I4(id)},
            None()};
}

using TransferringProxies =
    testing::Types<CHardwareCamerasProxy, CHardwareMonitorsProxy, CHardwareKeyboardsProxy, CHardwareAlarmsProxy,
                   CHardwareTimeEventsProxy, CHardwareSequencesProxy, CHardwareUsersProxy, CHardwareMonitorGroupsProxy,
                   CHardwareAudioGroupsProxy, CHardwareServiceRequestsProxy, CHardwareCommunicationPortSetupProxy,
                   CHardwareMiscellaneousSetupProxy, CHardwareScriptProxy>;

// The fixture holds nothing; Google Test needs a class template here to instantiate the typed
// tests for each proxy in the list.
template <class Proxy>
class TransferringProxy : public testing::Test {
};
// A proxy added to the list gets the test below without further code, but it must have Download
// and Upload with exactly the signature TransferCase takes, or the file does not compile.
TYPED_TEST_SUITE(TransferringProxy, TransferringProxies);

// All the listed proxies are held to the same two dispids from published::Table, so a table whose
// ids differ cannot join this list.
TYPED_TEST(TransferringProxy, DownloadsAndUploadsItsTable)
{
    using P = TypeParam;
    // The ids differ from case to case throughout the file, 51 to 56 in the typed tests and 61 to
    // 76 in the last one, so an id in a failure points to one member.
    ExpectCalls(std::vector<Case<P>>{
        TransferCase<P>("Download", &P::Download, published::Table::Download, 51),
        TransferCase<P>("Upload", &P::Upload, published::Table::Upload, 52),
    });
}

using DeviceTableProxies = testing::Types<CHardwareCamerasProxy, CHardwareMonitorsProxy, CHardwareKeyboardsProxy>;

// A typed suite is bound to one type list, so the shorter list needs a fixture template of its
// own.
template <class Proxy>
class DeviceTableProxy : public testing::Test {
};
TYPED_TEST_SUITE(DeviceTableProxy, DeviceTableProxies);

// Each type in this list must have all four members, since the body is compiled for every one of
// them.
TYPED_TEST(DeviceTableProxy, TransfersTheOtherDataAndTheLockouts)
{
    using P = TypeParam;
    ExpectCalls(std::vector<Case<P>>{
        TransferCase<P>("DownloadOther", &P::DownloadOther, published::Table::DownloadOther, 53),
        TransferCase<P>("UploadOther", &P::UploadOther, published::Table::UploadOther, 54),
        TransferCase<P>("DownloadLockout", &P::DownloadLockout, published::Table::DownloadLockout, 55),
        TransferCase<P>("UploadLockout", &P::UploadLockout, published::Table::UploadLockout, 56),
    });
}

// These members belong to single proxies, so they cannot be typed tests. A vector of cases holds
// one proxy type, which is why each proxy has its own ExpectCalls.
TEST(TableProxies, CallTheirTablesOwnMembers)
{
    using Cameras = CHardwareCamerasProxy;
    ExpectCalls(std::vector<Case<Cameras>>{
        SinkCase<Cameras>("ConfigureVideoLossResponse", &Cameras::ConfigureVideoLossResponse,
                          published::Cameras::ConfigureVideoLossResponse, 61),
        TransferCase<Cameras>("DownloadVideoLossResponse", &Cameras::DownloadVideoLossResponse,
                              published::Cameras::DownloadVideoLossResponse, 62),
        TransferCase<Cameras>("UploadVideoLossResponse", &Cameras::UploadVideoLossResponse,
                              published::Cameras::UploadVideoLossResponse, 63),
        TransferCase<Cameras>("DownloadRemoteLockout", &Cameras::DownloadRemoteLockout,
                              published::Cameras::DownloadRemoteLockout, 64),
        TransferCase<Cameras>("UploadRemoteLockout", &Cameras::UploadRemoteLockout,
                              published::Cameras::UploadRemoteLockout, 65),
    });

    using Monitors = CHardwareMonitorsProxy;
    ExpectCalls(std::vector<Case<Monitors>>{
        TransferCase<Monitors>("DownloadAlarm", &Monitors::DownloadAlarm, published::Monitors::DownloadAlarm, 66),
        TransferCase<Monitors>("UploadAlarm", &Monitors::UploadAlarm, published::Monitors::UploadAlarm, 67),
    });

    using Sequences = CHardwareSequencesProxy;
    // DeleteSequence is written out because its first argument is a number and not a table, so
    // neither helper fits its signature.
    ExpectCalls(std::vector<Case<Sequences>>{
        {"DeleteSequence",
         [](Sequences& p) {
             // The two numbers differ so that an exchange shows: the right call records 9, sink,
             // 68, while a swapped one would record 68, sink, 9.
             p.DeleteSequence(9, Sink(), 68);
             return None();
         },
         published::Sequences::DeleteSequence,
         DISPATCH_METHOD,
         {I4(9), Object(Sink()), I4(68)},
         None()},
        SinkCase<Sequences>("DeleteAllSequences", &Sequences::DeleteAllSequences,
                            published::Sequences::DeleteAllSequences, 69),
        TransferCase<Sequences>("DownloadProgrammedSequences", &Sequences::DownloadProgrammedSequences,
                                published::Sequences::DownloadProgrammedSequences, 70),
        TransferCase<Sequences>("UploadProgrammedSequences", &Sequences::UploadProgrammedSequences,
                                published::Sequences::UploadProgrammedSequences, 71),
        TransferCase<Sequences>("DownloadSequence", &Sequences::DownloadSequence,
                                published::Sequences::DownloadSequence, 72),
        TransferCase<Sequences>("UploadSequence", &Sequences::UploadSequence, published::Sequences::UploadSequence, 73),
    });

    using Alarms = CHardwareAlarmsProxy;
    // Only the reset is checked here; Download and Upload of the alarms are covered by the first
    // typed test.
    ExpectCalls(std::vector<Case<Alarms>>{
        SinkCase<Alarms>("ResetAllAlarms", &Alarms::ResetAllAlarms, published::Alarms::ResetAllAlarms, 74),
    });

    using Miscellaneous = CHardwareMiscellaneousSetupProxy;
    // These two use the dispids of published::Table, as the device tables do. The proxy is not in
    // DeviceTableProxies because that suite also calls the lockout members, which are not part of
    // this case.
    ExpectCalls(std::vector<Case<Miscellaneous>>{
        TransferCase<Miscellaneous>("DownloadOther", &Miscellaneous::DownloadOther, published::Table::DownloadOther,
                                    75),
        TransferCase<Miscellaneous>("UploadOther", &Miscellaneous::UploadOther, published::Table::UploadOther, 76),
    });
}

}  // namespace

}  // namespace corvane::corv
