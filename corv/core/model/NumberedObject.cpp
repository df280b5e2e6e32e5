/*
 * Keeps a row's logical number in step with its table's configured rows, and converts client
 * storage between raw bytes and automation values. Changes made through the setters mark the row
 * modified, and a new number is also announced to the sinks. Loading and copying write the number
 * and the storage directly, without going through the setters.
 */
#include "corv/core/model/NumberedObject.h"

#include "corv/core/model/EventFiring.h"
#include "corv/core/model/TextBstr.h"

#include "shared/RowDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"

namespace corvane::corv {

LONG CNumberedObject::GetLogicalNumber()
{
    return m_pDocument == nullptr ? 0 : m_nLogicalNumber;
}

void CNumberedObject::SetLogicalNumber(LONG n)
{
    // A row that left its document has left its table too, which may be gone.
    if (m_pDocument == nullptr || n == m_nLogicalNumber || !IsLogicalNumberAvailable(n))
        return;
    // The member takes n only after the list update and before the sinks are told, so a sink that
    // reads the number back gets the new one. Going from 5 to -1 resets the row and takes it out,
    // -1 to 7 puts it in, and 5 to 7 makes no list call here.
    if (n == kUnconfigured) {
        InitializeForLogicalNumber(kUnconfigured);
        UpdateConfiguredList(FALSE);
    } else if (m_nLogicalNumber == kUnconfigured) {
        UpdateConfiguredList(TRUE);
    }
    m_nLogicalNumber = n;
    SetModified(TRUE);
    FirePropertyChangeLong(m_adviseList, RowDispid::LogicalNumber, n);
}

VARIANT CNumberedObject::GetClientStorage()
{
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_BSTR;
    result.bstrVal = nullptr;
    const LONG count = m_clientStorage.GetCount();
    if (count == 0)
        return result;
    // One character per byte of the 8-bit text: the bytes come back as they were stored, embedded
    // zeros too.
    const auto bytes = m_clientStorage.GetBytes();
    result.bstrVal = NewTextBstr(CString(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
    return result;
}

void CNumberedObject::SetClientStorage(const VARIANT& storage)
{
    VARIANT text;
    VariantInit(&text);
    const HRESULT hr = VariantChangeType(&text, &storage, 0, VT_BSTR);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    // The converted BSTR belongs to this function, so it is cleared on the failing path too before
    // the error goes on.
    try {
        m_clientStorage.SetFromBSTR(text.bstrVal);
    } catch (...) {
        VariantClear(&text);
        throw;
    }
    VariantClear(&text);
    SetModified(TRUE);
}

void CNumberedObject::SerializeData(CArchive& archive, UINT schema)
{
    CEnumeratedObject::SerializeData(archive, schema);
    m_clientStorage.Serialize(archive);
    if (archive.IsStoring())
        archive << m_nLogicalNumber;
    else
        archive >> m_nLogicalNumber;
}

void CNumberedObject::CopyFrom(const CNumberedObject& other)
{
    CEnumeratedObject::CopyFrom(other);
    m_nLogicalNumber = other.m_nLogicalNumber;
    m_clientStorage = other.m_clientStorage;
}

BEGIN_DISPATCH_MAP(CNumberedObject, CEnumeratedObject)
    DISP_PROPERTY_EX_ID(CNumberedObject, "LogicalNumber", RowDispid::LogicalNumber, GetLogicalNumber, SetLogicalNumber,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CNumberedObject, "ClientStorage", RowDispid::ClientStorage, GetClientStorage, SetClientStorage,
                        VT_VARIANT)
END_DISPATCH_MAP()

}  // namespace corvane::corv
