#include "corv/tables/Users.h"

#include "shared/ObjectTypes.h"

IMPLEMENT_SERIAL(CUsers, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// The most users a stored users table may hold.
constexpr LONG kStoredUserLimit = 0x7FFF;

}  // namespace

CUser::CUser(CConfigurationDocument* document, CUserCollection* table, LONG position)
    : CNumberedObject(document, position), m_pTable(static_cast<CUsers*>(table))
{
    InitializeForLogicalNumber(m_nNumber);
}

CUser::CUser(CConfigurationDocument* document, CUserCollection* table)
    : CNumberedObject(document, 0), m_pTable(static_cast<CUsers*>(table))
{
}

LONG CUser::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : static_cast<LONG>(ObjectTypeCode::User);
}

LPDISPATCH CUser::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pTable->GetIDispatch(TRUE);
}

void CUser::SetModified(BOOL modified)
{
    if (m_pDocument != nullptr)
        m_pTable->SetModified(modified);
}

BOOL CUser::IsLogicalNumberAvailable(LONG n)
{
    return n == kUnconfigured || (n > 0 && m_pTable->PhysicalNumber(n) == 0);
}

void CUser::UpdateConfiguredList(BOOL insert)
{
    m_pTable->GetConfiguredRows().Place(this, insert);
}

void CUser::InitializeForLogicalNumber(LONG n)
{
    m_nLogicalNumber = n;
}

CUsers::CUsers() : CUsers(nullptr, 0) {}

CUsers::CUsers(CConfigurationDocument* document, LONG users) : CUserCollection(document, "User Table", kStoredUserLimit)
{
    SetSize(users);
    m_bConstructed = TRUE;
}

LONG CUsers::GetObjectType()
{
    return static_cast<LONG>(ObjectTypeCode::Users);
}

LPDISPATCH CUsers::NewObject()
{
    return (new CUsers)->GetIDispatch(FALSE);
}

void CUsers::CopyObject(LPDISPATCH) {}
