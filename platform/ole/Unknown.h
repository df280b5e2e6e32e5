// IUnknown, the root of every automation interface, and the reference-counting pointer that holds one.
#pragma once

#include "platform/win32/Errors.h"
#include "platform/win32/Types.h"

#include <utility>

inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Every interface derives from IUnknown and is reached only through its virtual methods, so that a proxy for an
// object in another process can stand wherever an interface pointer stands.
struct IUnknown {
    // Stores in *ppv an AddRef'ed pointer to the interface riid and answers S_OK; answers E_NOINTERFACE (and stores
    // null) when the object does not have it, E_POINTER when ppv is null.
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    // Both answer the new count, meant for diagnostics only. Release destroys the object when the count reaches 0.
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Objects are destroyed through Release, never through an interface pointer.
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

// Holds one reference to an interface: AddRef when a raw pointer is copied in, Release when the holder lets go.
// Attach/Detach move an existing reference in and out without counting. Not thread-safe by itself: a holder belongs
// to one thread at a time, as interface pointers do.
template <class T>
class CComPtr {
public:
    CComPtr() = default;
    // Takes a new reference to p (p may be null).
    CComPtr(T* p) : m_p(p) { AddRefIfSet(); }
    CComPtr(const CComPtr& other) : m_p(other.m_p) { AddRefIfSet(); }
    CComPtr(CComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ~CComPtr() { ReleaseIfSet(); }

    CComPtr& operator=(const CComPtr& other)
    {
        CComPtr(other).Swap(*this);
        return *this;
    }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        CComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    CComPtr& operator=(T* p)
    {
        CComPtr(p).Swap(*this);
        return *this;
    }

    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    operator T*() const { return m_p; }
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // The address to pass as an out-parameter (QueryInterface, CreateInstance...). Must be empty then, so that no
    // reference is overwritten and leaked.
    T** operator&() { return &m_p; }

    // Adopts a reference the caller already owns (no AddRef); releases the one held before.
    void Attach(T* p)
    {
        ReleaseIfSet();
        m_p = p;
    }
    // Hands the held reference to the caller, who must Release it; the holder is empty afterwards.
    [[nodiscard]] T* Detach() { return std::exchange(m_p, nullptr); }
    void Release()
    {
        ReleaseIfSet();
        m_p = nullptr;
    }
    // Asks the held object for interface Q; answers its HRESULT (E_POINTER when empty).
    template <class Q>
    HRESULT QueryInterface(REFIID riid, CComPtr<Q>& out) const
    {
        out.Release();
        if (m_p == nullptr)
            return E_POINTER;
        return m_p->QueryInterface(riid, reinterpret_cast<void**>(&out.m_p));
    }
    void Swap(CComPtr& other) noexcept { std::swap(m_p, other.m_p); }

private:
    template <class>
    friend class CComPtr;

    void AddRefIfSet()
    {
        if (m_p != nullptr)
            m_p->AddRef();
    }
    void ReleaseIfSet()
    {
        if (m_p != nullptr)
            std::exchange(m_p, nullptr)->Release();
    }

    T* m_p = nullptr;
};
