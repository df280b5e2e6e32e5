// What the communication-port set-up, the miscellaneous set-up and the audio group table
// share: failures reported to the caller under the member, downloads to both controllers
// while the document mirrors, the copy of a changed table to the other controller, and the
// switcher's status records addressed to them.
#include "corvhw/core/transfers/tests/CameraRecordSet.h"
#include "corvhw/tables/AudioGroups.h"
#include "corvhw/tables/CommunicationPortSetup.h"
#include "corvhw/tables/MiscellaneousSetup.h"
#include "corvhw/tables/tests/HostTableFixture.h"

#include "shared/StatusCodes.h"
#include "shared/TableDispids.h"

namespace corvane::corvhw {

namespace {

using namespace host_table_test;

// Runs one set of tests over three configuration tables, each described by an STableCase that
// creates the object and supplies its configuration bytes and codes. The fixture builds the case's
// object on the simulated controllers' document. The tests then call its transfer members, compare
// the digests of the primary and back-up tables, and hand it status records directly. The
// configured bytes have to differ from what the simulated controllers start with, or a download
// would leave no difference for the copy test to remove.
Bytes Ports()
{
    CCommunicationPortRecord record;
    // Every slot gets other values: the first field doubles from 1200, so slot 3 holds 9600, 8, 1,
    // 0 and 1.
    for (std::size_t i = 0; i < record.slots.size(); ++i)
        record.slots[i] = {static_cast<LONG>(1200 << i), 8, 1, static_cast<LONG>(i % 3), static_cast<LONG>(i % 2)};
    return SingleRecordRawData(record);
}

Bytes Miscellaneous()
{
    CMiscellaneousSetupRecord record;
    record.values.fill(1);
    record.shortValue = 30;
    return SingleRecordRawData(record);
}

Bytes AudioGroups()
{
    // The number also goes into the first byte of the set, which keeps the six groups distinct
    // although they share a title.
    return transfer_test::ArchiveRecordSet<CAudioGroupRecord>(6, [](LONG n, CAudioGroupRecord& r) {
        r.name.block.value = n;
        r.name.title = u"AUDIO";
        r.set = {static_cast<BYTE>(n), 0, 0};
    });
}

// What differs between the tables. The members create and configured are functions, so each test
// gets a fresh object and fresh bytes.
struct STableCase {
    const char* name;
    std::function<std::unique_ptr<CCorvaneConfigurationObject>(CSimulatedControllersDocument&,
                                                               const CSystemCapacityRecord&)>
        create;
    LONG transferCode;
    BYTE digestCode;
    std::function<Bytes()> configured;
    std::size_t numberBytes;  // of a table change: the audio groups name their group
};

// The two set-ups ignore the capacity; only the audio groups are built from it. A new row is
// picked up by all the tests below.
const STableCase kTables[] = {
    {"CommunicationPortSetup",
     [](CSimulatedControllersDocument& d, const CSystemCapacityRecord&) {
         return std::unique_ptr<CCorvaneConfigurationObject>(new CCommunicationPortSetup(&d, d));
     },
     ObjectTypeCode::CommunicationPortSetup, 0x10, Ports, 0},
    {"MiscellaneousSetup",
     [](CSimulatedControllersDocument& d, const CSystemCapacityRecord&) {
         return std::unique_ptr<CCorvaneConfigurationObject>(new CMiscellaneousSetup(&d, d));
     },
     ObjectTypeCode::MiscellaneousSetup, 0x20, Miscellaneous, 0},
    {"AudioGroups",
     [](CSimulatedControllersDocument& d, const CSystemCapacityRecord& capacity) {
         return std::unique_ptr<CCorvaneConfigurationObject>(new CAudioGroups(&d, d, capacity));
     },
     ObjectTypeCode::AudioGroups, 0xC0, AudioGroups, 1},
};

class SetupAndAudioGroupTables : public HostTableTest, public ::testing::WithParamInterface<STableCase> {
protected:
    // The base fixture is built first, so its document and capacity are ready here, and it is
    // destroyed after the object that refers to them.
    SetupAndAudioGroupTables() : object(GetParam().create(document, *capacity)) {}

    std::optional<std::uint32_t> Digest(const switchersim::SwitcherTables& tables) const
    {
        // Reads the digest from the simulated tables themselves, not through the object under
        // test.
        return tables.Digests().OfTable(GetParam().digestCode);
    }

    // Owned by pointer so that a test can destroy the table while the document is still there to
    // be checked.
    std::unique_ptr<CCorvaneConfigurationObject> object;
};

TEST_P(SetupAndAudioGroupTables, ReportFailuresToTheCallerUnderTheMember)
{
    struct SFailure {
        const char* name;
        DISPID member;
        BOOL onLine;
        LONG type;
        HRESULT status;
    };
    // Without a link the matching type still gives E_FAIL. On line, the Users code belongs to none
    // of the three tables, so it is the wrong type in every case.
    const SFailure failures[] = {
        {"DownloadWithoutALink", TableDispid::Download, FALSE, GetParam().transferCode, E_FAIL},
        {"UploadWithoutALink", TableDispid::Upload, FALSE, GetParam().transferCode, E_FAIL},
        {"DownloadOfAnotherTable", TableDispid::Download, TRUE, ObjectTypeCode::Users, kUnknownTableType},
        {"UploadIntoAnotherTable", TableDispid::Upload, TRUE, ObjectTypeCode::Users, kUnknownTableType},
    };
    for (const SFailure& f : failures) {
        // All rows share one simulated table, so each sets the link state afresh. The messages
        // sent add up over the rows and must stay empty throughout.
        table.onLine = f.onLine;
        CFakeConfigurationTable configuration(GetParam().configured(), f.type);
        Call(*object, f.member, &configuration);
        EXPECT_EQ(Final(), Heard(f.member, kId, f.status)) << f.name;
        EXPECT_TRUE(table.sent.empty()) << f.name;
        EXPECT_EQ(configuration.writes, 0) << f.name;
    }
    EXPECT_EQ(table.pending, 0);
}

TEST_P(SetupAndAudioGroupTables, DownloadToBothControllersWhileTheDocumentMirrors)
{
    table.mirroring = TRUE;
    CFakeConfigurationTable source(GetParam().configured(), GetParam().transferCode);
    Call(*object, TableDispid::Download, &source);
    EXPECT_EQ(Final(), Heard(TableDispid::Download, kId, S_OK));
    // Keeps the next comparison from passing on two empty lists.
    EXPECT_FALSE(table.SentTo(true).empty());
    EXPECT_EQ(table.SentTo(true), table.SentTo(false));
    EXPECT_EQ(Digest(table.backUp), Digest(table.primary));
}

TEST_P(SetupAndAudioGroupTables, CopyAChangedTableToTheOtherControllerOnlyWhileMirroring)
{
    CFakeConfigurationTable source(GetParam().configured(), GetParam().transferCode);
    Call(*object, TableDispid::Download, &source);
    // The download ran without mirroring and reached the primary alone; without this difference
    // the copy below would prove nothing.
    ASSERT_NE(Digest(table.backUp), Digest(table.primary));

    // The result is 0 whether or not a copy is made, so the count of submitted operations tells
    // them apart: it stays at the download's 1.
    EXPECT_EQ(object->CreateMirrorCopyOperation(0), 0);
    EXPECT_EQ(document.submitted, 1) << "nothing is copied without mirroring";

    table.mirroring = TRUE;
    EXPECT_EQ(object->CreateMirrorCopyOperation(0), 0);
    EXPECT_EQ(Digest(table.backUp), Digest(table.primary));
    EXPECT_EQ(table.pending, 0);
}

TEST_P(SetupAndAudioGroupTables, TakeTheSwitchersRecordsAndWaitForATableChangeToSettle)
{
    const Bytes record = {0x02, 0x07, 0x09};
    // Both handlers return the number of bytes they used, here the whole record, so that routing
    // can go on behind it.
    EXPECT_EQ(object->OnEntryMessage(0x01, record, nullptr, 0), record.size());
    EXPECT_EQ(object->OnRangeMessage(0x01, record, nullptr, 0, TRUE), record.size());

    // A change notice uses only the number bytes: none for the set-ups, one for the audio groups,
    // whose group here is 2.
    EXPECT_EQ(object->OnTableChanged(record), GetParam().numberBytes);
    EXPECT_TRUE(object->IsChangePending());
    EXPECT_EQ(table.updateLocks, 1);
    // The pending change holds one update lock, and destroying the table before the change settles
    // has to give it back.
    object.reset();
    EXPECT_EQ(table.updateLocks, 0);
}

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Tables, SetupAndAudioGroupTables, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corvhw
