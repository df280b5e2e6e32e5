// CSequence: one camera sequence of the switcher: a title, a relative flag and its steps.
// CSequences: the sequences table, which keeps the budget of steps that all its sequences share
// (the capacity's SequenceStepTotalLimit) and offers the switcher's own sequence operations.
// Sequences have no twins in the hardware server; the table has one.
//
// UI thread only.
#pragma once

#include "corv/tables/SequenceSteps.h"
#include "corv/tables/TableRow.h"

#include "corv/core/model/FixedLengthText.h"
#include "corv/core/model/HardwareObjectProxy.h"
#include "corv/core/model/NumberedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/model/TextBstr.h"
#include "corv/core/proxies/HardwareSequencesProxy.h"

namespace corvane::corv {

class CSequences;
class CSequence;
using CSequenceCollection = CTableCollection<CSequence, CHardwareSequencesProxy>;

// The dispinterfaces ISequence and ISequences.
inline constexpr IID kSequenceInterface{0x2a7937d9, 0x3506, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};
inline constexpr IID kSequencesInterface{0x2a7937db, 0x3506, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};

class CSequence : public CTableRow<CNumberedObject, CSequenceCollection>, public CFixedLengthText {
public:
    // Sequence position + 1 of table, configured under its number.
    CSequence(CConfigurationDocument* document, CSequenceCollection* table, LONG position);
    // A sequence whose fields are read next.
    CSequence(CConfigurationDocument* document, CSequenceCollection* table);

    LONG GetObjectType() override;
    // Keeps the flag and passes it to the table.
    void SetModified(BOOL modified) override;
    // Only the sequence's own number.
    BOOL IsLogicalNumberAvailable(LONG n) override;
    void InitializeForLogicalNumber(LONG n) override;
    // The capacity's SequenceTitleLength; 0 without a document.
    WORD GetTextLength() const override;
    // The sinks hear the new title.
    void FirePropertyChange(DISPID dispid, LPCTSTR text) override;

    BSTR GetTitle();
    void SetTitle(LPCTSTR text);
    // SetTitle from automation.
    void PutTitle(BSTR text) { SetText(TextFromBstr(text)); }
    // FALSE without a document.
    BOOL GetRelative();
    // A change marks the table modified and reaches the sinks.
    void SetRelative(BOOL relative);
    // The step list with a reference.
    LPDISPATCH GetSequenceSteps();

    CSequenceSteps& GetSteps() { return m_steps; }
    CSequences* GetTable() const;
    BOOL IsModified() const { return m_bModified; }

    // The numbered part, the title, the step list (emptied first when a memory image is read),
    // the relative flag (32-bit). A transfer other than a memory image leaves the sequence
    // unmodified.
    void SerializeData(CArchive& archive, UINT schema) override;
    // Takes the numbers, client storage, title, modified flag and relative flag of source, and
    // its steps (CSequenceList::CopyFrom).
    void CopyFrom(const CSequence& source);
    // The sequence leaving its table: its steps go back to the budget and leave first, so that
    // none of them outlives the document it counts on.
    void Detach() override;

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    CHardwareObjectProxy m_twinProxy;
    BOOL m_bModified = FALSE;
    BOOL m_bRelative = FALSE;
    CSequenceSteps m_steps;
};

class CSequences : public CSequenceCollection {
    DECLARE_SERIAL(CSequences)

public:
    // A detached table without rows.
    CSequences();
    // The sequences table of document with rows sequences.
    CSequences(CConfigurationDocument* document, LONG sequences);

    LONG GetObjectType() override;
    LPDISPATCH NewObject() override;
    // source must be another sequences table of this process with at least as many rows, else
    // E_INVALIDARG and nothing changes. Each sequence takes over the one at its position; the
    // step budget then counts the steps the table has, and the table is modified.
    void CopyObject(LPDISPATCH source) override;

    // Through the twin, and only while the document is on line; each holds the table meanwhile.
    void DeleteSequence(LONG sequence, LPDISPATCH sink, LONG id);
    void DeleteAllSequences(LPDISPATCH sink, LONG id);
    void DownloadProgrammedSequences(LPDISPATCH sink, LONG id);
    void UploadProgrammedSequences(LPDISPATCH sink, LONG id);
    // The transfer of sequence number alone (null for the twin when there is no such
    // sequence), with the document's views busy, to sink or to the table's transfer sink when
    // sink is null; only while the table is bound to its twin and the document on line.
    void DownloadSequence(LONG number, LPDISPATCH sink, LONG id);
    void UploadSequence(LONG number, LPDISPATCH sink, LONG id);

    // Grants count steps (a negative count gives steps back): what the capacity's
    // SequenceStepTotalLimit leaves, never less than 0; what the reserved total holds, at most.
    LONG ReserveSteps(LONG count);
    LONG GetReservedSteps() const { return m_nReservedSteps; }
    // Removes, from each sequence, the steps whose camera is above the capacity's CameraLimit;
    // the number of sequences.
    LONG RemoveStepsAboveCameraLimit();

    // Reading a memory image first empties every sequence's steps (back to the budget).
    void Serialize(CArchive& archive) override;

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    BOOL IsOffLine() const;
    // A single-sequence transfer: call with the sequence's IDispatch and the sink.
    void TransferSequence(LONG number, LPDISPATCH sink,
                          void (CHardwareSequencesProxy::*call)(LPDISPATCH, LPDISPATCH, LONG), LONG id);

    LONG m_nReservedSteps = 0;
};

}  // namespace corvane::corv
