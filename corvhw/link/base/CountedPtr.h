// CCountedPtr: one reference on a counted object: a command target (or an object counted the
// same way) through ExternalAddRef and ExternalRelease, a CCountedObject through its
// interlocked AddRef and Release. A release that throws is swallowed and logged; the end of
// the thread is passed on.
#pragma once

#include "shared/SwallowedException.h"

#include <utility>

namespace corvane::corvhw {

template <typename T>
class CCountedPtr {
public:
    CCountedPtr() = default;
    explicit CCountedPtr(T* object) { Assign(object); }
    CCountedPtr(const CCountedPtr&) = delete;
    CCountedPtr& operator=(const CCountedPtr&) = delete;
    ~CCountedPtr() { Release(); }

    // Takes a reference on object (may be null), then gives back the one held before, so that
    // assigning the object already held keeps it alive.
    void Assign(T* object)
    {
        if (object)
            AddRefTo(object);
        T* old = std::exchange(m_pObject, object);
        if (old)
            ReleaseOf(old);
    }
    // Gives back the reference held, if any; the pointer is null afterwards.
    void Release()
    {
        if (T* old = std::exchange(m_pObject, nullptr))
            ReleaseOf(old);
    }

    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }

private:
    static void AddRefTo(T* object)
    {
        if constexpr (requires { object->ExternalAddRef(); })
            object->ExternalAddRef();
        else
            object->AddRef();
    }
    static void ReleaseOf(T* object)
    {
        CallSwallowingExceptions(LogCategory::Link, "counted-object pointer: release", [object] {
            if constexpr (requires { object->ExternalRelease(); })
                object->ExternalRelease();
            else
                object->Release();
        });
    }

    T* m_pObject = nullptr;
};

}  // namespace corvane::corvhw
