// The step lists of sequences as clients edit them: positions and numbers, the shared step
// budget, the steps' own members, their enumeration, and the step records a sequence reads.
#include "corv/tables/Sequences.h"

#include "corv/tables/tests/RowRecords.h"

#include "shared/CameraRemoteFunctionDispids.h"
#include "shared/SequenceDispids.h"
#include "shared/TableDispids.h"

#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace corvane::corv {

using namespace tables_test;

namespace {

namespace D = SequenceStepsDispid;

// Model 7: monitor limit 2, dwell times up to 60, 264 cameras, 3072 steps in all.
class SequenceSteps : public ModelDocument {
protected:
    // The document is pointed at the table in the body, once the table has been constructed with
    // that document.
    SequenceSteps() : ModelDocument(7) { document.sequences = &table; }

    CSequenceSteps& Steps(LONG sequence) { return table.GetAt(sequence)->GetSteps(); }

    // Gives the first sequence count steps, each step's dwell time its number.
    void Label(LONG count)
    {
        // The dwell time serves as a label that stays with its step while edits change the step's
        // number. After Label(3) and removal of the first step, the numbers are 1, 2 and the
        // labels 2, 3. Labels must stay within the dwell limit of 60.
        Steps(1).ForceLength(count);
        for (LONG n = 1; n <= count; ++n)
            Steps(1).GetStepAt(n)->SetDwellTime(static_cast<SHORT>(n));
        // The edits that change nothing expect both the sequence and the table to be unmarked, so
        // the marks of this setup are cleared.
        table.GetAt(1)->SetModified(FALSE);
    }

    std::vector<LONG> Numbers()
    {
        return Collect([](CSequenceStep& step) { return step.GetNumber(); });
    }
    std::vector<LONG> Labels()
    {
        return Collect([](CSequenceStep& step) { return LONG{step.GetDwellTime()}; });
    }

    // Calls member of the first sequence's steps as a client does; the step it answered.
    CSequenceStep* Call(DISPID member, const BYTE* params, LONG argument = 0)
    {
        COleDispatchDriver driver(Steps(1).GetIDispatch(FALSE), FALSE);
        LPDISPATCH result = nullptr;
        // Remove and ForceLength answer nothing and are called without a place for a result; the
        // other members used here answer a step.
        const VARTYPE type = member == D::Remove || member == D::ForceLength ? VT_EMPTY : VT_DISPATCH;
        // With an empty parameter list InvokeHelper does not read the argument, so Add can share
        // this call.
        driver.InvokeHelper(member, DISPATCH_METHOD, type, type == VT_EMPTY ? nullptr : &result, params, argument);
        if (result == nullptr)
            return nullptr;
        // Gives back the reference that came with the answer. The step remains usable afterwards
        // because the list still holds it.
        result->Release();
        return static_cast<CSequenceStep*>(CCmdTarget::FromIDispatch(result));
    }

    CSequences table{&document, 3};

private:
    // Reads the steps by position, so a step with a wrong number or in the wrong place shows in
    // the resulting list.
    std::vector<LONG> Collect(const std::function<LONG(CSequenceStep&)>& field)
    {
        std::vector<LONG> values;
        for (LONG n = 1; n <= Steps(1).GetCount(); ++n)
            values.push_back(field(*Steps(1).GetStepAt(n)));
        return values;
    }
};

const BYTE kPosition[] = VTS_I4;
const BYTE kNone[] = VTS_NONE;

struct EditCase {
    const char* name;
    LONG steps;
    DISPID member;
    LONG argument;
    bool answersStep;
    std::vector<LONG> numbers;
    std::vector<LONG> labels;  // the dwell times, the new step's 0
    BOOL marked;
};

// Inserting at 2 among three steps gives the labels 1, 0, 2, 3 while the numbers run 1 to 4.
// Insert needs an existing position, so 4 of 3 is refused and only Add appends. A ForceLength
// below zero counts as zero.
const EditCase kEdits[] = {
    {"AddAppends", 2, D::Add, 0, true, {1, 2, 3}, {1, 2, 0}, TRUE},
    {"InsertGoesBeforeThePosition", 3, D::Insert, 2, true, {1, 2, 3, 4}, {1, 0, 2, 3}, TRUE},
    {"InsertAtTheFirst", 1, D::Insert, 1, true, {1, 2}, {0, 1}, TRUE},
    {"InsertPastTheEnd", 3, D::Insert, 4, false, {1, 2, 3}, {1, 2, 3}, FALSE},
    {"InsertAtZero", 3, D::Insert, 0, false, {1, 2, 3}, {1, 2, 3}, FALSE},
    {"RemoveRenumbersTheRest", 3, D::Remove, 1, false, {1, 2}, {2, 3}, TRUE},
    {"RemoveTheLast", 3, D::Remove, 3, false, {1, 2}, {1, 2}, TRUE},
    {"RemovePastTheEnd", 3, D::Remove, 4, false, {1, 2, 3}, {1, 2, 3}, FALSE},
    {"ForceLengthCutsFromTheEnd", 5, D::ForceLength, 1, false, {1}, {1}, TRUE},
    {"ForceLengthGrows", 1, D::ForceLength, 3, false, {1, 2, 3}, {1, 0, 0}, TRUE},
    {"ForceLengthUnchanged", 2, D::ForceLength, 2, false, {1, 2}, {1, 2}, FALSE},
    {"ForceLengthBelowZeroEmpties", 2, D::ForceLength, -4, false, {}, {}, TRUE},
};

class StepEdits : public SequenceSteps, public testing::WithParamInterface<EditCase> {};

TEST_P(StepEdits, KeepNumbersAtTheirPositionsAndTheBudgetAtTheStepCount)
{
    const EditCase& c = GetParam();
    Label(c.steps);
    CSequenceStep* answered = Call(c.member, c.member == D::Add ? kNone : kPosition, c.argument);
    EXPECT_EQ(answered != nullptr, c.answersStep);
    EXPECT_EQ(Numbers(), c.numbers);
    EXPECT_EQ(Labels(), c.labels);
    // The other sequences are empty, so the steps reserved in the whole table must equal this
    // sequence's count after each edit.
    EXPECT_EQ(table.GetReservedSteps(), static_cast<LONG>(c.numbers.size()));
    EXPECT_EQ(table.IsModified(), c.marked);
    EXPECT_EQ(table.GetAt(1)->IsModified(), c.marked);
    if (answered != nullptr) {
        LPDISPATCH parent = answered->GetParent();
        EXPECT_EQ(parent, Steps(1).GetIDispatch(FALSE)) << "its parent is the list";
        // GetParent hands out a reference, unlike GetIDispatch(FALSE), with which it is compared.
        parent->Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StepEdits, testing::ValuesIn(kEdits), [](const auto& info) { return info.param.name; });

TEST_F(SequenceSteps, ItemAnswersOnlyExistingPositions)
{
    Label(2);
    COleDispatchDriver driver(Steps(1).GetIDispatch(FALSE), FALSE);
    for (const LONG position : {0, 3}) {
        // Starts as a pointer that is not null, so that the check proves the call has written
        // null.
        LPDISPATCH step = reinterpret_cast<LPDISPATCH>(1);
        driver.InvokeHelper(TableDispid::Item, DISPATCH_METHOD, VT_DISPATCH, &step, kPosition, position);
        EXPECT_EQ(step, nullptr) << position;
    }
    LPDISPATCH step = nullptr;
    // The default member answers as Item does, so a client may index the list directly.
    driver.InvokeHelper(DISPID_VALUE, DISPATCH_METHOD, VT_DISPATCH, &step, kPosition, 2);
    EXPECT_EQ(step, Steps(1).GetStepAt(2)->GetIDispatch(FALSE));
    step->Release();
}

TEST_F(SequenceSteps, AFullBudgetGrowsByWhatIsLeftAndRefusesNewSteps)
{
    // Leaves 2 of the 3072 steps. The growth to 5 below is therefore cut to 2 without an error,
    // and after that even one more step is refused.
    Steps(2).ForceLength(3070);
    Label(0);
    Steps(1).ForceLength(5);
    EXPECT_EQ(Steps(1).GetCount(), 2);
    EXPECT_EQ(Call(D::Add, kNone), nullptr);
    // Position 1 exists, so only the full budget can be the cause of the refusal.
    EXPECT_EQ(Call(D::Insert, kPosition, 1), nullptr);
    EXPECT_EQ(Steps(1).GetCount(), 2);
    EXPECT_EQ(table.GetReservedSteps(), 3072);
}

struct ReserveCase {
    const char* name;
    LONG reserved;
    LONG asked;
    LONG granted;
    LONG total;
};

// ReserveSteps answers what it really granted: with 3070 taken, 5 asked give 2; with 4 taken, a
// return of 10 gives back -4 and stops at zero. Callers have to go by the answer and not by what
// they asked.
const ReserveCase kReserves[] = {
    {"GrowthUpToTheLimit", 3070, 5, 2, 3072},
    {"GrowthAtTheLimit", 3072, 1, 0, 3072},
    {"ReturnDownToZero", 4, -10, -4, 0},
    {"Return", 10, -3, -3, 7},
};

class Reservations : public SequenceSteps, public testing::WithParamInterface<ReserveCase> {};

TEST_P(Reservations, StayBetweenZeroAndTheLimit)
{
    const ReserveCase& c = GetParam();
    ASSERT_EQ(table.ReserveSteps(c.reserved), c.reserved);
    EXPECT_EQ(table.ReserveSteps(c.asked), c.granted);
    EXPECT_EQ(table.GetReservedSteps(), c.total);
}

INSTANTIATE_TEST_SUITE_P(Budget, Reservations, testing::ValuesIn(kReserves),
                         [](const auto& info) { return info.param.name; });

TEST_F(SequenceSteps, AGrowthAboveALoweredLimitNeitherGrantsNorRemoves)
{
    // The model is set before the capacity is made from the document. Its larger limit lets 5003
    // steps in, 5000 in the second sequence and 3 in the first.
    document.systemModel = 5;
    CCapacity* larger = new CCapacity(&document);
    document.capacity = larger;
    Steps(2).ForceLength(5000);
    Label(3);
    // Back under the limit of 3072 the table holds 1931 steps too many. A request for growth must
    // then be granted 0, not the negative difference, which would take steps away.
    document.capacity = capacity.get();

    EXPECT_EQ(table.ReserveSteps(2), 0);
    Steps(1).ForceLength(6);
    EXPECT_EQ(Steps(1).GetCount(), 3);
    EXPECT_EQ(table.GetReservedSteps(), 5003);
    // Released only after the document has its first capacity back.
    larger->InternalRelease();
}

struct PutCase {
    const char* name;
    DISPID dispid;
    VARTYPE type;
    LONG put;
    LONG after;
};

namespace P = CameraRemoteFunctionDispid;

// A value out of range is not stored, so the member keeps the 0 it had. The limits themselves are
// allowed: monitor 2 is taken and 3 is not, dwell time -3 is taken and -4 is not.
const PutCase kPuts[] = {
    {"MonitorAtTheLimit", SequenceStepDispid::Monitor, VT_I4, 2, 2},
    {"MonitorAboveTheLimit", SequenceStepDispid::Monitor, VT_I4, 3, 0},
    {"MonitorNegative", SequenceStepDispid::Monitor, VT_I4, -1, 0},
    {"DwellTimeLowest", SequenceStepDispid::DwellTime, VT_I2, -3, -3},
    {"DwellTimeBelowTheLowest", SequenceStepDispid::DwellTime, VT_I2, -4, 0},
    {"DwellTimeAtTheLimit", SequenceStepDispid::DwellTime, VT_I2, 60, 60},
    {"DwellTimeAboveTheLimit", SequenceStepDispid::DwellTime, VT_I2, 61, 0},
    {"CameraAtTheLimit", P::Camera, VT_I4, 264, 264},
    {"CameraAboveTheLimit", P::Camera, VT_I4, 265, 0},
    {"RemoteFunction", P::RemoteFunction, VT_I4, 0x510, 0x510},
};

class StepPuts : public SequenceSteps, public testing::WithParamInterface<PutCase> {};

TEST_P(StepPuts, TakeValuesInTheirRangeAndMarkTheSequence)
{
    const PutCase& c = GetParam();
    Label(1);
    CSequenceStep& step = *Steps(1).GetStepAt(1);
    // Label has given the step a dwell time of 1; with 0 a refused put reads back as 0 for each
    // member.
    step.SetDwellTime(0);
    table.SetModified(FALSE);
    COleDispatchDriver driver(step.GetIDispatch(FALSE), FALSE);
    // The variable argument must have the type that the property's type code announces, hence the
    // separate call for short values.
    if (c.type == VT_I2)
        driver.SetProperty(c.dispid, VT_I2, static_cast<SHORT>(c.put));
    else
        driver.SetProperty(c.dispid, VT_I4, c.put);
    LONG value = -99;
    if (c.type == VT_I2) {
        SHORT shortValue = -99;
        driver.GetProperty(c.dispid, VT_I2, &shortValue);
        value = shortValue;
    } else {
        driver.GetProperty(c.dispid, VT_I4, &value);
    }
    EXPECT_EQ(value, c.after);
    // No case puts 0 itself, so a result other than 0 means that the put was taken, and only then
    // may the table be marked.
    EXPECT_EQ(table.IsModified(), c.after != 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepPuts, testing::ValuesIn(kPuts), [](const auto& info) { return info.param.name; });

TEST_F(SequenceSteps, TheEnumerationGivesEveryStepThenEnds)
{
    Label(2);
    LPUNKNOWN unknown = Steps(1)._NewEnum();
    ASSERT_NE(unknown, nullptr);
    auto* steps = static_cast<IEnumVARIANT*>(unknown);
    // One slot more than there are steps: Next then fills two and answers S_FALSE, its sign for
    // fewer items than asked.
    VARIANT items[3];
    // The third slot is never filled, so it has to be a valid empty variant for the clearing
    // below.
    for (VARIANT& item : items)
        VariantInit(&item);
    ULONG fetched = 0;
    EXPECT_EQ(steps->Next(3, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(items[0].pdispVal, Steps(1).GetStepAt(1)->GetIDispatch(FALSE));
    EXPECT_EQ(items[1].pdispVal, Steps(1).GetStepAt(2)->GetIDispatch(FALSE));
    // Clearing releases the reference that each returned item carries.
    for (VARIANT& item : items)
        VariantClear(&item);
    steps->Release();
}

// A sequence record with steps whose cameras are 10 above their numbers, and Relative clear.
Bytes SequenceRecord(LONG steps)
{
    // The count of steps stands before them and Relative after them, so a reader that skips a
    // dropped step's fields would take Relative from the wrong place.
    Bytes record = Numbered(1, 1) + Text("Lobby   ") + Long(steps);
    for (LONG n = 1; n <= steps; ++n)
        record = record + Long(n) + Long(10 + n) + Long(0) + Long(1) + Short(static_cast<SHORT>(n));
    return record + Long(FALSE);
}

TEST_F(SequenceSteps, StepRecordsBeyondTheBudgetAreReadAndDropped)
{
    Steps(2).ForceLength(3070);
    CSequence& sequence = *table.GetAt(1);
    // Set to the opposite of what the record holds, so that FALSE afterwards can only have been
    // read.
    sequence.SetRelative(TRUE);
    // Two of the five steps fit in the budget. The load still succeeds, which -1 stands for: the
    // other three are read to their end and left out.
    ASSERT_EQ(LoadImage(sequence, SequenceRecord(5)), -1);
    EXPECT_EQ(Numbers(), (std::vector<LONG>{1, 2}));
    EXPECT_EQ(Steps(1).GetStepAt(2)->GetCamera(), 12);
    EXPECT_EQ(table.GetReservedSteps(), 3072);
    EXPECT_FALSE(sequence.GetRelative()) << "the field after the steps is read from its place";
}

TEST_F(SequenceSteps, AStepHeldByAClientAnswersWithoutADocumentOnceItsSequenceLeaves)
{
    Label(2);
    // Takes a reference of its own, so the step outlives its sequence; the list on the next line
    // is kept in the same way. The drivers below release both.
    LPDISPATCH held = Steps(1).GetStepAt(1)->GetIDispatch(TRUE);
    LPDISPATCH list = table.GetAt(1)->GetSequenceSteps();
    table.SetSize(0);
    COleDispatchDriver step(held, TRUE);
    // Monitor 1 is within the range of model 7, yet the step no longer has a document, so the put
    // raises nothing and the member reads as 0.
    step.SetProperty(SequenceStepDispid::Monitor, VT_I4, 1);
    LONG monitor = -99;
    step.GetProperty(SequenceStepDispid::Monitor, VT_I4, &monitor);
    EXPECT_EQ(monitor, 0);
    LONG count = -99;
    COleDispatchDriver(list, TRUE).GetProperty(TableDispid::Count, VT_I4, &count);
    // The list has been emptied as its sequence left the table, though the held step still exists.
    EXPECT_EQ(count, 0);
}

}  // namespace

}  // namespace corvane::corv
