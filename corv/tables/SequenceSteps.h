// The steps of a sequence. CSequenceStep: one step, a camera (with its remote function) shown
// on a monitor for a dwell time. CSequenceList: an ordered, 1-based list of steps that clients
// walk (Item, Count, _NewEnum); CSequenceListEnum walks it. CSequenceSteps: the list embedded in
// a sequence, which clients edit (Add, Insert, Remove, ForceLength); every step it gains or
// loses is reserved from or returned to the step budget that the sequences table keeps for all
// its sequences.
//
// UI thread only.
#pragma once

#include "corv/tables/CameraRemoteFunction.h"
#include "corv/tables/OwnedUnknown.h"

#include "corv/core/model/EnumeratedObject.h"

#include "shared/automation/ItemEnum.h"

#include "platform/ole/Guid.h"

#include <vector>

namespace corvane::corv {

class CSequence;
class CSequenceList;

// The dispinterfaces ISequenceStep and ISequenceSteps.
inline constexpr IID kSequenceStepInterface{
    0x2a7937d5, 0x3506, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};
inline constexpr IID kSequenceStepsInterface{
    0x2a7937d7, 0x3506, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};

// A heap object; its list holds one reference on it while it is in the list. Its Number is its
// 1-based position.
class CSequenceStep : public CEnumeratedObject {
public:
    // Step number of list (null for none), which belongs to document (null for none).
    CSequenceStep(CConfigurationDocument* document, CSequenceList* list, LONG number);

    LONG GetObjectType() override;
    // The list, with a reference; null without a document.
    LPDISPATCH GetParent() override;
    // Passed to the sequence through the list.
    void SetModified(BOOL modified) override;

    // 0 without a document.
    LONG GetMonitor();
    SHORT GetDwellTime();
    LONG GetCamera();
    LONG GetRemoteFunction();
    // Only with a document; an unchanged or out-of-range value is ignored, a change marks the
    // step modified. Monitor takes 0 to the capacity's MonitorLimit, DwellTime -3 to its
    // SequenceStepDwellTimeLimit, Camera what the camera pair takes.
    void SetMonitor(LONG monitor);
    void SetDwellTime(SHORT dwellTime);
    void SetCamera(LONG camera);
    void SetRemoteFunction(LONG code);

    // The number, the camera pair, the monitor (32-bit), the dwell time (16-bit).
    void SerializeData(CArchive& archive, UINT schema) override;
    // Takes the number, monitor and dwell time of source; the camera pair stays.
    void CopyFrom(const CSequenceStep& source);

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    friend class CSequenceList;
    friend class CSequenceSteps;

    CSequenceList* m_pList;
    LONG m_nMonitor = 0;
    SHORT m_nDwellTime = 0;
    CCameraRemoteFunction m_cameraRemoteFunction;
};

class CSequenceList : public CNoRawDataCorvaneObject {
public:
    explicit CSequenceList(CConfigurationDocument* document) : CNoRawDataCorvaneObject(document) {}
    // Takes every step out of the list.
    ~CSequenceList() override;

    // The step at 1-based position with a reference; null outside 1 to GetCount.
    LPDISPATCH Item(LONG position);
    // A new enumeration of the steps; null when memory is exhausted.
    LPUNKNOWN _NewEnum();
    LONG GetCount() { return static_cast<LONG>(m_steps.size()); }
    // The step at 1-based position, no reference added; null outside 1 to GetCount.
    CSequenceStep* GetStepAt(LONG position);

    // Marks the list's owner modified.
    virtual void SetModified(BOOL modified) = 0;

    // Stores the step count (32-bit) and every step. Loading reads the count and, when it is
    // positive, reserves that many steps: the granted ones are read into new steps appended to
    // the list, the records beyond the grant are read and dropped.
    void SerializeData(CArchive& archive, UINT schema) override;
    // Copies source's steps into the steps at the same positions, appending a step for each
    // position the list lacks (without reserving it); steps beyond source's stay.
    void CopyFrom(const CSequenceList& source);

protected:
    // Asks the budget for count steps (a negative count gives steps back); the granted count.
    virtual LONG ReserveSteps(LONG count) = 0;

    // A new step of the list, numbered number, not yet placed in it.
    CSequenceStep* NewStep(LONG number);
    // Takes the step at 0-based index out of the list, detached from the document, and lets
    // the list's reference go.
    void DropStep(size_t index);
    // Drops every step and forgets the document: the list's sequence left its table.
    void LeaveDocument();

    // In order; the list holds one reference on each.
    std::vector<CSequenceStep*> m_steps;

    DECLARE_DISPATCH_MAP()
};

// Holds the list (an external reference) for its life; past the last step it ends.
using CSequenceListEnum = CItemEnum<CSequenceList, EmptyItem::EndsEnumeration>;

// A member of its sequence: its references count on the sequence, and its last one does not
// delete it.
class CSequenceSteps : public CSequenceList {
public:
    CSequenceSteps(CConfigurationDocument* document, CSequence* sequence);

    LONG GetObjectType() override;
    // The sequence, with a reference; null without a document.
    LPDISPATCH GetParent() override;
    // Marks the sequence modified (TRUE) or saved.
    void SetModified(BOOL modified) override;

    // All only with a document, each marking the sequence modified when it changed the list.
    // A new step at the end when the budget grants one; null otherwise. Its reference is the
    // caller's.
    LPDISPATCH Add();
    // A new step at position (1 to GetCount), the steps from there on moving one up, when the
    // budget grants one; null otherwise. Its reference is the caller's.
    LPDISPATCH Insert(LONG position);
    // Takes the step at position out, the steps after it moving one down, and gives it back to
    // the budget; nothing when position names no step.
    void Remove(LONG position);
    // Grows the list by what the budget grants towards length, or cuts the steps beyond
    // length (at least 0) from its end and gives them back.
    void ForceLength(LONG length);

    // Drops every step and forgets the document: the sequence left its table.
    using CSequenceList::LeaveDocument;

protected:
    LONG ReserveSteps(LONG count) override;
    // The sequence owns the list.
    void OnFinalRelease() override {}

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    // The new step at 0-based index, its reference for the caller, the sequence marked.
    LPDISPATCH Placed(CSequenceStep* step, size_t index);

    CSequence* m_pSequence;
    // Counts on the list and on its sequence.
    COwnedUnknown m_xControllingUnknown;
};

}  // namespace corvane::corv
