#include "corv/tables/Keyboards.h"

#include "shared/ObjectTypes.h"

IMPLEMENT_SERIAL(CKeyboards, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most keyboards a stored keyboard table may hold.
constexpr LONG kStoredKeyboardLimit = 0x7FFF;
// The longest keyboard title.
constexpr WORD kKeyboardTitleLength = 16;

}  // namespace

CKeyboard::CKeyboard(CConfigurationDocument* document, CKeyboardCollection* table, LONG position)
    : CNamedObject(document, position), m_pTable(static_cast<CKeyboards*>(table))
{
    m_pTwinProxy = &m_twinProxy;
    InitializeForLogicalNumber(m_nNumber);
}

CKeyboard::CKeyboard(CConfigurationDocument* document, CKeyboardCollection* table)
    : CNamedObject(document, 0), m_pTable(static_cast<CKeyboards*>(table))
{
    m_pTwinProxy = &m_twinProxy;
}

LONG CKeyboard::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : static_cast<LONG>(ObjectTypeCode::Keyboard);
}

WORD CKeyboard::GetTextLength() const
{
    return kKeyboardTitleLength;
}

LPDISPATCH CKeyboard::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pTable->GetIDispatch(TRUE);
}

void CKeyboard::SetModified(BOOL modified)
{
    if (m_pDocument != nullptr)
        m_pTable->SetModified(modified);
}

BOOL CKeyboard::IsLogicalNumberAvailable(LONG n)
{
    return n == kUnconfigured || (n > 0 && m_pTable->PhysicalNumber(n) == 0);
}

void CKeyboard::UpdateConfiguredList(BOOL insert)
{
    m_pTable->GetConfiguredRows().Place(this, insert);
}

void CKeyboard::InitializeForLogicalNumber(LONG n)
{
    m_nLogicalNumber = n;
}

CKeyboards::CKeyboards() : CKeyboards(nullptr, 0) {}

CKeyboards::CKeyboards(CConfigurationDocument* document, LONG keyboards)
    : CKeyboardCollection(document, "Keyboard Table", kStoredKeyboardLimit)
{
    SetSize(keyboards);
    m_bConstructed = TRUE;
}

LONG CKeyboards::GetObjectType()
{
    return static_cast<LONG>(ObjectTypeCode::Keyboards);
}

LPDISPATCH CKeyboards::NewObject()
{
    return (new CKeyboards)->GetIDispatch(FALSE);
}

void CKeyboards::CopyObject(LPDISPATCH) {}
