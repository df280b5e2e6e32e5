// The transfers and the binding of the tables of one record (the miscellaneous set-up, the
// script): only an on-line document with a bound twin transfers, with the view busy and the
// document's sink standing in for a missing one; the binding fills the table's entry.
#include "corv/tables/MiscellaneousSetup.h"
#include "corv/tables/Script.h"
#include "corv/tables/tests/SetupTablesFile.h"

#include "corv/core/model/HardwareBindingTable.h"

#include "shared/TableDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane::corv {

using namespace setup_test;

namespace {

// The cookie and the transfer id have different values, so a call that mixed up its first and last
// arguments would fail in ExpectTransfer.
constexpr LONG kTwinCookie = 0x51;
constexpr LONG kTransferId = 17;

// Lets one set of tests run over both classes. BindHardware and IsModified are reached through
// functions that cast to the class made by the same row, so make, bind and isModified must name
// the same class. bindingEntry is an index from zero.
struct TableKind {
    const char* name;
    std::function<CCorvaneTable*(CConfigurationDocument*)> make;
    std::function<void(CCorvaneTable&, CHardwareBindingTable&, LONG)> bind;
    UINT bindingEntry;
    std::function<BOOL(CCorvaneTable&)> isModified;
    BOOL uploadMarksModified;
};

// The kinds differ in two ways: the miscellaneous set-up fills entry 2 and is not marked by an
// upload, while the script fills entry 3 and is marked as modified.
const TableKind kKinds[] = {
    {"MiscellaneousSetup", [](CConfigurationDocument* d) -> CCorvaneTable* { return new CMiscellaneousSetup(d); },
     [](CCorvaneTable& t, CHardwareBindingTable& b, LONG c) {
         static_cast<CMiscellaneousSetup&>(t).BindHardware(b, c);
     },
     2, [](CCorvaneTable& t) { return static_cast<CMiscellaneousSetup&>(t).IsModified(); }, FALSE},
    {"Script", [](CConfigurationDocument* d) -> CCorvaneTable* { return new CScript(d); },
     [](CCorvaneTable& t, CHardwareBindingTable& b, LONG c) { static_cast<CScript&>(t).BindHardware(b, c); }, 3,
     [](CCorvaneTable& t) { return static_cast<CScript&>(t).IsModified(); }, TRUE},
};

class FixedTables : public testing::TestWithParam<TableKind> {
protected:
    // The table is made for the document inside file, so file has to be declared before table. The
    // recording dispatcher goes on the document's handle, from which the binding later takes it
    // for the table's twin.
    FixedTables() : file(2), table(GetParam().make(&file.document))
    {
        file.document.handle.Attach(&hardware, FALSE);
        file.document.transferSink = &documentSink;
        table->SetModified(FALSE);
    }
    ~FixedTables() override
    {
        // The table is a plain pointer, so the reference from its creation is given up here. The
        // handles are released while the dispatcher still exists, the twin's before its table
        // goes.
        table->GetTwinProxy()->GetHandle().Release();
        table->InternalRelease();
        file.document.handle.Release();
    }

    void Bind()
    {
        // The binding table can be dropped at once, because the transfers only need the cookie and
        // dispatcher that the binding leaves in the twin's handle.
        CHardwareBindingTable binding(4);
        GetParam().bind(*table, binding, kTwinCookie);
    }
    // The twin calls: each a transfer's DISPID with (twin cookie, table, sink, id).
    void ExpectTransfer(DISPID dispid, LPDISPATCH sink)
    {
        // Exactly one call is expected, so a test that makes several transfers must clear the
        // recorded calls between them. A failed check here leaves only this helper, not the test
        // that called it.
        ASSERT_EQ(hardware.calls.size(), 1u);
        const RecordedCall& call = hardware.calls.back();
        EXPECT_EQ(call.dispid, dispid);
        ASSERT_EQ(call.args.size(), 4u);
        EXPECT_EQ(call.args[0].value.lVal, kTwinCookie);
        EXPECT_EQ(call.args[1].value.pdispVal, table->GetIDispatch(FALSE));
        EXPECT_EQ(call.args[2].value.pdispVal, sink);
        EXPECT_EQ(call.args[3].value.lVal, kTransferId);
    }

    // The twin's record of the calls holds the sinks: they go last.
    RecordingDispatch sink;
    RecordingDispatch documentSink;
    DocumentWithFile file;
    RecordingDispatch hardware;
    CCorvaneTable* table;
};

TEST_P(FixedTables, BindingFillsTheTablesEntryAndPointsTheTwinAtItsCookie)
{
    CHardwareBindingTable binding(4);
    GetParam().bind(*table, binding, kTwinCookie);
    const UINT entry = GetParam().bindingEntry;
    EXPECT_EQ(binding.GetAdviseLists()[entry], &table->GetAdviseList());
    EXPECT_EQ(binding.GetCookies()[entry], kTwinCookie);
    for (UINT other = 0; other < binding.GetCount(); ++other) {
        if (other != entry) {
            EXPECT_EQ(binding.GetCookies()[other], 0) << other;
        }
    }
    EXPECT_EQ(table->GetTwinProxy()->GetHandle().GetCookie(), kTwinCookie);
    EXPECT_EQ(table->GetTwinProxy()->GetHandle().GetDispatcher(), &hardware);
}

TEST_P(FixedTables, NothingIsTransferredOffLineOrWithoutATwin)
{
    Bind();
    // Each half lacks one condition: first there is a twin but the document is off line, then it
    // is on line but the twin is detached. The view must not become busy in either case, or
    // nothing would end that state.
    table->Download(&sink, kTransferId);
    file.document.onLine = TRUE;
    table->GetTwinProxy()->GetHandle().DetachDispatch();
    table->Upload(&sink, kTransferId);
    EXPECT_TRUE(hardware.calls.empty());
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(file.document.busyBegun, 0);
    EXPECT_FALSE(GetParam().isModified(*table));
}

TEST_P(FixedTables, OnLineTheTwinTransfersWithTheViewBusy)
{
    Bind();
    file.document.onLine = TRUE;
    table->Download(&sink, kTransferId);
    ExpectTransfer(TableDispid::Download, &sink);
    EXPECT_EQ(file.document.busyBegun, 1);
    EXPECT_FALSE(GetParam().isModified(*table));

    hardware.calls.clear();
    // A null sink is replaced by the document's own, which is what the twin must then receive.
    table->Upload(nullptr, kTransferId);
    ExpectTransfer(TableDispid::Upload, &documentSink);
    EXPECT_EQ(file.document.busyBegun, 2);
    EXPECT_EQ(GetParam().isModified(*table), GetParam().uploadMarksModified);
    // A transfer that started well leaves the view busy when the call returns: two begun, none
    // ended. Only a failing call ends the period itself.
    EXPECT_EQ(file.document.busyEnded, 0);
}

TEST_P(FixedTables, ATwinFailureEndsTheBusyPeriodAndReachesTheCaller)
{
    Bind();
    file.document.onLine = TRUE;
    hardware.answerHresult = E_FAIL;
    // The busy period begun for the transfer is ended once, and the failure still goes on to the
    // caller. The script is not marked here although a successful upload marks it, so the marking
    // must not come before the twin's call.
    EXPECT_NE(FailureOf([&] { table->Upload(&sink, kTransferId); }), 0);
    EXPECT_EQ(file.document.busyEnded, 1);
    EXPECT_FALSE(GetParam().isModified(*table));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FixedTables, testing::ValuesIn(kKinds),
                         [](const auto& info) { return info.param.name; });

}  // namespace

}  // namespace corvane::corv
