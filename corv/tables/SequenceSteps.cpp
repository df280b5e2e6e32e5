/*
 * Keeps the ordered steps of a camera sequence, lets automation clients read and edit them, and
 * stores them in archives. Add, Insert, ForceLength and loading first ask the sequence's table for
 * room and create no more steps than it grants. A changed step reports to its list, the list to
 * its sequence, and the sequence to the table. Step numbers follow list positions, so edits in the
 * middle renumber the steps behind them. DropStep neither renumbers nor returns budget; that is
 * left to its callers.
 */
#include "corv/tables/SequenceSteps.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/RowHelpers.h"
#include "corv/tables/Sequences.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "shared/CameraRemoteFunctionDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/SequenceDispids.h"
#include "shared/TableDispids.h"

#include "platform/mfc/Archive.h"

#include <algorithm>
#include <new>

namespace corvane::corv {

namespace {

// Negative dwell times down to this one are settings of their own.
constexpr SHORT kLowestDwellTime = -3;

}  // namespace

CSequenceStep::CSequenceStep(CConfigurationDocument* document, CSequenceList* list, LONG number)
    : CEnumeratedObject(document, number - 1), m_pList(list), m_cameraRemoteFunction(document)
{
}

LONG CSequenceStep::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : ObjectTypeCode::SequenceStep;
}

LPDISPATCH CSequenceStep::GetParent()
{
    return m_pDocument == nullptr || m_pList == nullptr ? nullptr : m_pList->GetIDispatch(TRUE);
}

// A step outside a list has no sequence to mark. DropStep clears the pointer, since a client may
// hold the step for longer than the list does.
void CSequenceStep::SetModified(BOOL modified)
{
    if (m_pList != nullptr)
        m_pList->SetModified(modified);
}

LONG CSequenceStep::GetMonitor()
{
    return m_pDocument == nullptr ? 0 : m_nMonitor;
}

SHORT CSequenceStep::GetDwellTime()
{
    return m_pDocument == nullptr ? 0 : m_nDwellTime;
}

LONG CSequenceStep::GetCamera()
{
    return m_pDocument == nullptr ? 0 : m_cameraRemoteFunction.GetCamera();
}

LONG CSequenceStep::GetRemoteFunction()
{
    return m_pDocument == nullptr ? 0 : m_cameraRemoteFunction.GetRemoteFunction();
}

// An equal value leaves early, so writing back what was read does not mark the sequence. With a
// limit of 20, both 0 and 20 are taken, while -1 and 21 are ignored without an error.
void CSequenceStep::SetMonitor(LONG monitor)
{
    CCapacity* capacity = CapacityOf(m_pDocument);
    if (capacity == nullptr || monitor == m_nMonitor || monitor < 0 || monitor > capacity->GetMonitorLimit())
        return;
    m_nMonitor = monitor;
    SetModified(TRUE);
}

void CSequenceStep::SetDwellTime(SHORT dwellTime)
{
    CCapacity* capacity = CapacityOf(m_pDocument);
    if (capacity == nullptr || dwellTime == m_nDwellTime || dwellTime < kLowestDwellTime ||
        dwellTime > capacity->GetSequenceStepDwellTimeLimit())
        return;
    m_nDwellTime = dwellTime;
    SetModified(TRUE);
}

void CSequenceStep::SetCamera(LONG camera)
{
    if (m_pDocument != nullptr && m_cameraRemoteFunction.SetCamera(camera))
        SetModified(TRUE);
}

void CSequenceStep::SetRemoteFunction(LONG code)
{
    if (m_pDocument != nullptr && m_cameraRemoteFunction.SetRemoteFunction(code))
        SetModified(TRUE);
}

// The record carries no field names, so reading has to follow the order of writing. The list also
// reads records it drops through this method, so the bytes consumed must not depend on having a
// document.
void CSequenceStep::SerializeData(CArchive& archive, UINT schema)
{
    CEnumeratedObject::SerializeData(archive, schema);
    m_cameraRemoteFunction.SerializeData(archive, schema);
    if (archive.IsStoring())
        archive << m_nMonitor << m_nDwellTime;
    else
        archive >> m_nMonitor >> m_nDwellTime;
}

void CSequenceStep::CopyFrom(const CSequenceStep& source)
{
    CEnumeratedObject::CopyFrom(source);
    m_nMonitor = source.m_nMonitor;
    m_nDwellTime = source.m_nDwellTime;
}

BEGIN_DISPATCH_MAP(CSequenceStep, CEnumeratedObject)
    DISP_PROPERTY_EX_ID(CSequenceStep, "Monitor", SequenceStepDispid::Monitor, GetMonitor, SetMonitor, VT_I4)
    DISP_PROPERTY_EX_ID(CSequenceStep, "DwellTime", SequenceStepDispid::DwellTime, GetDwellTime, SetDwellTime, VT_I2)
    DISP_PROPERTY_EX_ID(CSequenceStep, "Camera", CameraRemoteFunctionDispid::Camera, GetCamera, SetCamera, VT_I4)
    DISP_PROPERTY_EX_ID(CSequenceStep, "RemoteFunction", CameraRemoteFunctionDispid::RemoteFunction, GetRemoteFunction,
                        SetRemoteFunction, VT_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CSequenceStep, CEnumeratedObject)
    DISPATCH_INTERFACE_PART(kSequenceStepInterface)
END_INTERFACE_MAP()

CSequenceList::~CSequenceList()
{
    // Working from the end, erasing moves no other step. No budget is returned here: ReserveSteps
    // is pure virtual in this class, and the derived part is already destroyed.
    while (!m_steps.empty())
        DropStep(m_steps.size() - 1);
}

LPDISPATCH CSequenceList::Item(LONG position)
{
    CSequenceStep* step = GetStepAt(position);
    return step == nullptr ? nullptr : step->GetIDispatch(TRUE);
}

LPUNKNOWN CSequenceList::_NewEnum()
{
    return new (std::nothrow) CSequenceListEnum(*this);
}

CSequenceStep* CSequenceList::GetStepAt(LONG position)
{
    // The range check comes before the cast, which would turn a negative position into a huge
    // index.
    return position < 1 || position > GetCount() ? nullptr : m_steps[static_cast<size_t>(position) - 1];
}

void CSequenceList::SerializeData(CArchive& archive, UINT schema)
{
    if (archive.IsStoring()) {
        archive << GetCount();
        for (CSequenceStep* step : m_steps)
            step->SerializeData(archive, schema);
        return;
    }
    LONG count = 0;
    archive >> count;
    // Loading appends, so steps already in the list stay, even for a count of 0. A caller that
    // wants them replaced empties the list first.
    if (count < 1)
        return;
    // With 10 records stored and a grant of 6, the first loop keeps records 0 to 5 and the second
    // reads 6 to 9.
    const LONG granted = ReserveSteps(count);
    for (LONG i = 0; i < granted; ++i) {
        // The 1 is a placeholder that the record overwrites. The step joins the list before it is
        // read, so the list owns it if the archive throws.
        CSequenceStep* step = NewStep(1);
        m_steps.push_back(step);
        step->SerializeData(archive, schema);
    }
    // The records the budget has no room for are read all the same, so that what follows the
    // list is read from its place.
    for (LONG i = granted; i < count; ++i) {
        CSequenceStep dropped(nullptr, nullptr, 1);
        dropped.SerializeData(archive, schema);
    }
}

void CSequenceList::CopyFrom(const CSequenceList& source)
{
    // With 2 steps here and 5 in source, indexes 0 and 1 are overwritten, and 2 to 4 are appended
    // and then filled, number included. CSequences::CopyObject brings the budget into line after
    // the rows are copied.
    for (size_t i = 0; i < source.m_steps.size(); ++i) {
        if (i == m_steps.size())
            m_steps.push_back(NewStep(1));
        m_steps[i]->CopyFrom(*source.m_steps[i]);
    }
}

CSequenceStep* CSequenceList::NewStep(LONG number)
{
    return new CSequenceStep(m_pDocument, this, number);
}

void CSequenceList::DropStep(size_t index)
{
    // Detach comes last because it lets the list's reference go, which may delete the step.
    CSequenceStep* step = m_steps[index];
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(index));
    step->m_pList = nullptr;
    step->Detach();
}

// The caller returns the steps to the budget beforehand, as the count is 0 afterwards. Once the
// document pointer is null, the editing methods do nothing for clients that still hold the list.
void CSequenceList::LeaveDocument()
{
    while (!m_steps.empty())
        DropStep(m_steps.size() - 1);
    m_adviseList.RemoveAll();
    m_pDocument = nullptr;
}

// DISPID_NEWENUM is the id automation clients use for a For Each loop, so _NewEnum answers to it
// as well as to the table's own id.
BEGIN_DISPATCH_MAP(CSequenceList, CNoRawDataCorvaneObject)
    DISP_FUNCTION_ID(CSequenceList, "Item", TableDispid::Item, Item, VT_DISPATCH, VTS_I4)
    DISP_DEFVALUE_ID(CSequenceList, TableDispid::Item)
    DISP_FUNCTION_ID(CSequenceList, "_NewEnum", TableDispid::NewEnum, _NewEnum, VT_UNKNOWN, VTS_NONE)
    DISP_FUNCTION_ID(CSequenceList, "_NewEnum", DISPID_NEWENUM, _NewEnum, VT_UNKNOWN, VTS_NONE)
    DISP_PROPERTY_EX_ID(CSequenceList, "Count", TableDispid::Count, GetCount, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

CSequenceSteps::CSequenceSteps(CConfigurationDocument* document, CSequence* sequence)
    : CSequenceList(document), m_pSequence(sequence), m_xControllingUnknown(this, sequence)
{
    // With an outer unknown set, CCmdTarget sends external AddRef, Release and QueryInterface
    // there, so a client that holds just the list keeps its sequence alive.
    m_pOuterUnknown = &m_xControllingUnknown;
}

LONG CSequenceSteps::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : ObjectTypeCode::SequenceSteps;
}

LPDISPATCH CSequenceSteps::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pSequence->GetIDispatch(TRUE);
}

void CSequenceSteps::SetModified(BOOL modified)
{
    m_pSequence->SetModified(modified);
}

LONG CSequenceSteps::ReserveSteps(LONG count)
{
    return m_pSequence->GetTable()->ReserveSteps(count);
}

// The step already carries the list's reference; GetIDispatch(TRUE) adds the client's. An index
// equal to the size appends.
LPDISPATCH CSequenceSteps::Placed(CSequenceStep* step, size_t index)
{
    m_steps.insert(m_steps.begin() + static_cast<std::ptrdiff_t>(index), step);
    SetModified(TRUE);
    return step->GetIDispatch(TRUE);
}

LPDISPATCH CSequenceSteps::Add()
{
    if (m_pDocument == nullptr || ReserveSteps(1) != 1)
        return nullptr;
    return Placed(NewStep(GetCount() + 1), m_steps.size());
}

LPDISPATCH CSequenceSteps::Insert(LONG position)
{
    // The reservation is the last test because it already takes a step from the budget, which a
    // bad position must not use up. GetCount + 1 is refused here; Add serves the end.
    if (m_pDocument == nullptr || GetStepAt(position) == nullptr || ReserveSteps(1) != 1)
        return nullptr;
    const auto index = static_cast<size_t>(position) - 1;
    // Insert(2) on steps 1, 2, 3 turns the last two into 3 and 4 before the new 2 goes in at index
    // 1.
    for (size_t i = index; i < m_steps.size(); ++i)
        m_steps[i]->m_nNumber += 1;
    return Placed(NewStep(position), index);
}

void CSequenceSteps::Remove(LONG position)
{
    if (m_pDocument == nullptr || GetStepAt(position) == nullptr)
        return;
    const auto index = static_cast<size_t>(position) - 1;
    // After the drop, index names the step that followed. Remove(2) on 1, 2, 3 leaves the old 3 at
    // index 1, where it becomes 2.
    DropStep(index);
    for (size_t i = index; i < m_steps.size(); ++i)
        m_steps[i]->m_nNumber -= 1;
    ReserveSteps(-1);
    SetModified(TRUE);
}

void CSequenceSteps::ForceLength(LONG length)
{
    const LONG count = GetCount();
    if (m_pDocument == nullptr || length == count)
        return;
    if (length > count) {
        // From 4 steps towards 10 with room for 3, the list ends at 7, the new steps numbered 5 to
        // 7.
        const LONG granted = ReserveSteps(length - count);
        for (LONG number = count + 1; number <= count + granted; ++number)
            m_steps.push_back(NewStep(number));
    } else {
        const LONG kept = std::max(length, LONG{0});
        while (GetCount() > kept)
            DropStep(m_steps.size() - 1);
        // count still holds the old size: cutting 4 steps to 1 passes 1 - 4 = -3, which returns
        // three.
        ReserveSteps(kept - count);
    }
    SetModified(TRUE);
}

BEGIN_DISPATCH_MAP(CSequenceSteps, CSequenceList)
    DISP_FUNCTION_ID(CSequenceSteps, "Insert", SequenceStepsDispid::Insert, Insert, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION_ID(CSequenceSteps, "ForceLength", SequenceStepsDispid::ForceLength, ForceLength, VT_EMPTY, VTS_I4)
    DISP_FUNCTION_ID(CSequenceSteps, "Add", SequenceStepsDispid::Add, Add, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION_ID(CSequenceSteps, "Remove", SequenceStepsDispid::Remove, Remove, VT_EMPTY, VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CSequenceSteps, CSequenceList)
    INTERFACE_PART(CSequenceSteps, IID_IUnknown, ControllingUnknown)
    DISPATCH_INTERFACE_PART(kSequenceStepsInterface)
END_INTERFACE_MAP()

}  // namespace corvane::corv
