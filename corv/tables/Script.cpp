/*
 * Holds the script as a byte buffer whose length comes from the capacity, not from the text. Puts,
 * copies and loads cut or zero-fill their bytes to the present length; only the reset, resize and
 * grow methods change that length. Saving runs from Serialize through a callback to Record, which
 * writes the base part and then the buffer. Transfers go through the twin proxy, which
 * BindHardware has to bind first.
 */
#include "corv/tables/Script.h"

#include "corv/tables/Capacity.h"
#include "corv/tables/LoadedText.h"
#include "corv/tables/TableCopy.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/TextBstr.h"
#include "corv/res/resource.h"

#include "shared/ObjectTypes.h"
#include "shared/ScriptDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"

#include <algorithm>

namespace corvane::corv {

IMPLEMENT_SERIAL(CScript, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// IQSLScript and IScript.
constexpr IID kQSLScriptInterface{0x75bf2244, 0x91d0, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};
constexpr IID kScriptInterface{0xdf9cbdb0, 0x89d0, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};

// The script's entry in the document's binding table.
constexpr UINT kScriptBinding = 3;

// A buffer of length bytes: the first bytes of source, zero bytes after them.
std::vector<BYTE> Refilled(std::span<const BYTE> source, size_t length)
{
    std::vector<BYTE> buffer(length, 0);
    // A longer source is cut and a shorter one padded: for length 3, ABCDE gives ABC and AB gives
    // AB and a zero byte. The result is a new buffer, so source may view the very buffer the
    // caller is about to replace.
    std::copy_n(source.begin(), std::min(source.size(), length), buffer.begin());
    return buffer;
}

}  // namespace

CScript::CScript() : CScript(nullptr) {}

CScript::CScript(CConfigurationDocument* document) : CCorvaneTable(document, LoadedText(IDS_QSL_SCRIPT))
{
    m_pTwinProxy = &m_twinProxy;
    ResetScript();
}

BSTR CScript::GetScriptData()
{
    // Passing the length keeps the zero bytes; without it the text would end at the first one.
    return NewTextBstr(CString(reinterpret_cast<const char*>(m_buffer.data()), static_cast<int>(m_buffer.size())));
}

void CScript::PutScriptData(BSTR text)
{
    SetScriptData(TextFromBstr(text));
}

void CScript::SetScriptData(const CString& text)
{
    std::vector<BYTE> buffer = Refilled(
        {reinterpret_cast<const BYTE*>(text.GetString()), static_cast<size_t>(text.GetLength())}, m_buffer.size());
    // The comparison comes after fitting, so text that differs only past the buffer's end is no
    // change: a 4-byte buffer holding ABCD stays unmarked when ABCDEF is put.
    if (buffer == m_buffer)
        return;
    m_buffer = std::move(buffer);
    // The table's own flag is set before the document is told, because the document reads it when
    // it recomputes its own.
    SetModified(TRUE);
    if (m_pDocument != nullptr)
        m_pDocument->SetDocumentModified(TRUE);
}

LONG CScript::CapacityLength() const
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    return capacity == nullptr ? 0 : capacity->GetQSLScriptDataLengthLimit();
}

void CScript::ResetScript()
{
    const LONG length = CapacityLength();
    if (length > 0)
        m_buffer.assign(static_cast<size_t>(length), 0);
}

void CScript::ResizeScript(LONG oldLength, LONG newLength)
{
    // Negative lengths are raised to 0 before the cast, which would otherwise make them huge. The
    // minimum also keeps first(kept) within the buffer. With 100 bytes held, an old length of 80
    // and a new one of 120, 80 bytes are kept and 40 zero bytes follow.
    const auto kept = std::min(m_buffer.size(), static_cast<size_t>(std::max<LONG>(oldLength, 0)));
    m_buffer = Refilled(std::span<const BYTE>(m_buffer).first(kept), static_cast<size_t>(std::max<LONG>(newLength, 0)));
}

BOOL CScript::GrowToHardwareLimit()
{
    CCapacity* capacity = m_pDocument == nullptr ? nullptr : m_pDocument->GetCapacity();
    if (capacity == nullptr)
        return FALSE;
    // This read goes to the switcher and may raise, so it comes before anything is changed.
    const LONG hardware = capacity->GetHardwareCapacity().GetQSLScriptDataLengthLimit();
    const LONG current = capacity->GetQSLScriptDataLengthLimit();
    if (hardware <= current)
        return FALSE;
    // The buffer grows before the capacity takes the new limit, so a failed allocation leaves the
    // two in agreement. From 1000 to 4000, the first 1000 bytes stay and 3000 zero bytes follow.
    ResizeScript(current, hardware);
    capacity->SetQSLScriptDataLengthLimit(hardware);
    return TRUE;
}

void CScript::BindHardware(CHardwareBindingTable& binding, LONG cookie)
{
    fixed_table::BindHardware(*this, binding, kScriptBinding, cookie);
}

LONG CScript::GetObjectType()
{
    return ObjectTypeCode::Script;
}

LPDISPATCH CScript::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pDocument->GetDocumentTarget().GetIDispatch(TRUE);
}

void CScript::SetModified(BOOL modified)
{
    m_bModified = modified;
}

void CScript::Download(LPDISPATCH sink, LONG id)
{
    fixed_table::Transfer(*this, m_twinProxy, &CHardwareTableProxy::Download, sink, id);
}

void CScript::Upload(LPDISPATCH sink, LONG id)
{
    if (fixed_table::Transfer(*this, m_twinProxy, &CHardwareTableProxy::Upload, sink, id))
        SetModified(TRUE);
}

LPDISPATCH CScript::NewObject()
{
    return (new CScript)->GetIDispatch(FALSE);
}

void CScript::CopyObject(LPDISPATCH source)
{
    const CScript& other = table_copy::SourceOfClass<CScript>(source);
    // Only the bytes are taken over, never the source's length, so this buffer still matches its
    // own document's capacity.
    m_buffer = Refilled(other.m_buffer, m_buffer.size());
}

void CScript::SerializeData(CArchive& archive, UINT /*schema*/)
{
    Serialize(archive);
}

void CScript::Serialize(CArchive& archive)
{
    // The shared routine calls back into Record for both directions; the archive's mode decides
    // there between Store and Load.
    fixed_table::Serialize(*this, archive, m_bModified,
                           [this](CArchive& record, UINT schema) { Record(record, schema); });
}

void CScript::Record(CArchive& archive, UINT schema)
{
    // The qualified call runs the base part only. A virtual call would reach this class's
    // SerializeData, which leads back to Serialize and so here again without end.
    CCorvaneTable::SerializeData(archive, schema);
    // Load fills a buffer of its own and m_buffer is assigned only when it returns, so an
    // exception midway leaves the old script in place.
    if (archive.IsStoring())
        Store(archive);
    else
        m_buffer = Load(archive);
}

void CScript::Store(CArchive& archive) const
{
    archive << static_cast<LONG>(m_buffer.size());
    archive.Write(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
}

std::vector<BYTE> CScript::Load(CArchive& archive) const
{
    LONG stored = 0;
    archive >> stored;
    // The sign is tested before the cast to UINT, where -1 would become 4294967295.
    if (stored < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, archive.m_strFileName);
    const auto length = static_cast<UINT>(stored);
    archive.CheckRemaining(length, 1);
    std::vector<BYTE> buffer(m_buffer.size(), 0);
    // With 10 bytes stored and a buffer of 6, 6 are kept and 4 dropped; with 4 stored, the last 2
    // bytes of the buffer stay zero.
    const UINT kept = std::min(length, static_cast<UINT>(buffer.size()));
    if (archive.Read(buffer.data(), kept) != kept)
        AfxThrowArchiveException(CArchiveException::endOfFile, archive.m_strFileName);
    // A file may hold a longer script than the capacity allows: the rest is passed over.
    BYTE dropped[fixed_table::kBufferSize];
    // The surplus has to be read, not just ignored, so that the archive ends up just past the
    // script. A chunk is never larger than left, so the unsigned count reaches 0 without wrapping.
    for (UINT left = length - kept; left > 0;) {
        const UINT chunk = std::min<UINT>(left, sizeof dropped);
        if (archive.Read(dropped, chunk) != chunk)
            AfxThrowArchiveException(CArchiveException::endOfFile, archive.m_strFileName);
        left -= chunk;
    }
    return buffer;
}

BEGIN_INTERFACE_MAP(CScript, CCorvaneTable)
    DISPATCH_INTERFACE_PART(kQSLScriptInterface)
    DISPATCH_INTERFACE_PART(kScriptInterface)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CScript, CCorvaneTable)
    DISP_PROPERTY_EX_ID(CScript, "ScriptData", ScriptDispid::ScriptData, GetScriptData, PutScriptData, VT_BSTR)
END_DISPATCH_MAP()

}  // namespace corvane::corv
