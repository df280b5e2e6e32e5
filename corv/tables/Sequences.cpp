/*
 * Holds the sequences of a configuration, moves them to and from archives and the hardware server,
 * and keeps one running total of reserved steps for the whole table. Step lists call ReserveSteps
 * before they grow and after they shrink, and growth goes by the count it returns. Modified marks
 * travel from a row to the table. Transfers run through the table's twin proxy, which is given
 * either the table itself or a wrapper around a single sequence to read or write.
 */
#include "corv/tables/Sequences.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/RowHelpers.h"
#include "corv/tables/TableCopy.h"

#include "corv/core/model/EventFiring.h"
#include "corv/core/model/ExternalHold.h"
#include "corv/res/resource.h"

#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"
#include "shared/SequenceDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"

#include <algorithm>

namespace corvane::corv {

// VERSIONABLE_SCHEMA keeps MFC from rejecting an archived object whose schema number differs from
// the one given here.
IMPLEMENT_SERIAL(CSequences, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most sequences a stored table may hold: the largest SequenceLimit of any model.
constexpr LONG kStoredSequenceLimit = 256;

// What the hardware server reads and writes for one sequence's transfer: a record set of that
// one sequence (count 1, one configured), as a table of one would hold it. The transfer holds
// it, and it holds the sequence, until the hardware server lets go.
class CSequenceTransferImage : public CCorvaneObject {
public:
    CSequenceTransferImage(CConfigurationDocument* document, CSequence& sequence)
        : CCorvaneObject(document), m_sequence(sequence)
    {
        // The destructor releases this reference, so m_sequence stays valid for as long as the
        // image exists.
        m_sequence.GetIDispatch(TRUE);
    }
    ~CSequenceTransferImage() override { m_sequence.GetIDispatch(FALSE)->Release(); }

    LONG GetObjectType() override { return ObjectTypeCode::Sequence; }
    LPDISPATCH GetParent() override { return m_sequence.GetIDispatch(TRUE); }
    void SetModified(BOOL modified) override { m_sequence.SetModified(modified); }
    void SerializeData(CArchive& archive, UINT schema) override
    {
        LONG count = 1;
        LONG configured = 1;
        if (archive.IsStoring()) {
            archive << count << configured;
        } else {
            // The configured count is read just to move the archive past it. A record count other
            // than 1 throws before the sequence is changed.
            archive >> count >> configured;
            if (count != 1)
                AfxThrowArchiveException(CArchiveException::badIndex);
        }
        m_sequence.SerializeData(archive, schema);
    }

private:
    CSequence& m_sequence;
};

}  // namespace

CSequence::CSequence(CConfigurationDocument* document, CSequenceCollection* table, LONG position)
    : CSequence(document, table)
{
    // Numbers are 1-based, so position 0 becomes sequence 1. They are set before
    // UpdateConfiguredList because the row is configured under its number.
    m_nNumber = position + 1;
    m_nLogicalNumber = m_nNumber;
    UpdateConfiguredList(TRUE);
}

CSequence::CSequence(CConfigurationDocument* document, CSequenceCollection* table)
    : CTableRow(document, table, 0), m_steps(document, this)
{
    m_pTwinProxy = &m_twinProxy;
}

LONG CSequence::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : ObjectTypeCode::Sequence;
}

void CSequence::SetModified(BOOL modified)
{
    // The flag is kept even without a document; the table hears of it only while the row has one.
    m_bModified = modified;
    if (m_pDocument != nullptr)
        m_pTable->SetModified(modified);
}

// A sequence cannot be given another number: sequence 4 accepts 4 and nothing else.
BOOL CSequence::IsLogicalNumberAvailable(LONG n)
{
    return n == m_nNumber;
}

void CSequence::InitializeForLogicalNumber(LONG) {}

WORD CSequence::GetTextLength() const
{
    return static_cast<WORD>(CapacityLimit(m_pDocument, &CCapacity::GetSequenceTitleLength));
}

void CSequence::FirePropertyChange(DISPID dispid, LPCTSTR text)
{
    FirePropertyChangeString(m_adviseList, dispid, text);
}

BSTR CSequence::GetTitle()
{
    return NewTextBstr(GetText());
}

void CSequence::SetTitle(LPCTSTR text)
{
    SetText(text);
}

BOOL CSequence::GetRelative()
{
    return m_pDocument == nullptr ? FALSE : m_bRelative;
}

void CSequence::SetRelative(BOOL relative)
{
    if (relative == m_bRelative)
        return;
    // The value and the modified mark are in place before the event fires, so a sink that reads
    // the sequence back sees the new state.
    m_bRelative = relative;
    SetModified(TRUE);
    FirePropertyChangeBool(m_adviseList, SequenceDispid::Relative, relative);
}

LPDISPATCH CSequence::GetSequenceSteps()
{
    return m_steps.GetIDispatch(TRUE);
}

void CSequence::SerializeData(CArchive& archive, UINT schema)
{
    CNumberedObject::SerializeData(archive, schema);
    CFixedLengthText::SerializeData(archive, schema);
    const BOOL image = table_collection::IsMemoryImage(archive);
    // Loading appends steps, so without this a sequence of 3 steps that reads 3 would end with 6.
    // Emptying also frees the budget that the loading then reserves again.
    if (image && archive.IsLoading())
        m_steps.ForceLength(0);
    m_steps.SerializeData(archive, schema);
    if (archive.IsStoring())
        archive << m_bRelative;
    else
        archive >> m_bRelative;
    if (!image)
        m_bModified = FALSE;
}

void CSequence::CopyFrom(const CSequence& source)
{
    CNumberedObject::CopyFrom(source);
    // Title and flags are assigned directly rather than through their setters, so copying them
    // fires no property events.
    m_strText = source.m_strText;
    m_bModified = source.m_bModified;
    m_bRelative = source.m_bRelative;
    m_steps.CopyFrom(source.m_steps);
}

CSequences* CSequence::GetTable() const
{
    // The cast relies on the table given to the constructor being a CSequences.
    return static_cast<CSequences*>(m_pTable);
}

void CSequence::Detach()
{
    // The count has to be read before LeaveDocument empties the list, and the table reached before
    // the base detaches the row. A sequence with 5 steps passes -5.
    GetTable()->ReserveSteps(-m_steps.GetCount());
    m_steps.LeaveDocument();
    CNumberedObject::Detach();
}

// Text and Title are two names for one property and share a dispid.
BEGIN_DISPATCH_MAP(CSequence, CNumberedObject)
    DISP_PROPERTY_EX_ID(CSequence, "Relative", SequenceDispid::Relative, GetRelative, SetRelative, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSequence, "SequenceSteps", SequenceDispid::SequenceSteps, GetSequenceSteps, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CSequence, "Text", RowDispid::Text, GetTitle, PutTitle, VT_BSTR)
    DISP_PROPERTY_EX_ID(CSequence, "Title", RowDispid::Text, GetTitle, PutTitle, VT_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CSequence, CNumberedObject)
    DISPATCH_INTERFACE_PART(kSequenceInterface)
END_INTERFACE_MAP()

CSequences::CSequences() : CSequences(nullptr, 0) {}

CSequences::CSequences(CConfigurationDocument* document, LONG sequences)
    : CSequenceCollection(document, LoadedText(IDS_SEQUENCE_TABLE), kStoredSequenceLimit)
{
    SetSize(sequences);
    m_bConstructed = TRUE;
}

LONG CSequences::GetObjectType()
{
    return ObjectTypeCode::Sequences;
}

LPDISPATCH CSequences::NewObject()
{
    // The reference the new table starts with passes to the caller, so none is added.
    return (new CSequences)->GetIDispatch(FALSE);
}

void CSequences::CopyObject(LPDISPATCH source)
{
    LONG steps = 0;
    // Copied rows append steps without reserving them, so the total is counted afresh and replaces
    // the old one. The count is taken after each copy: a row with 4 steps that takes over 2 still
    // has 4, and 4 is added.
    table_copy::ForSharedRows(*this, table_copy::SourceCovering(*this, source),
                              [&steps](CSequence& row, CSequence& from) {
                                  row.CopyFrom(from);
                                  steps += row.GetSteps().GetCount();
                              });
    m_nReservedSteps = steps;
}

BOOL CSequences::IsOffLine() const
{
    // A table without a document counts as off line, so requests to the twin that test this are
    // skipped.
    return m_pDocument == nullptr || !m_pDocument->IsOnLine();
}

void CSequences::DeleteSequence(LONG sequence, LPDISPATCH sink, LONG id)
{
    // The hold keeps the table alive if a client releases it during the call.
    CExternalHold hold(*this);
    if (!IsOffLine())
        m_twinProxy.DeleteSequence(sequence, sink, id);
}

void CSequences::DeleteAllSequences(LPDISPATCH sink, LONG id)
{
    CExternalHold hold(*this);
    if (!IsOffLine())
        m_twinProxy.DeleteAllSequences(sink, id);
}

void CSequences::DownloadProgrammedSequences(LPDISPATCH sink, LONG id)
{
    CExternalHold hold(*this);
    if (!IsOffLine())
        m_twinProxy.DownloadProgrammedSequences(GetIDispatch(FALSE), sink, id);
}

void CSequences::UploadProgrammedSequences(LPDISPATCH sink, LONG id)
{
    CExternalHold hold(*this);
    if (!IsOffLine())
        m_twinProxy.UploadProgrammedSequences(GetIDispatch(FALSE), sink, id);
}

void CSequences::TransferSequence(LONG number, LPDISPATCH sink,
                                  void (CHardwareSequencesProxy::*call)(LPDISPATCH, LPDISPATCH, LONG), LONG id)
{
    // A cookie of 0 means that the table is not bound to its twin.
    if (m_twinProxy.GetHandle().GetCookie() == 0)
        return;
    table_collection::Transfer(*this, sink, [this, number, call, id](LPDISPATCH to) {
        CSequence* sequence = GetAt(number);
        if (sequence == nullptr) {
            (m_twinProxy.*call)(nullptr, to, id);
            return;
        }
        // The image starts with one reference, which belongs to this function. A reference taken
        // during the call keeps it alive past InternalRelease; otherwise it is deleted there and
        // lets the sequence go.
        auto* image = new CSequenceTransferImage(m_pDocument, *sequence);
        (m_twinProxy.*call)(image->GetIDispatch(FALSE), to, id);
        image->InternalRelease();
    });
}

void CSequences::DownloadSequence(LONG number, LPDISPATCH sink, LONG id)
{
    TransferSequence(number, sink, &CHardwareSequencesProxy::DownloadSequence, id);
}

void CSequences::UploadSequence(LONG number, LPDISPATCH sink, LONG id)
{
    TransferSequence(number, sink, &CHardwareSequencesProxy::UploadSequence, id);
}

LONG CSequences::ReserveSteps(LONG count)
{
    if (count > 0) {
        CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
        const LONG limit = capacity == nullptr ? 0 : capacity->GetSequenceStepTotalLimit();
        // With a limit of 100 and 95 reserved, a request for 10 is granted 5. CopyObject can leave
        // the total above the limit; the difference is then negative, and the max makes the grant
        // 0.
        count = std::max(std::min(count, limit - m_nReservedSteps), LONG{0});
    } else if (m_nReservedSteps + count < 0) {
        // Giving back 5 with 3 reserved becomes -3, so the total stops at 0.
        count = -m_nReservedSteps;
    }
    m_nReservedSteps += count;
    return count;
}

LONG CSequences::RemoveStepsAboveCameraLimit()
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    const LONG limit = capacity == nullptr ? 0 : capacity->GetCameraLimit();
    for (CSequence* sequence : m_rows) {
        CSequenceSteps& steps = sequence->GetSteps();
        // Remove shifts the later steps down, so walking upwards would skip the one after each
        // removal. With a limit of 16 and cameras 5, 20, 30, positions 3 and 2 go and 1 stays.
        for (LONG position = steps.GetCount(); position >= 1; --position) {
            if (steps.GetStepAt(position)->GetCamera() > limit)
                steps.Remove(position);
        }
    }
    return GetCount();
}

void CSequences::Serialize(CArchive& archive)
{
    // All rows are emptied before the first is read, so that old steps in later rows do not take
    // room from earlier ones. Take a limit of 100, rows of 40 and 60 steps, and an image with 60
    // and 40: emptied row by row, the first would find room for just 40 of its 60.
    if (archive.IsLoading() && table_collection::IsMemoryImage(archive)) {
        for (CSequence* sequence : m_rows)
            sequence->GetSteps().ForceLength(0);
    }
    CSequenceCollection::Serialize(archive);
}

// The VTS lists must match the method signatures, as MFC builds the call's arguments from them and
// the compiler does not compare the two.
BEGIN_DISPATCH_MAP(CSequences, CCorvaneCollectionTable)
    DISP_FUNCTION_ID(CSequences, "DeleteSequence", SequencesDispid::DeleteSequence, DeleteSequence, VT_EMPTY,
                     VTS_I4 VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CSequences, "DeleteAllSequences", SequencesDispid::DeleteAllSequences, DeleteAllSequences,
                     VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CSequences, "DownloadProgrammedSequences", SequencesDispid::DownloadProgrammedSequences,
                     DownloadProgrammedSequences, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CSequences, "UploadProgrammedSequences", SequencesDispid::UploadProgrammedSequences,
                     UploadProgrammedSequences, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CSequences, CCorvaneCollectionTable)
    DISPATCH_INTERFACE_PART(kSequencesInterface)
END_INTERFACE_MAP()

}  // namespace corvane::corv
