// The service requests table: the default actions, the room the actions' texts share, the
// enable flag, memory records, copies, and the table stream of the current schema and of the
// schemas before and at the actions' arrival.
#include "corv/tables/ServiceRequests.h"
#include "corv/tables/Sequences.h"

#include "corv/tables/tests/RowRecords.h"

#include "shared/ServiceRequestDispids.h"
#include "shared/TableDispids.h"

#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace corvane::corv {

using namespace tables_test;
using model_test::ErrorOf;

namespace {

namespace D = ServiceRequestActionDispid;

// Model 7: 8 requests of 5 actions, 110 characters for the texts of a request.
class ServiceRequestsTable : public ModelDocument {
protected:
    ServiceRequestsTable() : ModelDocument(7) {}

    // Requests are numbered from 1 but actions are indexed from 0, so Action(7, 2) is the third
    // action of request 7.
    CServiceRequestAction& Action(LONG request, size_t action)
    {
        return *table.GetAt(request)->GetActions().GetAction(action);
    }
    std::string TextOf(CServiceRequestAction& action, DISPID dispid)
    {
        CString text;
        COleDispatchDriver(action.GetIDispatch(FALSE), FALSE).GetProperty(dispid, VT_BSTR, &text);
        return std::string(text);
    }
    // SetProperty throws if the put fails. A text that does not fit raises nothing, so callers
    // must read it back to learn whether it was taken.
    void Put(CServiceRequestAction& action, DISPID dispid, const std::string& text)
    {
        COleDispatchDriver(action.GetIDispatch(FALSE), FALSE).SetProperty(dispid, VT_BSTR, text.c_str());
    }
    // Whether every request has the default actions of its number.
    void ExpectDefaultActions()
    {
        // Request 3, for example, must have "+ALARM 0m3" and "-ALARM 0m3" in its first action,
        // enabled, and four further actions that are blank and disabled.
        for (LONG request = 1; request <= table.GetCount(); ++request) {
            CServiceRequestActionsCollection& actions = table.GetAt(request)->GetActions();
            // A failed ASSERT leaves only this helper, not the test that called it; it keeps the
            // lines below from indexing actions that do not exist.
            ASSERT_EQ(actions.GetCount(), 5) << request;
            const std::string number = std::to_string(request);
            EXPECT_EQ(TextOf(Action(request, 0), D::ActivationAction), "+ALARM 0m" + number);
            EXPECT_EQ(TextOf(Action(request, 0), D::DeactivationAction), "-ALARM 0m" + number);
            EXPECT_TRUE(Action(request, 0).GetEnableAction());
            for (size_t i = 1; i < 5; ++i) {
                EXPECT_EQ(TextOf(Action(request, i), D::ActivationAction), "") << request << " " << i;
                EXPECT_EQ(TextOf(Action(request, i), D::DeactivationAction), "") << request << " " << i;
                EXPECT_FALSE(Action(request, i).GetEnableAction()) << request << " " << i;
            }
        }
    }

    CServiceRequests table{&document, 8};
};

TEST_F(ServiceRequestsTable, ANewRequestRaisesAndClearsTheAlarmOfItsNumber)
{
    ExpectDefaultActions();
    EXPECT_EQ(table.GetAt(7)->GetNumber(), 7);
}

// One replacement of a text: the length of the new text and whether the request accepts it.
struct RoomCase {
    const char* name;
    size_t length;
    bool taken;
};

// The other texts hold 100 characters, the replaced one 3.
const RoomCase kRooms[] = {
    {"AllTheRoomLeft", 10, true},
    {"OneTooMany", 11, false},
    {"Shorter", 1, true},
};

class TextRoom : public ServiceRequestsTable, public testing::WithParamInterface<RoomCase> {};

TEST_P(TextRoom, IsWhatTheRequestsOtherTextsLeave)
{
    Put(Action(7, 0), D::ActivationAction, std::string(50, 'a'));
    Put(Action(7, 0), D::DeactivationAction, std::string(40, 'd'));
    Put(Action(7, 1), D::ActivationAction, std::string(10, 'b'));
    Put(Action(7, 2), D::DeactivationAction, "old");
    table.SetModified(FALSE);

    const std::string text(GetParam().length, 'n');
    // The replaced text does not count against the new one. The others use 50 + 40 + 10 = 100 of
    // 110 characters, so 10 fit, although only 7 are free while "old" is still there. A text of 11
    // is refused whole, not cut to 10, and leaves the table unmarked.
    Put(Action(7, 2), D::DeactivationAction, text);
    EXPECT_EQ(TextOf(Action(7, 2), D::DeactivationAction), GetParam().taken ? text : "old");
    EXPECT_EQ(table.IsModified(), GetParam().taken);
    // The shared room must not be overdrawn, whether the text was taken or refused.
    EXPECT_GE(table.GetAt(7)->GetActions().RemainingLength(), 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, TextRoom, testing::ValuesIn(kRooms),
                         [](const auto& info) { return info.param.name; });

TEST_F(ServiceRequestsTable, OnlyANewEnableFlagMarksTheTable)
{
    COleDispatchDriver driver(Action(3, 0).GetIDispatch(FALSE), FALSE);
    table.SetModified(FALSE);
    // The first action of a request is enabled by default, so this put repeats the present value
    // and must leave the table unmarked.
    driver.SetProperty(D::EnableAction, VT_BOOL, TRUE);
    EXPECT_FALSE(table.IsModified());
    driver.SetProperty(D::EnableAction, VT_BOOL, FALSE);
    EXPECT_TRUE(table.IsModified());
    EXPECT_FALSE(Action(3, 0).GetEnableAction());
}

TEST_F(ServiceRequestsTable, ResetGivesEveryRequestItsDefaultsAgain)
{
    Put(Action(2, 1), D::ActivationAction, std::string(100, 'x'));
    Action(4, 0).SetEnableAction(FALSE);
    // Must restore flags as well as texts: the first action of request 4 has just been disabled,
    // and the check below expects it enabled.
    table.ResetAllActions();
    ExpectDefaultActions();
}

// A request's memory record: its numbered part and count actions with the given texts.
Bytes RequestRecord(LONG number, LONG count, const std::string& activation)
{
    // The count comes before the actions, so a reader can compare it with the actions it has
    // before reading one. Each action then has a 32-bit 1, its enable flag, which is set for the
    // first action only, and its activation and deactivation texts.
    Bytes record = Numbered(number, kUnconfigured) + Long(count);
    for (LONG i = 0; i < count; ++i)
        record = record + Long(1) + Long(i == 0) + Text(activation) + Text("");
    return record;
}

TEST_F(ServiceRequestsTable, AMemoryRecordIsReadIntoTheActionsThereAre)
{
    // LoadImage answers -1 for a record that was read, where a refused one gives the cause of the
    // archive exception.
    ASSERT_EQ(LoadImage(*table.GetAt(2), RequestRecord(2, 2, "MON 1")), -1);
    EXPECT_EQ(TextOf(Action(2, 0), D::ActivationAction), "MON 1");
    EXPECT_EQ(TextOf(Action(2, 1), D::ActivationAction), "MON 1");
    // The record enables only its first action, so the second has a text but stays off.
    EXPECT_FALSE(Action(2, 1).GetEnableAction());
    EXPECT_EQ(TextOf(Action(2, 2), D::ActivationAction), "") << "the actions beyond the record stay";
    EXPECT_EQ(table.GetAt(2)->GetActions().GetCount(), 5);
}

TEST_F(ServiceRequestsTable, AMemoryRecordOfMoreActionsThanThereAreIsRefused)
{
    // Six actions are more than the request's five. The refusal has to come before the first
    // action is read, since the default text checked next would otherwise already be "MON 1".
    EXPECT_EQ(LoadImage(*table.GetAt(2), RequestRecord(2, 6, "MON 1")), CArchiveException::badIndex);
    EXPECT_EQ(TextOf(Action(2, 0), D::ActivationAction), "+ALARM 0m2");
    EXPECT_EQ(table.GetAt(2)->GetActions().GetCount(), 5);
}

TEST_F(ServiceRequestsTable, CopyTakesTheNumbersButNotTheActions)
{
    CServiceRequests source(&document, 8);
    // Gives the source texts that differ from the table's: its request 1 has the alarm number 11.
    // Had the copy taken the actions, the final check for the default texts would fail.
    for (LONG n = 1; n <= 8; ++n)
        source.GetAt(n)->GetActions().ResetActions(n + 10);
    VARIANT storage;
    storage.vt = VT_BSTR;
    storage.bstrVal = SysAllocString(u"kept");
    source.GetAt(3)->SetClientStorage(storage);
    // Frees the test's own string. The source must have kept a copy, because its storage is read
    // back after this.
    VariantClear(&storage);
    table.SetModified(FALSE);

    table.CopyObject(source.GetIDispatch(FALSE));
    EXPECT_TRUE(table.IsModified()) << "the next save writes the copy";
    // Each getter hands over a variant that the caller has to clear, as is done after the
    // comparison.
    VARIANT original = source.GetAt(3)->GetClientStorage();
    VARIANT copied = table.GetAt(3)->GetClientStorage();
    ASSERT_NE(copied.bstrVal, nullptr);
    // Compares the characters and not the pointers, since the two requests hold separate strings.
    EXPECT_EQ(std::u16string(copied.bstrVal, SysStringLen(copied.bstrVal)),
              std::u16string(original.bstrVal, SysStringLen(original.bstrVal)));
    VariantClear(&original);
    VariantClear(&copied);
    ExpectDefaultActions();
}

TEST_F(ServiceRequestsTable, CopyRefusesAnythingButALargeEnoughServiceRequestsTable)
{
    CServiceRequests smaller(&document, 7);
    // Has as many rows as the table, so it can only be refused for its type; the other source has
    // the right type but one request too few.
    CSequences other(&document, 8);
    for (LPDISPATCH source : {smaller.GetIDispatch(FALSE), other.GetIDispatch(FALSE)}) {
        EXPECT_EQ(ErrorOf([&] {
                      COleDispatchDriver driver(table.GetIDispatch(FALSE), FALSE);
                      static const BYTE kParams[] = VTS_DISPATCH VTS_I4;
                      driver.InvokeHelper(TableDispid::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, source,
                                          0);
                  }),
                  E_INVALIDARG);
    }
}

// The stream of a table of two requests with count actions each, the first enabled with the
// alarm texts of its request.
Bytes RequestsStream(WORD schema, LONG count)
{
    // The header gives the number of requests, and each request gives its own action count, which
    // lets one builder produce both the five-action stream and the four-action one of schema 9.
    Bytes stream = Record("CServiceRequests", schema) + Long(2) + Long(0);
    for (LONG request = 1; request <= 2; ++request) {
        const std::string number = std::to_string(request);
        stream = stream + Numbered(request, kUnconfigured) + Long(count) + Long(1) + Long(TRUE) +
                 Text("+ALARM 0m" + number) + Text("-ALARM 0m" + number);
        // Starts at 1 because the enabled first action is already written above, so count must be
        // at least 1.
        for (LONG i = 1; i < count; ++i)
            stream = stream + Long(1) + Long(FALSE) + Text("") + Text("");
    }
    return stream;
}

class ServiceRequestsFile : public ServiceRequestsTable {
protected:
    // Matches the table to the two requests in the streams that RequestsStream builds.
    ServiceRequestsFile() { table.SetSize(2); }
};

TEST_F(ServiceRequestsFile, TheStreamHoldsEveryRequestAndAction)
{
    ASSERT_EQ(File().Serialize(table, TRUE), -1);
    EXPECT_EQ(File().Read("CTS Actions Table"), RequestsStream(kDocumentSchema, 5));
}

TEST_F(ServiceRequestsFile, TheStreamIsReadBackIntoNewRequests)
{
    Bytes stream = RequestsStream(kDocumentSchema, 5);
    // The second request's first action says something else.
    const Bytes changed = tables_test::Text("MON 2");
    const std::string old = "+ALARM 0m2";
    // Steps back one byte from the characters to the length in front of them. Length and text are
    // then replaced together: 1 + 10 bytes go out and the 1 + 5 of "MON 2" go in. Leaving the old
    // length would shift everything read after it.
    const auto at = std::search(stream.begin(), stream.end(), old.begin(), old.end()) - 1;
    stream.erase(at, at + 1 + static_cast<std::ptrdiff_t>(old.size()));
    stream.insert(at, changed.begin(), changed.end());
    File().Write("CTS Actions Table", stream);
    document.loading = TRUE;

    ASSERT_EQ(File().Serialize(table, FALSE), -1);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetAt(2)->GetNumber(), 2);
    EXPECT_EQ(table.GetAt(2)->GetActions().GetCount(), 5);
    // This text differs from the request's default, so it can only have come from the stream.
    EXPECT_EQ(TextOf(Action(2, 0), D::ActivationAction), "MON 2");
    EXPECT_EQ(TextOf(Action(2, 0), D::DeactivationAction), "-ALARM 0m2");
}

TEST_F(ServiceRequestsFile, ASchemaNineStreamGainsAnActionAndEndsWithTheDefaults)
{
    // A schema 9 stream has four actions for each request, one fewer than the five expected after
    // loading.
    File().Write("CTS Actions Table", RequestsStream(9, 4));
    document.loading = TRUE;
    ASSERT_EQ(File().Serialize(table, FALSE), -1);
    EXPECT_EQ(table.GetAt(1)->GetActions().GetCount(), 5);
    // The added fifth action arrives enabled, unlike a default one at that place. The reset that
    // follows must switch it off again for the defaults to hold.
    EXPECT_TRUE(Action(1, 4).GetEnableAction());
    table.ResetAllActions();
    ExpectDefaultActions();
}

TEST_F(ServiceRequestsFile, AnOlderStreamHoldsNoRequestRecords)
{
    // Nothing follows the header here, so a reader that looked for request records at this schema
    // would run past the end of the stream.
    File().Write("CTS Actions Table", Record("CServiceRequests", 8) + Long(2) + Long(0));
    document.loading = TRUE;
    ASSERT_EQ(File().Serialize(table, FALSE), -1);
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetAt(2)->GetActions().GetCount(), 0) << "the document sizes the table afterwards";
}

}  // namespace

}  // namespace corvane::corv
