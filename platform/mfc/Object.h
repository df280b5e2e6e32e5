// CObject and its run-time class information: type tests, creation by class, creation by
// name, and the class record the archive writes. Classes declare themselves with the
// DECLARE_/IMPLEMENT_ DYNAMIC, DYNCREATE or SERIAL macro pairs (a source file with
// IMPLEMENT_SERIAL also includes platform/mfc/Archive.h).
#pragma once

#include "platform/win32/Types.h"

class CArchive;
class CObject;

// Marks a serial class whose Serialize reads every schema from the current one down; the
// loader then hands the stored schema to the object through CArchive::GetObjectSchema.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000;

// One per class, built at compile time. A class is registered for FromName when its
// IMPLEMENT_ macro's object file is linked into the program.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                   // 0xFFFF for classes that are not serial
    CObject* (*m_pfnCreateObject)();  // null unless DYNCREATE or SERIAL
    CRuntimeClass* m_pBaseClass;      // null for CObject

    // A new object of the class, owned by the caller; null when the class cannot be
    // created dynamically.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* baseClass) const;

    // The registered class of that name, or null. Any thread.
    static CRuntimeClass* FromName(LPCSTR className);
    // A new object of the registered class of that name, or null.
    static CObject* CreateObject(LPCSTR className);

    // The class record: schema (WORD: the low 16 bits of m_wSchema), name length (WORD),
    // name bytes.
    void Store(CArchive& ar) const;
    // Reads a class record and gives the registered class it names, or null when no class
    // of that name is registered (or the name is 64 bytes or longer); *schema receives the
    // stored schema. Throws CArchiveException* (endOfFile) on a truncated record.
    static CRuntimeClass* Load(CArchive& ar, UINT* schema);
};

// Registers a class for FromName; the IMPLEMENT_ macros create one per class.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(const CRuntimeClass* newClass);
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

class CObject {
public:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
    BOOL IsSerializable() const;
    // Stores or loads the object's data; CObject has none.
    virtual void Serialize(CArchive& ar);

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static const CRuntimeClass class##class_name;                                                                      \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                                     \
    DECLARE_DYNCREATE(class_name)                                                                                      \
    friend CArchive& operator>>(CArchive& ar, class_name*& object);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                                            \
    const CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), schema, create,              \
                                                         RUNTIME_CLASS(base_class_name)};                              \
    static const AFX_CLASSINIT afxInit##class_name(&class_name::class##class_name);                                    \
    CRuntimeClass* class_name::GetRuntimeClass() const                                                                 \
    {                                                                                                                  \
        return RUNTIME_CLASS(class_name);                                                                              \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                                 \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// The loader refuses an object whose stored schema differs from schema, unless schema
// carries VERSIONABLE_SCHEMA.
#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                                          \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)                              \
    [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& object)                                           \
    {                                                                                                                  \
        object = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                                   \
        return ar;                                                                                                     \
    }
