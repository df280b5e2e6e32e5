// What the tests of the set-up and audio group tables share: an on-line document whose
// request owner is a pair of simulated controllers (primary and back-up), the controllers'
// diagnostic objects answering the tables' digests, one capacity for host and switchers,
// the configuration server's RawData of those tables, and calls of the transfer members as
// the configuration server makes them.
#pragma once

#include "corvhw/core/records/TableRecords.h"
#include "corvhw/core/transfers/tests/CameraRecordSet.h"
#include "corvhw/core/transfers/tests/SimulatedControllersDocument.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace host_table_test {

using namespace device_test;
using transfer_test::CFakeConfigurationTable;
using transfer_test::CSimulatedControllersDocument;
using transfer_test::CSimulatedDiagnostics;
using transfer_test::CSimulatedTable;
using transfer_test::SingleRecordRawData;

constexpr LONG kId = 9;

// The values of the capacity that lay the tables out.
struct SShape {
    std::uint16_t specificationVersion = 640;
    LONG characterSetSize = 256;
    LONG audioGroups = 6;
    LONG titleLength = 5;
    LONG cameras = 20;
};

inline switchersim::SimulatorConfig SimulatorConfig(const SShape& shape)
{
    switchersim::SimulatorConfig config;
    config.specificationVersion = shape.specificationVersion;
    config.capacity[switchersim::kCharacterSetSize] = shape.characterSetSize;
    config.capacity[switchersim::kAudioGroupLimit] = shape.audioGroups;
    config.capacity[switchersim::kAudioGroupTitleLength] = shape.titleLength;
    config.capacity[switchersim::kAudioGroupCameraLimit] = shape.cameras;
    return config;
}

inline std::unique_ptr<CSystemCapacityRecord> HostCapacity(const SShape& shape)
{
    namespace D = SystemCapacityDispid;
    return CapacityWith({{D::CharacterSetSize, shape.characterSetSize},
                         {D::AudioGroupLimit, shape.audioGroups},
                         {D::AudioGroupTitleLength, shape.titleLength},
                         {D::AudioGroupCameraLimit, shape.cameras}});
}

// A document on simulated controllers of shape, with the diagnostic objects of both.
class HostTableTest : public ::testing::Test {
protected:
    explicit HostTableTest(const SShape& shape = {})
        : config(SimulatorConfig(shape)), capacity(HostCapacity(shape)), table(config),
          document(table, shape.specificationVersion), primaryDiagnostics(table.primary),
          backUpDiagnostics(table.backUp)
    {
        document.primaryDiagnostics = &primaryDiagnostics;
        document.backUpDiagnostics = &backUpDiagnostics;
    }

    // Calls member (Download or Upload) of object as the configuration server would.
    void Call(CCmdTarget& object, DISPID member, IDispatch* configuration)
    {
        sink.calls.clear();
        table.sent.clear();
        ASSERT_EQ(Method(object, member, {Dispatch(configuration), Dispatch(&sink), Long(kId)}), S_OK);
    }
    std::string Final() const { return sink.calls.empty() ? "" : sink.calls.back(); }

    switchersim::SimulatorConfig config;
    std::unique_ptr<CSystemCapacityRecord> capacity;
    CSimulatedTable table;
    CSimulatedControllersDocument document;
    CSimulatedDiagnostics primaryDiagnostics;
    CSimulatedDiagnostics backUpDiagnostics;
    RecordingSink sink;
};

}  // namespace host_table_test

}  // namespace corvane::corvhw
