// The rows of a collection table as the template holds them: sizing, growing, the memory
// image, and the transfers through the twin.
#include "corv/core/model/TableCollection.h"

#include "corv/core/model/tests/ListTable.h"

#include "shared/RowDispids.h"
#include "shared/TableDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::corv {

using namespace model_test;

namespace {

using Bytes = std::vector<BYTE>;

LONG NumberOf(LPDISPATCH row)
{
    COleDispatchDriver driver(row, FALSE);
    // Starts at -1 because 0 is a real answer: the number of a row that has left its table.
    LONG number = -1;
    driver.GetProperty(RowDispid::Number, VT_I4, &number);
    return number;
}

// Gives every row a value of its own (10 × its number) to tell kept rows from new ones.
void Mark(CListTable& table)
{
    for (LONG n = 1; n <= table.GetCount(); ++n)
        table.GetAt(n)->value = 10 * n;
}

// ---- sizing ------------------------------------------------------------------------------------

TEST(TableCollectionSize, SetSizeReplacesEveryRowAndDetachesOnesStillHeld)
{
    // The document outlives the block, so once the table is gone its count can show that neither
    // the table nor its rows kept a reference: the 1 left is the document's own.
    CTestDocument document;
    {
        CListTable table(&document, 5);
        Mark(table);
        // Item hands out a counted reference, which keeps row 4 alive past SetSize and has to be
        // released at the end.
        LPDISPATCH held = table.Item(4);
        table.SetSize(3);
        ASSERT_EQ(table.GetCount(), 3);
        for (LONG n = 1; n <= 3; ++n) {
            EXPECT_EQ(table.GetAt(n)->GetNumber(), n);
            EXPECT_EQ(table.GetAt(n)->value, 0) << "row " << n << " is new";
        }
        EXPECT_EQ(table.GetConfiguredRows().GetCount(), 3);
        // One bit per row from the lowest up: three rows give 0x07, with a zero byte after it.
        EXPECT_EQ(table.GetConfiguredItemsMask(), (Bytes{0x07, 0x00}));
        EXPECT_EQ(NumberOf(held), 0);
        held->Release();
    }
    EXPECT_EQ(document.m_dwRef, 1);
}

TEST(TableCollectionSize, ARowThatLeftItsTableTakesNoNewLogicalNumber)
{
    CTestDocument document;
    CListTable table(&document, 3);
    CListRow* row = table.GetAt(3);
    LPDISPATCH held = table.Item(3);
    table.SetSize(2);

    // Its table may be gone by now: the row must not reach it.
    COleDispatchDriver driver(held, FALSE);
    // Within a table, kUnconfigured would initialise the row and 7 would make it configured; the
    // checks below look for either effect. LONG{7} gives both list elements the same type.
    for (const LONG n : {kUnconfigured, LONG{7}})
        driver.SetProperty(RowDispid::LogicalNumber, VT_I4, n);

    EXPECT_EQ(row->initializations, 0);
    EXPECT_EQ(table.GetConfiguredRows().GetCount(), 2);
    held->Release();
}

TEST(TableCollectionSize, SetSizeOutOfMemoryKeepsTheRowsMadeSoFar)
{
    CTestDocument document;
    CListTable table(&document, 0);
    // Set after construction so that only SetSize can hit it. Positions count from 0: the rows at
    // 0, 1 and 2 are made before position 3 fails, which leaves a count of 3 and the mask 0x07.
    table.failingPosition = 3;
    try {
        table.SetSize(5);
        FAIL() << "no exception";
    } catch (const CQuendalMemoryException& e) {
        EXPECT_STREQ(e.m_strText, "Memory exception during creation of List Table");
    }
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetConfiguredItemsMask(), (Bytes{0x07, 0x00}));
}

struct ResizeCase {
    LONG from;
    LONG to;
};

// Shrinking, growing and an equal count go through the same checks. From 5 to 7, rows 1 to 5 keep
// 10 to 50 while rows 6 and 7 start at 0; from 5 to 3, the held row 5 is detached and answers
// number 0.
TEST(TableCollectionSize, ResizeKeepsTheRowsBelowTheNewCount)
{
    for (const ResizeCase& c : {ResizeCase{5, 3}, ResizeCase{5, 7}, ResizeCase{5, 5}}) {
        CTestDocument document;
        {
            CListTable table(&document, c.from);
            Mark(table);
            LPDISPATCH last = table.Item(c.from);
            table.Resize(c.to);
            ASSERT_EQ(table.GetCount(), c.to) << c.from << " to " << c.to;
            for (LONG n = 1; n <= c.to; ++n) {
                EXPECT_EQ(table.GetAt(n)->GetNumber(), n);
                EXPECT_EQ(table.GetAt(n)->value, n <= c.from ? 10 * n : 0) << c.from << " to " << c.to << ", row " << n;
            }
            EXPECT_EQ(table.GetConfiguredRows().GetCount(), c.to);
            // One byte holds eight rows: 3, 5 and 7 rows each need one byte, and a ninth row would
            // start the second.
            EXPECT_EQ(table.GetConfiguredItemsSize(), (c.to - 1) / 8 + 1);
            EXPECT_EQ(NumberOf(last), c.to < c.from ? 0 : c.from);
            last->Release();
        }
        EXPECT_EQ(document.m_dwRef, 1);
    }
}

struct GrowCase {
    const char* label;
    LONG rows;
    LONG grownInConstruction;  // 0: none
    // The count asked for, not the number of rows to add: 3 rows and a grow of 5 give 5.
    LONG grow;
    LONG count;
    LONG configured;
    LONG logicalOfLast;
};

// Rows added after construction stay unconfigured, so 5 rows can have 3 configured; those added
// while the table is being built are configured like the first ones. In the last case Grow(0)
// merely answers the count of 5.
const GrowCase kGrowCases[] = {
    {"NeverShrinks", 7, 0, 5, 7, 7, 7},
    {"AfterConstructionUnconfigured", 3, 0, 5, 5, 3, kUnconfigured},
    {"DuringConstructionConfigured", 3, 5, 0, 5, 5, 5},
};

TEST(TableCollectionSize, GrowAddsRows)
{
    for (const GrowCase& c : kGrowCases) {
        CTestDocument document;
        CListTable table(&document, c.rows, c.grownInConstruction);
        EXPECT_EQ(table.Grow(c.grow), c.count) << c.label;
        ASSERT_EQ(table.GetCount(), c.count) << c.label;
        EXPECT_EQ(table.GetAt(c.count)->GetNumber(), c.count) << c.label;
        EXPECT_EQ(table.GetAt(c.count)->GetLogicalNumber(), c.logicalOfLast) << c.label;
        EXPECT_EQ(table.GetConfiguredRows().GetCount(), c.configured) << c.label;
        EXPECT_EQ(table.GetConfiguredItemsSize(), (c.count - 1) / 8 + 1) << c.label;
    }
}

// ---- the memory image --------------------------------------------------------------------------

// Reads image into table through a memory archive; the archive's error, or 0.
int LoadImageInto(CListTable& table, Bytes image)
{
    try {
        table_collection::LoadImage(table, image);
    } catch (CArchiveException* e) {
        // The cause is read before Delete, which frees the exception. The 0 returned for success
        // cannot be mistaken for a failure, as it is the value of CArchiveException::none.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return 0;
}

TEST(TableCollectionImage, StartsWithTheCountsAndReadsBackIntoATable)
{
    CTestDocument document;
    CListTable source(&document, 4);
    Fill(source);
    const Bytes image = ImageOf(source);
    ASSERT_GE(image.size(), 8u);
    // Two four-byte counts, low byte first: 4 rows, of which Fill leaves 2 configured. The size is
    // asserted above because begin() + 8 needs that many bytes.
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 8), (Bytes{4, 0, 0, 0, 2, 0, 0, 0}));

    CListTable target(&document, 4);
    EXPECT_EQ(LoadImageInto(target, image), 0);
    EXPECT_EQ(ImageOf(target), image);
    ASSERT_EQ(target.GetConfiguredRows().GetCount(), 2);
    // Compares addresses: the configured list has to refer to the target's own rows, not to
    // copies.
    EXPECT_EQ(target.GetConfiguredRows().GetAt(2), target.GetAt(2));
}

TEST(TableCollectionImage, OfFewerRowsLeavesTheTableWithThatMany)
{
    CTestDocument document;
    {
        CListTable source(&document, 4);
        Fill(source);
        CListTable target(&document, 6);
        LPDISPATCH held = target.Item(6);
        EXPECT_EQ(LoadImageInto(target, ImageOf(source)), 0);
        EXPECT_EQ(ImageOf(target), ImageOf(source));
        // The mask covers all four rows, 0x0F, although the image counts only two as configured.
        EXPECT_EQ(target.GetConfiguredItemsMask(), (Bytes{0x0F, 0x00}));
        EXPECT_EQ(NumberOf(held), 0);
        held->Release();
    }
    EXPECT_EQ(document.m_dwRef, 1);
}

struct DamagedImage {
    const char* label;
    Bytes (*make)(const Bytes& image);
    int cause;
};

// Cutting 3 bytes off the end breaks the last row; keeping only 6 leaves the first count whole and
// half of the second.
const DamagedImage kDamagedImages[] = {
    {"MoreRowsThanTheTable",
     [](const Bytes& image) {
         // The counts claim 5 rows, but the target holds 4 and the bytes of 4 follow. The answer
         // badIndex rather than endOfFile shows that the count is judged before the rows run out.
         Bytes bytes = Counts(5, 2);
         bytes.insert(bytes.end(), image.begin() + 8, image.end());
         return bytes;
     },
     CArchiveException::badIndex},
    {"NegativeRowCount", [](const Bytes&) { return Counts(-1, 0); }, CArchiveException::badIndex},
    {"NegativeConfiguredCount", [](const Bytes&) { return Counts(1, -1); }, CArchiveException::badIndex},
    {"TruncatedInTheLastRow", [](const Bytes& image) { return Bytes(image.begin(), image.end() - 3); },
     CArchiveException::endOfFile},
    {"TruncatedInTheCounts", [](const Bytes& image) { return Bytes(image.begin(), image.begin() + 6); },
     CArchiveException::endOfFile},
};

TEST(TableCollectionImage, DamagedImageIsRefusedAndLeavesTheTableAsItWas)
{
    for (const DamagedImage& c : kDamagedImages) {
        CTestDocument document;
        CListTable source(&document, 4);
        Fill(source);
        CListTable target(&document, 4);
        // The marked values and the four configured rows differ from what the source holds, so a
        // load that stopped halfway would show in the comparison.
        Mark(target);
        const Bytes before = ImageOf(target);
        EXPECT_EQ(LoadImageInto(target, c.make(ImageOf(source))), c.cause) << c.label;
        EXPECT_EQ(ImageOf(target), before) << c.label;
        EXPECT_EQ(target.GetConfiguredRows().GetCount(), 4) << c.label;
    }
}

// ---- transfers ---------------------------------------------------------------------------------

constexpr LONG kTwinCookie = 31;
constexpr LONG kTransferId = 9;
const BYTE kTransferParams[] = VTS_DISPATCH VTS_I4;

class TableCollectionTransfer : public testing::Test {
protected:
    // The twin is pointed at a recorder in place of hardware, so a transfer ends as an entry in
    // hardware.calls; the cookie set here must come back as that entry's first argument.
    TableCollectionTransfer()
    {
        table.Twin().GetHandle().Attach(&hardware, FALSE);
        table.Twin().GetHandle().SetCookie(kTwinCookie);
        document.transferSink = &defaultSink;
    }

    // Calls the table's transfer member dispid as a client does; the error it raised, or S_OK.
    SCODE CallTransfer(DISPID dispid, LPDISPATCH sink)
    {
        return ErrorOf([&] {
            COleDispatchDriver driver(table.GetIDispatch(FALSE), FALSE);
            driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, kTransferParams, sink, kTransferId);
        });
    }

    CTestDocument document;
    CListTable table{&document, 2};
    RecordingDispatch hardware;
    RecordingDispatch defaultSink;
    RecordingDispatch callersSink;
};

struct TransferCase {
    const char* label;
    DISPID dispid;
    BOOL onLine;
    bool callerGivesSink;
};

const TransferCase kTransfers[] = {
    {"DownloadToTheDocumentsSink", TableDispid::Download, TRUE, false},
    {"UploadToTheCallersSink", TableDispid::Upload, TRUE, true},
    {"DownloadOffLine", TableDispid::Download, FALSE, true},
    {"UploadOffLine", TableDispid::Upload, FALSE, false},
};

TEST_F(TableCollectionTransfer, OnLineTheTwinTransfersTheTableAndTheViewIsBusy)
{
    for (const TransferCase& c : kTransfers) {
        hardware.calls.clear();  // they hold the table
        document.busyBegun = 0;
        document.onLine = c.onLine;
        EXPECT_EQ(CallTransfer(c.dispid, c.callerGivesSink ? &callersSink : nullptr), S_OK) << c.label;
        // A transfer that starts well leaves the busy period open: one begin and no end when the
        // call returns. Off line, neither happens and the hardware is not called.
        EXPECT_EQ(document.busyBegun, c.onLine ? 1 : 0) << c.label;
        EXPECT_EQ(document.busyEnded, 0) << c.label;
        if (!c.onLine) {
            EXPECT_TRUE(hardware.calls.empty()) << c.label;
            continue;
        }
        ASSERT_EQ(hardware.calls.size(), 1u) << c.label;
        const RecordedCall& call = hardware.calls[0];
        EXPECT_EQ(call.dispid, c.dispid) << c.label;
        ASSERT_EQ(call.args.size(), 4u) << c.label;
        EXPECT_EQ(call.args[0].value.lVal, kTwinCookie) << c.label;
        EXPECT_EQ(call.args[1].value.pdispVal, table.GetIDispatch(FALSE)) << c.label;
        EXPECT_EQ(call.args[2].value.pdispVal, c.callerGivesSink ? &callersSink : &defaultSink) << c.label;
        EXPECT_EQ(call.args[3].value.lVal, kTransferId) << c.label;
    }
    hardware.calls.clear();
    EXPECT_EQ(document.m_dwRef, 1);
}

TEST_F(TableCollectionTransfer, TwinFailureEndsTheBusyPeriodAndReachesTheCaller)
{
    document.onLine = TRUE;
    // By the time the hardware fails, the busy period has begun, so an end must match it before
    // the error reaches the caller; otherwise the view would stay busy.
    hardware.answerHresult = E_FAIL;
    for (DISPID dispid : {TableDispid::Download, TableDispid::Upload}) {
        document.busyBegun = document.busyEnded = 0;
        EXPECT_NE(CallTransfer(dispid, nullptr), S_OK) << dispid;
        EXPECT_EQ(document.busyBegun, 1) << dispid;
        EXPECT_EQ(document.busyEnded, 1) << dispid;
    }
    // The recorded arguments hold the table.
    hardware.calls.clear();
    EXPECT_EQ(document.m_dwRef, 1);
}

}  // namespace

}  // namespace corvane::corv
