/*
 * Class records are put on one mutex-guarded list by AFX_CLASSINIT constructors, and FromName
 * searches that list by class name. Creating by name is this lookup followed by the record's
 * create function. Type tests skip the list and follow base-class pointers from the record that
 * the virtual GetRuntimeClass returns.
 */
#include "platform/mfc/Object.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::vector<const CRuntimeClass*> classes;
};

ClassRegistry& Registry()
{
    // Built on first call, so an AFX_CLASSINIT in another source file can register during static
    // initialization, whatever order the files are initialized in.
    static ClassRegistry registry;
    return registry;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};
static const AFX_CLASSINIT afxInitCObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* newClass)
{
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.classes.push_back(newClass);
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* baseClass) const
{
    // The walk starts at the class itself, so a class counts as derived from itself. A null
    // baseClass matches nothing and gives FALSE.
    for (const CRuntimeClass* each = this; each; each = each->m_pBaseClass) {
        if (each == baseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (const CRuntimeClass* each : registry.classes) {
        if (std::strcmp(each->m_lpszClassName, className) == 0)
            return const_cast<CRuntimeClass*>(each);
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className)
{
    const CRuntimeClass* found = FromName(className);
    return found ? found->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

void CObject::Serialize(CArchive&) {}
