// The audio groups table: a group's defaults, its logical numbers, the camera set as clients
// see it, copies, and the table stream of the current schema and of files older than groups.
#include "corv/tables/AudioGroups.h"
#include "corv/tables/Sequences.h"

#include "corv/tables/tests/RowRecords.h"

#include "shared/AudioGroupDispids.h"
#include "shared/TableDispids.h"

#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::corv {

using namespace tables_test;
using model_test::ErrorOf;
using namespace std::string_literals;

namespace {

// Model 2: titles of 24 characters, sets of 128 cameras (16 bytes), logical numbers to 9999.
class AudioGroupsTable : public ModelDocument {
protected:
    // The base is built before the table member below, so the document that the table is given
    // already exists.
    AudioGroupsTable() : ModelDocument(2) {}

    CAudioGroup& Group(LONG number) { return *table.GetAt(number); }
    // Copies the bytes out, taking their number from the set itself, so a comparison with sixteen
    // expected bytes checks the set's length as well.
    Bytes CameraBytes(LONG number)
    {
        const CBitSet& set = Group(number).GetCameraSet();
        return Bytes(set.GetData(), set.GetData() + set.GetLength());
    }
    // Puts characters as a client's BSTR into the group's Cameras.
    void PutCameras(LONG number, const std::u16string& characters)
    {
        VARIANT value;
        value.vt = VT_BSTR;
        // The length is passed explicitly, so a zero character does not end the text: 0x01 0x00
        // 0xFF arrives as three characters.
        value.bstrVal = SysAllocStringLen(characters.data(), static_cast<UINT>(characters.size()));
        // Neither call touches the reference count: GetIDispatch(FALSE) adds no reference and the
        // driver's FALSE keeps it from releasing one. Changing just one of them would unbalance
        // the count.
        COleDispatchDriver(Group(number).GetIDispatch(FALSE), FALSE)
            .SetProperty(AudioGroupDispid::Cameras, VT_VARIANT, &value);
        // The caller of a property put still owns the argument, so the string is freed here.
        VariantClear(&value);
    }
    std::u16string GetCameras(LONG number)
    {
        VARIANT value;
        VariantInit(&value);
        COleDispatchDriver(Group(number).GetIDispatch(FALSE), FALSE)
            .GetProperty(AudioGroupDispid::Cameras, VT_VARIANT, &value);
        // SysStringLen counts the zero characters too, and the copy must be made before
        // VariantClear frees the string.
        std::u16string characters(value.bstrVal, SysStringLen(value.bstrVal));
        VariantClear(&value);
        return characters;
    }

    CAudioGroups table{&document, 12};
};

TEST_F(AudioGroupsTable, ANewGroupIsTitledWithItsNumberConfiguredAndHasNoCameras)
{
    // The 14 characters of the name are followed by 10 spaces to fill the title's 24.
    EXPECT_EQ(std::string(Group(12).GetText()), "Audio Group 12          ");
    EXPECT_EQ(Group(12).GetLogicalNumber(), 12);
    EXPECT_EQ(CameraBytes(12), Bytes(16, 0));
    EXPECT_EQ(table.GetConfiguredRows().GetCount(), 12);
}

struct NumberCase {
    LONG number;
    BOOL available;
};

// Both ends of the range and their outer neighbours: 0 and 10000 are refused, 1 and 9999 accepted.
// The marker for an unconfigured row is refused as well.
const NumberCase kNumbers[] = {{0, FALSE}, {1, TRUE}, {9999, TRUE}, {10000, FALSE}, {kUnconfigured, FALSE}};

class LogicalNumbers : public AudioGroupsTable, public testing::WithParamInterface<NumberCase> {};

TEST_P(LogicalNumbers, LieWithinTheCapacitysLimit)
{
    EXPECT_EQ(Group(1).IsLogicalNumberAvailable(GetParam().number), GetParam().available);
}

INSTANTIATE_TEST_SUITE_P(AudioGroups, LogicalNumbers, testing::ValuesIn(kNumbers));

struct CamerasCase {
    const char* name;
    std::u16string put;
    Bytes bytes;
};

// The literals need the s suffix: without it a string would be built only up to its first zero
// character. In the first case the last four of twenty characters are dropped, as the set keeps
// its sixteen bytes.
const CamerasCase kCameras[] = {
    {"LongerIsCut", std::u16string(20, u'\x81'), Bytes(16, 0x81)},
    {"ShorterZeroesTheRest", u"\x0F\xF0"s, Bytes{0x0F, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"ZerosInside", u"\x01\x00\xFF"s, Bytes{0x01, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

class CameraPuts : public AudioGroupsTable, public testing::WithParamInterface<CamerasCase> {};

TEST_P(CameraPuts, CopyOneByteACharacterAndReadBackTheSame)
{
    PutCameras(3, GetParam().put);
    EXPECT_EQ(CameraBytes(3), GetParam().bytes);
    const std::u16string read = GetCameras(3);
    // The text read has one character for each byte of the set, so sixteen are expected even where
    // only two were put.
    EXPECT_EQ(Bytes(read.begin(), read.end()), GetParam().bytes);
    PutCameras(3, read);
    EXPECT_EQ(CameraBytes(3), GetParam().bytes) << "a get put back gives the same set";
}

INSTANTIATE_TEST_SUITE_P(AudioGroups, CameraPuts, testing::ValuesIn(kCameras),
                         [](const auto& info) { return info.param.name; });

TEST_F(AudioGroupsTable, OnlyAChangedSetMarksTheTable)
{
    table.SetModified(FALSE);
    // An empty text stands for sixteen zero bytes, which is what a new group already holds, so
    // nothing changes and the flag stays clear.
    PutCameras(2, u"");
    EXPECT_FALSE(table.IsModified());
    PutCameras(2, u"\x04");
    EXPECT_TRUE(table.IsModified());
}

TEST_F(AudioGroupsTable, CopyTakesBothTitlesButNotTheCameras)
{
    CAudioGroups source(&document, 12);
    source.GetAt(5)->SetTitle("Car Park");
    source.GetAt(5)->SetLogicalNumber(40);
    // This put goes to group 5 of the fixture's table, not of the source, whose own set stays
    // empty. The two tables now differ in their cameras.
    PutCameras(5, u"\x07");

    table.CopyObject(source.GetIDispatch(FALSE));
    EXPECT_EQ(std::string(Group(5).GetText()), "Car Park                ");
    EXPECT_EQ(Group(5).GetLogicalNumber(), 40);
    // Had the copy taken the source's empty set, this byte would be 0.
    EXPECT_EQ(CameraBytes(5)[0], 0x07);
    // The next save writes a copy, also one that changes no title.
    table.SetModified(FALSE);
    table.CopyObject(source.GetIDispatch(FALSE));
    EXPECT_TRUE(table.IsModified());
    // The source is renamed after the copy. If both groups shared one array, the first element
    // read below would be 'G'.
    source.GetAt(5)->SetTitle("Gate");
    VARIANT wide = Group(5).GetWideTitle();
    SHORT* elements = nullptr;
    ASSERT_EQ(SafeArrayAccessData(wide.parray, reinterpret_cast<void**>(&elements)), S_OK);
    EXPECT_EQ(elements[0], 'C') << "the wide title is a copy of its own";
    // A locked array cannot be destroyed, so access must end before VariantClear.
    SafeArrayUnaccessData(wide.parray);
    VariantClear(&wide);
}

TEST_F(AudioGroupsTable, CopyRefusesAnythingButALargeEnoughAudioGroupsTable)
{
    CAudioGroups smaller(&document, 11);
    CSequences other(&document, 12);
    // Each source breaks one condition only: the first is of the right kind but has 11 rows for
    // 12, the second has 12 rows but is another kind of table.
    for (LPDISPATCH source : {smaller.GetIDispatch(FALSE), other.GetIDispatch(FALSE)}) {
        EXPECT_EQ(ErrorOf([&] {
                      COleDispatchDriver driver(table.GetIDispatch(FALSE), FALSE);
                      // The two literals join into one list of parameter types, an object and a
                      // long, and the literal's closing zero ends the list.
                      static const BYTE kParams[] = VTS_DISPATCH VTS_I4;
                      driver.InvokeHelper(TableDispid::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, source,
                                          0);
                  }),
                  E_INVALIDARG);
    }
}

class AudioGroupsFile : public AudioGroupsTable {
protected:
    // One row keeps the whole stream short enough to be spelled out by hand below.
    AudioGroupsFile() { table.SetSize(1); }
};

// The stream of a table of one configured group whose set holds camera 9.
Bytes GroupsStream()
{
    const std::string title = "Audio Group 1           ";
    // The set is written as its length, 16, and then its bytes. Camera 9 is bit 1 of byte 1 (1 * 8
    // + 1), hence 0x02 in second place.
    return Record("CAudioGroups", kDocumentSchema) + Long(1) + Long(1) + Named(title, 1, 1) + Short(16) +
           Bytes{0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

TEST_F(AudioGroupsFile, TheStreamHoldsTheNamedPartAndTheCameraSet)
{
    PutCameras(1, u"\x00\x02"s);
    ASSERT_EQ(File().Serialize(table, TRUE), -1);
    EXPECT_EQ(File().Read("Audio Groups Table"), GroupsStream());
}

TEST_F(AudioGroupsFile, TheStreamIsReadBackIntoNewGroups)
{
    // The stream comes from the hand-built bytes rather than from a save, so a mistake made alike
    // in saving and loading would still show.
    File().Write("Audio Groups Table", GroupsStream());
    ASSERT_EQ(File().Serialize(table, FALSE), -1);
    EXPECT_EQ(std::string(Group(1).GetText()), "Audio Group 1           ");
    EXPECT_EQ(Group(1).GetLogicalNumber(), 1);
    EXPECT_EQ(CameraBytes(1)[1], 0x02);
    EXPECT_EQ(table.GetConfiguredRows().GetCount(), 1);
}

TEST_F(AudioGroupsFile, AGroupOfAnOlderFileReadsNothing)
{
    // Nothing follows the two numbers, so a group that tried to read its title or cameras from
    // this older schema would run past the end.
    File().Write("Audio Groups Table", Record("CAudioGroups", 8) + Long(1) + Long(0));
    ASSERT_EQ(File().Serialize(table, FALSE), -1);
    ASSERT_EQ(table.GetCount(), 1);
    // The title stays empty instead of taking the default "Audio Group 1", while the row still
    // knows its number.
    EXPECT_EQ(std::string(Group(1).GetText()), "");
    EXPECT_EQ(Group(1).GetNumber(), 1);
}

}  // namespace

}  // namespace corvane::corv
