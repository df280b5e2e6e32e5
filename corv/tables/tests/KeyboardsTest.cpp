// The keyboard table and its rows: defaults, the stored and live members, the transfers, the
// copies and the keyboard stream at every schema that changed it.
#include "corv/tables/Keyboards.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/Users.h"
#include "corv/tables/tests/LiveMembers.h"
#include "corv/tables/tests/RowRecords.h"

#include "shared/KeyboardDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/RowDispids.h"
#include "shared/TableDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::corv {

using namespace model_test;
using namespace tables_test;

namespace {

// The stream's name inside the file; the stream tests read and write under it, and the table
// answers the same text as its name.
constexpr char kStorage[] = "Keyboard Table";
// Model 1: 8 monitors, keyboard titles of 12 characters.
constexpr SHORT kModel = 1;
// The highest default monitor a put accepts, and the last keyboard number that gets its own
// monitor as the default.
constexpr LONG kMonitorLimit = 8;
constexpr LONG kTwinCookie = 44;
constexpr LONG kId = 7;

class KeyboardTest : public testing::Test {
protected:
    // The document must know the users before a keyboard is made, since the length of a
    // locked-user set follows their number: 12 users need 12 bits, rounded up to 2 bytes.
    KeyboardTest() { document.users = users.get(); }

    // A keyboard table of rows keyboards for the document.
    CKeyboards* MakeTable(LONG rows)
    {
        // The caller takes over the new table, normally in a CHeld. The document's pointer moves
        // to the latest table, so in a test that makes two it refers to the second.
        auto* table = new CKeyboards(&document, rows);
        document.keyboards = table;
        return table;
    }

    CTestDocument document;
    CHeld<CCapacity> capacity{CapacityOfModel(document, kModel)};
    // 12 users: sets of 2 bytes.
    CHeld<CUsers> users{new CUsers(&document, 12)};
};

// ---- defaults ----------------------------------------------------------------------------------

TEST_F(KeyboardTest, NewKeyboardsTakeTheDefaultsOfTheirNumber)
{
    // Twelve keyboards against 8 monitors cover both defaults: keyboard 8 gets monitor 8, while
    // keyboards 9 to 12 fall back to monitor 1. Only keyboard 1 starts with audio control.
    CHeld<CKeyboards> table(MakeTable(12));
    ASSERT_EQ(table->GetCount(), 12);
    EXPECT_EQ(table->GetName(), "Keyboard Table");
    EXPECT_EQ(table->GetConfiguredRows().GetCount(), 12);
    for (LONG n = 1; n <= 12; ++n) {
        CKeyboard& keyboard = *table->GetAt(n);
        std::string title = "Keyboard " + std::to_string(n);
        // Titles are padded with spaces to the model's 12 characters, so "Keyboard 1" gets two and
        // "Keyboard 12" gets one.
        title.resize(12, ' ');
        EXPECT_EQ(std::string(keyboard.GetText()), title);
        EXPECT_EQ(keyboard.GetLogicalNumber(), n);
        EXPECT_TRUE(keyboard.GetEnabled()) << n;
        EXPECT_FALSE(keyboard.GetEnableVideoLossResponse()) << n;
        EXPECT_EQ(keyboard.GetEnableAudioControl(), n == 1) << n;
        EXPECT_EQ(keyboard.GetDefaultMonitor(), n <= kMonitorLimit ? n : 1) << n;
        EXPECT_EQ(keyboard.GetLockedUserSet().GetLength(), 2) << n;
        EXPECT_EQ(keyboard.GetLockedUserSet().CountBits(), 0) << n;
        EXPECT_EQ(keyboard.GetObjectType(), 0x1968000) << n;
    }
    EXPECT_EQ(table->GetObjectType(), 0x1960000);
}

TEST_F(KeyboardTest, UnconfiguringResetsTheKeyboardAndOnlyItsOwnNumberIsAccepted)
{
    CHeld<CKeyboards> table(MakeTable(3));
    CKeyboard& keyboard = *table->GetAt(2);
    keyboard.SetEnabled(FALSE);
    keyboard.SetATPrimaryMon(4);
    // A keyboard accepts its own number or none: 3 is ignored by keyboard 2 without an error.
    keyboard.SetLogicalNumber(3);
    EXPECT_EQ(keyboard.GetLogicalNumber(), 2);
    // Taking the number away resets the keyboard to enabled, without a primary monitor and with a
    // blank title, and removes it from the configured rows. Giving it its own number again puts it
    // back among them.
    keyboard.SetLogicalNumber(kUnconfigured);
    EXPECT_EQ(keyboard.GetLogicalNumber(), kUnconfigured);
    EXPECT_TRUE(keyboard.GetEnabled());
    EXPECT_EQ(keyboard.GetATPrimaryMon(), 0);
    EXPECT_EQ(std::string(keyboard.GetText()), std::string(12, ' '));
    EXPECT_EQ(table->GetConfiguredRows().GetCount(), 2);
    keyboard.SetLogicalNumber(2);
    EXPECT_EQ(keyboard.GetLogicalNumber(), 2);
    EXPECT_EQ(table->GetConfiguredRows().GetCount(), 3);
}

// ---- stored members ----------------------------------------------------------------------------

struct PutCase {
    const char* label;
    DISPID dispid;
    LONG value;
    LONG stored;  // what the get answers afterwards
    bool modified;
};

// Keyboard 2 starts enabled, with default monitor 2 and neither option.
const PutCase kPuts[] = {
    {"EnabledOff", KeyboardDispid::Enabled, FALSE, FALSE, true},
    {"EnabledUnchanged", KeyboardDispid::Enabled, TRUE, TRUE, false},
    {"DefaultMonitorAtTheLimit", KeyboardDispid::DefaultMonitor, kMonitorLimit, kMonitorLimit, true},
    {"DefaultMonitorAboveTheLimit", KeyboardDispid::DefaultMonitor, kMonitorLimit + 1, 2, false},
    {"DefaultMonitorHasNoLowerBound", KeyboardDispid::DefaultMonitor, -3, -3, true},
    {"VideoLossResponse", KeyboardDispid::EnableVideoLossResponse, TRUE, TRUE, true},
    {"AudioControl", KeyboardDispid::EnableAudioControl, TRUE, TRUE, true},
    {"PrimaryMonitor", KeyboardDispid::ATPrimaryMon, 5, 5, true},
    {"PreviewMonitor", KeyboardDispid::ATPreviewMon, 6, 6, true},
};

TEST_F(KeyboardTest, PutsStoreDifferentValuesInRangeAndMarkTheTable)
{
    for (const PutCase& c : kPuts) {
        // Each case gets a fresh table, so no put sees what an earlier one stored, and the
        // modified flag belongs to this put alone.
        CHeld<CKeyboards> table(MakeTable(2));
        table->SetModified(FALSE);
        // The three monitor members travel as 32-bit numbers and the others as booleans. A further
        // numeric member has to be added to this condition.
        const VARTYPE type = c.dispid == KeyboardDispid::DefaultMonitor || c.dispid == KeyboardDispid::ATPrimaryMon ||
                                     c.dispid == KeyboardDispid::ATPreviewMon
                                 ? VT_I4
                                 : VT_BOOL;
        Put(*table->GetAt(2), c.dispid, type, c.value);
        const LONG value = Get<LONG>(*table->GetAt(2), c.dispid, type);
        // A boolean may come back as any nonzero value, so it is reduced to 0 or 1 before the
        // comparison. For monitors the number counts: 9 is above the limit and leaves 2, whereas
        // -3 is stored.
        EXPECT_EQ(type == VT_BOOL ? value != 0 : value, c.stored) << c.label;
        EXPECT_EQ(table->IsModified(), c.modified) << c.label;
    }
}

TEST_F(KeyboardTest, OnlyEnabledTellsTheSinks)
{
    CHeld<CKeyboards> table(MakeTable(1));
    CKeyboard& keyboard = *table->GetAt(1);
    RecordingDispatch sink;
    keyboard.GetAdviseList().Add(&sink, kId);
    // Keyboard 1 starts with audio control on and monitor 1, so both calls are real changes, and
    // yet the sink hears nothing.
    keyboard.SetEnableAudioControl(FALSE);
    keyboard.SetDefaultMonitor(3);
    EXPECT_TRUE(sink.calls.empty());
    keyboard.SetEnabled(FALSE);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].dispid, KeyboardDispid::Enabled);
    ASSERT_EQ(sink.calls[0].args.size(), 3u);
    // The third argument of the notification is the new state.
    EXPECT_EQ(sink.calls[0].args[2].value.boolVal, VARIANT_FALSE);
    // The sink was declared after the table and is destroyed before it, so the advise list must
    // let go of it first.
    keyboard.GetAdviseList().Remove(&sink, kId);
}

TEST_F(KeyboardTest, SettingNoPrimaryMonitorClearsThePreviewMonitor)
{
    CHeld<CKeyboards> table(MakeTable(1));
    CKeyboard& keyboard = *table->GetAt(1);
    // The preview monitor is set back to 9 in each round. Changing the primary monitor from 4 to 3
    // keeps it; only 0 clears it.
    for (const LONG primary : {4, 3, 0}) {
        keyboard.SetATPreviewMon(9);
        keyboard.SetATPrimaryMon(primary);
        EXPECT_EQ(keyboard.GetATPrimaryMon(), primary);
        EXPECT_EQ(keyboard.GetATPreviewMon(), primary == 0 ? 0 : 9) << primary;
    }
}

TEST_F(KeyboardTest, LockedUsersTravelAsOneCharacterPerByteZerosIncluded)
{
    CHeld<CKeyboards> table(MakeTable(1));
    CKeyboard& keyboard = *table->GetAt(1);
    table->SetModified(FALSE);
    // Users 9 and 16 only: the first byte is zero.
    const std::u16string characters{0x00, 0x81};
    VARIANT users;
    users.vt = VT_BSTR;
    // The length is given explicitly because the first character is zero; a function that looks
    // for the terminator would make an empty string. User 9 is the lowest bit of the second byte
    // and user 16 its highest, hence 0x81.
    users.bstrVal = SysAllocStringLen(characters.data(), 2);
    Put(keyboard, RowDispid::LockedUsers, VT_VARIANT, &users);
    VariantClear(&users);
    EXPECT_TRUE(table->IsModified());
    const CBitSet& set = keyboard.GetLockedUserSet();
    ASSERT_EQ(set.GetLength(), 2);
    EXPECT_EQ(set.GetData()[0], 0x00);
    EXPECT_EQ(set.GetData()[1], 0x81);
    VARIANT answer = Get<VARIANT>(keyboard, RowDispid::LockedUsers, VT_VARIANT);
    ASSERT_EQ(answer.vt, VT_BSTR);
    // The length comes from the BSTR itself, so the leading zero character survives the way back
    // as well.
    EXPECT_EQ(std::u16string(answer.bstrVal, SysStringLen(answer.bstrVal)), characters);
    VariantClear(&answer);
}

TEST_F(KeyboardTest, DetachedKeyboardAnswersZeroAndIgnoresPutsButItsMonitors)
{
    CHeld<CKeyboards> table(MakeTable(1));
    CKeyboard* keyboard = table->GetAt(1);
    // The additional reference keeps the keyboard alive when SetSize(0) removes it from the table;
    // it is given back at the end.
    keyboard->InternalAddRef();
    table->SetSize(0);
    EXPECT_EQ(keyboard->GetObjectType(), 0);
    keyboard->SetEnabled(FALSE);
    keyboard->SetDefaultMonitor(2);
    EXPECT_FALSE(keyboard->GetEnabled());
    EXPECT_EQ(keyboard->GetDefaultMonitor(), 0);
    VARIANT users = keyboard->GetLockedUsers();
    // The answer of a detached keyboard holds a null string, so there is nothing to free here.
    EXPECT_EQ(users.bstrVal, nullptr);
    // The two monitors are the exception: they are stored and answered even without a table.
    keyboard->SetATPrimaryMon(3);
    keyboard->SetATPreviewMon(4);
    EXPECT_EQ(keyboard->GetATPrimaryMon(), 3);
    EXPECT_EQ(keyboard->GetATPreviewMon(), 4);
    keyboard->InternalRelease();
}

// ---- live members ------------------------------------------------------------------------------

struct LiveCase {
    // One member that works only on line, with the DISPID and call kind its twin must see. The
    // count of arguments leaves out the cookie: 3 for a put of sink, id and value, 2 for sink and
    // id, 0 for a plain get.
    const char* label;
    DISPID dispid;
    WORD flags;
    void (*call)(CKeyboard& keyboard, LPDISPATCH sink);
    size_t arguments;  // after the cookie
};

const LiveCase kLiveCases[] = {
    {"User", KeyboardDispid::User, DISPATCH_PROPERTYPUT, [](CKeyboard& k, LPDISPATCH sink) { k.SetUser(sink, kId, 5); },
     3},
    {"UserGet", KeyboardDispid::User, DISPATCH_PROPERTYGET, [](CKeyboard& k, LPDISPATCH sink) { k.GetUser(sink, kId); },
     2},
    {"Monitor", KeyboardDispid::Monitor, DISPATCH_PROPERTYPUT,
     [](CKeyboard& k, LPDISPATCH sink) { k.SetMonitor(sink, kId, 5); }, 3},
    {"SoundBeep", KeyboardDispid::SoundBeep, DISPATCH_METHOD,
     [](CKeyboard& k, LPDISPATCH sink) { k.SoundBeep(sink, kId); }, 2},
    {"Acknowledge", KeyboardDispid::Acknowledge, DISPATCH_METHOD,
     [](CKeyboard& k, LPDISPATCH sink) { k.Acknowledge(sink, kId); }, 2},
    {"LockingUser", RowDispid::LockingUser, DISPATCH_PROPERTYGET, [](CKeyboard& k, LPDISPATCH) { k.GetLockingUser(); },
     0},
    {"BeepingAcknowledge", KeyboardDispid::BeepingAcknowledge, DISPATCH_PROPERTYGET,
     [](CKeyboard& k, LPDISPATCH) { k.GetBeepingAcknowledge(); }, 0},
};

TEST_F(KeyboardTest, LiveMembersReachTheTwinOnlyOnLine)
{
    CHeld<CKeyboards> table(MakeTable(1));
    CKeyboard& keyboard = *table->GetAt(1);
    RecordingDispatch hardware;
    RecordingDispatch sink;
    keyboard.GetTwinProxy()->GetHandle().Attach(&hardware, FALSE);
    keyboard.GetTwinProxy()->GetHandle().SetCookie(kTwinCookie);
    for (const LiveCase& c : kLiveCases) {
        for (const BOOL onLine : {FALSE, TRUE}) {
            hardware.calls.clear();
            document.onLine = onLine;
            c.call(keyboard, &sink);
            // The keyboard only hands the sink on to the twin and does not call it itself, on line
            // or off line.
            EXPECT_TRUE(sink.calls.empty()) << c.label;
            if (!onLine) {
                EXPECT_TRUE(hardware.calls.empty()) << c.label;
                continue;
            }
            ASSERT_EQ(hardware.calls.size(), 1u) << c.label;
            const RecordedCall& call = hardware.calls[0];
            EXPECT_EQ(call.dispid, c.dispid) << c.label;
            // The masked comparison accepts further flags beside the expected one.
            EXPECT_EQ(call.flags & c.flags, c.flags) << c.label;
            ASSERT_EQ(call.args.size(), c.arguments + 1) << c.label;
            EXPECT_EQ(call.args[0].value.lVal, kTwinCookie) << c.label;
            if (c.arguments >= 2) {
                EXPECT_EQ(call.args[1].value.pdispVal, &sink) << c.label;
                EXPECT_EQ(call.args[2].value.lVal, kId) << c.label;
            }
        }
    }
    // Clearing the recorded calls drops what they refer to while the sink still exists. After
    // that, the keyboard's count of 1 shows that no live member left a reference behind.
    hardware.calls.clear();
    EXPECT_EQ(keyboard.m_dwRef, 1);
}

TEST_F(KeyboardTest, EveryDescribedLiveMemberReachesTheTwinByItsName)
{
    CHeld<CKeyboards> table(MakeTable(1));
    CKeyboard& keyboard = *table->GetAt(1);
    RecordingDispatch hardware;
    RecordingDispatch sink;
    keyboard.GetTwinProxy()->GetHandle().Attach(&hardware, FALSE);
    keyboard.GetTwinProxy()->GetHandle().SetCookie(kTwinCookie);
    document.onLine = TRUE;
// Turns each entry of the keyboard's list of live members into a row: its name as text, the DISPID
// of that name, the kind and the variant type. A member added to the list is thus tested without a
// change here, provided a DISPID of the same name exists.
#define CORVANE_TEST_LIVE_MEMBER(kind, name, type) {#name, KeyboardDispid::name, live_test::Kind::kind, VT_##type},
    const live_test::Member members[] = {CORVANE_KEYBOARD_LIVE_MEMBERS(CORVANE_TEST_LIVE_MEMBER)};
#undef CORVANE_TEST_LIVE_MEMBER
    live_test::ExpectEachReachesTheTwin(keyboard, hardware, kTwinCookie, &sink, members);
}

// ---- the table's members -----------------------------------------------------------------------

struct TransferCase {
    // Pairs the member called on the table with the DISPID its twin receives. The plain Download
    // and Upload arrive as DownloadOther and UploadOther; the other four keep their own.
    DISPID member;
    DISPID twin;
};

const TransferCase kTransfers[] = {
    {TableDispid::Download, TableDispid::DownloadOther},
    {TableDispid::Upload, TableDispid::UploadOther},
    {TableDispid::DownloadOther, TableDispid::DownloadOther},
    {TableDispid::UploadOther, TableDispid::UploadOther},
    {TableDispid::DownloadLockout, TableDispid::DownloadLockout},
    {TableDispid::UploadLockout, TableDispid::UploadLockout},
};

TEST_F(KeyboardTest, TransfersGoThroughTheTwinOnLineWithTheViewBusy)
{
    CHeld<CKeyboards> table(MakeTable(1));
    RecordingDispatch hardware;
    RecordingDispatch defaultSink;
    table->GetTwinProxy()->GetHandle().Attach(&hardware, FALSE);
    table->GetTwinProxy()->GetHandle().SetCookie(kTwinCookie);
    document.transferSink = &defaultSink;
    static const BYTE kParams[] = VTS_DISPATCH VTS_I4;
    for (const TransferCase& c : kTransfers) {
        for (const BOOL onLine : {FALSE, TRUE}) {
            hardware.calls.clear();
            document.onLine = onLine;
            document.busyBegun = 0;
            // The call goes through IDispatch, so the table's dispatch map is tested too. The sink
            // passed is null, and the document's transfer sink must take its place in the twin's
            // call.
            COleDispatchDriver driver(table->GetIDispatch(FALSE), FALSE);
            driver.InvokeHelper(c.member, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, nullptr, kId);
            EXPECT_EQ(document.busyBegun, onLine ? 1 : 0) << c.member;
            if (!onLine) {
                EXPECT_TRUE(hardware.calls.empty()) << c.member;
                continue;
            }
            ASSERT_EQ(hardware.calls.size(), 1u) << c.member;
            EXPECT_EQ(hardware.calls[0].dispid, c.twin) << c.member;
            ASSERT_EQ(hardware.calls[0].args.size(), 4u) << c.member;
            EXPECT_EQ(hardware.calls[0].args[1].value.pdispVal, table->GetIDispatch(FALSE)) << c.member;
            EXPECT_EQ(hardware.calls[0].args[2].value.pdispVal, &defaultSink) << c.member;
            EXPECT_EQ(hardware.calls[0].args[3].value.lVal, kId) << c.member;
        }
    }
    // The recorded calls refer to the table and to defaultSink, which is destroyed before
    // hardware, so they are cleared while both still exist.
    hardware.calls.clear();
}

TEST_F(KeyboardTest, CopyObjectCopiesTheSharedRowsConfigurationButNotTheOptionsOrMonitors)
{
    CHeld<CKeyboards> source(MakeTable(2));
    // The target has one keyboard more than the source: rows 1 and 2 are copied, and row 3 must
    // keep its own state.
    CHeld<CKeyboards> target(MakeTable(3));
    CKeyboard& from = *source->GetAt(2);
    from.SetTitle("Desk");
    from.SetEnabled(FALSE);
    from.SetDefaultMonitor(7);
    const BYTE locked[] = {0x05, 0x00};
    from.ReplaceLockedUsers(locked);
    from.SetEnableVideoLossResponse(TRUE);
    from.SetATPrimaryMon(3);
    // Having no number is part of what is copied, so the target's keyboard 1 has to lose its
    // number too.
    source->GetAt(1)->SetLogicalNumber(kUnconfigured);
    target->SetModified(FALSE);
    target->CopyObject(source->GetIDispatch(FALSE));
    // The unassigned copy leaves the configured rows, and the next save writes the copy.
    EXPECT_EQ(target->GetConfiguredRows().GetRows(),
              (std::vector<CNumberedObject*>{target->GetAt(2), target->GetAt(3)}));
    EXPECT_TRUE(target->IsModified());
    CKeyboard& to = *target->GetAt(2);
    EXPECT_EQ(std::string(to.GetText()), "Desk        ");
    EXPECT_FALSE(to.GetEnabled());
    EXPECT_EQ(to.GetDefaultMonitor(), 7);
    EXPECT_EQ(to.GetLockedUserSet().GetData()[0], 0x05);
    // The source has the video-loss response on and primary monitor 3. Neither is copied, so the
    // target keeps its own values.
    EXPECT_FALSE(to.GetEnableVideoLossResponse());
    EXPECT_EQ(to.GetATPrimaryMon(), 0);
    EXPECT_TRUE(target->GetAt(3)->GetEnabled());
}

TEST_F(KeyboardTest, CopyObjectOfAnythingButAKeyboardTableIsRefused)
{
    CHeld<CKeyboards> target(MakeTable(2));
    target->GetAt(1)->SetEnabled(FALSE);
    const Bytes before = ImageOf(*target);
    // A users table and the document are both valid automation objects but not keyboard tables.
    // The source's class has to be checked before any row is touched, as the unchanged image
    // shows.
    for (LPDISPATCH source : {static_cast<LPDISPATCH>(users->GetIDispatch(FALSE)), document.GetIDispatch(FALSE)}) {
        const SCODE error = ErrorOf([&] {
            static const BYTE kParams[] = VTS_DISPATCH VTS_I4;
            COleDispatchDriver driver(target->GetIDispatch(FALSE), FALSE);
            driver.InvokeHelper(TableDispid::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, source, 0);
        });
        EXPECT_EQ(error, E_INVALIDARG);
        EXPECT_EQ(ImageOf(*target), before);
    }
}

TEST_F(KeyboardTest, NewObjectIsADetachedKeyboardTable)
{
    CHeld<CKeyboards> table(MakeTable(2));
    LPDISPATCH made = table->NewObject();
    // The new table comes back as an IDispatch whose reference belongs to the caller, hence the
    // release at the end. It has no document and no rows.
    auto* other = dynamic_cast<CKeyboards*>(CCmdTarget::FromIDispatch(made));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetDocumentPointer(), nullptr);
    EXPECT_EQ(other->GetCount(), 0);
    made->Release();
}

TEST_F(KeyboardTest, OldFileFixUpGivesTheFirstKeyboardAudioControl)
{
    CHeld<CKeyboards> table(MakeTable(2));
    table->GetAt(1)->SetEnableAudioControl(FALSE);
    table->OldFileFixUp(TRUE);
    EXPECT_TRUE(table->GetAt(1)->GetEnableAudioControl());
    EXPECT_FALSE(table->GetAt(2)->GetEnableAudioControl());
    // A table without keyboards has no first one to change, so the fix-up must check the count
    // before it uses row 1.
    CHeld<CKeyboards> empty(MakeTable(0));
    empty->OldFileFixUp(TRUE);
    EXPECT_EQ(empty->GetCount(), 0);
}

// ---- the stream --------------------------------------------------------------------------------

// Keyboard 1 of a two-keyboard table with title "Desk", users 1 and 3 locked, disabled,
// default monitor 4, video-loss response, no audio control; its monitors 3 and 5 stay out.
struct KeyboardBytes {
    static Bytes Numbered() { return Long(1) + Long(0) + Long(1); }
    static Bytes Named()
    {
        Bytes wide = Long(11);
        for (const char c : std::string("Desk        "))
            wide = wide + Short(c);
        return Text("Desk        ") + wide + Numbered();
    }
    static Bytes Fields(UINT schema)
    {
        // The locked users are written as a 16-bit length and that many bytes; 0x05 has the bits
        // of users 1 and 3. Titles come in at schema 6 and the two options at schema 9, so schema
        // 8 has the first but not the second.
        Bytes bytes = (schema >= 6 ? Named() : Numbered()) + Short(2) + Bytes{0x05, 0x00} + Long(FALSE) + Long(4);
        if (schema >= 9)
            bytes = bytes + Long(TRUE) + Long(FALSE);
        return bytes;
    }
    // The second keyboard as it was made: "Keyboard 2", audio control off.
    static Bytes Stream(UINT schema, const Bytes& second)
    {
        return Record("CKeyboards", static_cast<WORD>(schema)) + Long(2) + Long(2) + Fields(schema) + second;
    }
};

class KeyboardStreamTest : public KeyboardTest {
protected:
    // Every field differs from the defaults of keyboard 1, so one that is left out or misplaced
    // shows up. The two monitors are set although they are not stored, to prove that they stay out
    // of the stream.
    KeyboardStreamTest()
    {
        CKeyboard& first = *table->GetAt(1);
        first.SetTitle("Desk");
        const BYTE locked[] = {0x05, 0x00};
        first.ReplaceLockedUsers(locked);
        first.SetEnabled(FALSE);
        first.SetDefaultMonitor(4);
        first.SetEnableVideoLossResponse(TRUE);
        first.SetEnableAudioControl(FALSE);
        first.SetATPrimaryMon(3);
        first.SetATPreviewMon(5);
    }

    // The second keyboard's record at schema.
    Bytes Second(UINT schema)
    {
        const Bytes image = ImageOf(*table->GetAt(2));
        // Its image ends with the video-loss response and the audio control; the title comes first.
        const size_t title = 1 + 12 + 4 + 2 * 12;
        Bytes bytes = schema >= 6 ? Bytes(image.begin(), image.begin() + title) : Bytes{};
        // Cuts the current image down to the schema: below 6 the 41 title bytes are left out, and
        // below 9 the last 8 bytes, which are the two 32-bit options. Schema 5 loses both parts
        // and schema 8 only the options.
        bytes.insert(bytes.end(), image.begin() + title, image.end() - (schema >= 9 ? 0 : 8));
        return bytes;
    }

    CHeld<CKeyboards> table{MakeTable(2)};
    CTableFile file{document};
};

TEST_F(KeyboardStreamTest, IsWrittenWithSchema12WithoutTheMonitors)
{
    table->SetModified(TRUE);
    // Serialize answers -1 when no archive error occurred, and otherwise the cause of the
    // exception. A successful save also clears the modified flag.
    ASSERT_EQ(file.Serialize(*table, TRUE), -1);
    EXPECT_EQ(file.Read(kStorage), KeyboardBytes::Stream(12, Second(12)));
    EXPECT_FALSE(table->IsModified());
}

// The hardware server reads a keyboard's RawData as this record: nothing follows the audio control.
TEST_F(KeyboardStreamTest, MemoryImageIsTheRecordWithoutTheMonitors)
{
    CKeyboard& first = *table->GetAt(1);
    const Bytes record = KeyboardBytes::Fields(12);
    EXPECT_EQ(ImageOf(first), record);
    CHeld<CKeyboards> other(MakeTable(1));
    // The record is loaded into the keyboard of another table and written again. Equal bytes show
    // that reading and writing agree on every field.
    ASSERT_EQ(LoadImage(*other->GetAt(1), record), -1);
    EXPECT_EQ(ImageOf(*other->GetAt(1)), record);
    EXPECT_EQ(other->GetAt(1)->GetATPrimaryMon(), 0);
}

struct OlderFile {
    UINT schema;
    bool modified;
};

TEST_F(KeyboardStreamTest, OlderFilesLoadWithoutTheFieldsTheyLackAndAreSavedAgain)
{
    for (const OlderFile& c : {OlderFile{5, true}, OlderFile{8, true}, OlderFile{12, false}}) {
        file.Write(kStorage, KeyboardBytes::Stream(c.schema, Second(c.schema)));
        // The table starts with one keyboard and must take the two of the file. Schema 5 lacks
        // titles and options, schema 8 only the options, and the video-loss response then stays
        // off.
        CHeld<CKeyboards> loaded(MakeTable(1));
        ASSERT_EQ(file.Serialize(*loaded, FALSE), -1) << c.schema;
        ASSERT_EQ(loaded->GetCount(), 2) << c.schema;
        CKeyboard& first = *loaded->GetAt(1);
        EXPECT_EQ(std::string(first.GetText()), c.schema >= 6 ? "Desk        " : "") << c.schema;
        EXPECT_EQ(first.GetLockedUserSet().GetData()[0], 0x05) << c.schema;
        EXPECT_FALSE(first.GetEnabled()) << c.schema;
        EXPECT_EQ(first.GetDefaultMonitor(), 4) << c.schema;
        EXPECT_EQ(first.GetEnableVideoLossResponse(), c.schema >= 9) << c.schema;
        EXPECT_EQ(loaded->GetAt(2)->GetDefaultMonitor(), 2) << c.schema;
        // A table read from an older schema counts as modified, so the next save writes it at the
        // current one. A file at schema 12 leaves the table unmarked.
        EXPECT_EQ(loaded->IsModified(), c.modified) << c.schema;
    }
}

TEST_F(KeyboardStreamTest, NewerSchemaIsRefused)
{
    // Schema 13 is one above the schema that is written. The refusal has to come before the table
    // is resized, so its single keyboard remains.
    file.Write(kStorage, KeyboardBytes::Stream(13, Second(12)));
    CHeld<CKeyboards> loaded(MakeTable(1));
    EXPECT_EQ(file.Serialize(*loaded, FALSE), CArchiveException::badSchema);
    EXPECT_EQ(loaded->GetCount(), 1);
}

}  // namespace

}  // namespace corvane::corv
