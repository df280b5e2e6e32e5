// CDocumentObject<T>: the document's hold on one of its configuration objects (a table, a
// capacity, a set-up), made with new: the creation reference. Letting go detaches the object:
// it forgets the document, the references clients still hold stop counting for the document,
// and the creation reference goes (Detach).
//
// UI thread only.
#pragma once

#include <utility>

namespace corvane::corv {

template <class T>
class CDocumentObject {
public:
    CDocumentObject() = default;
    explicit CDocumentObject(T* object) : m_pObject(object) {}
    CDocumentObject(const CDocumentObject&) = delete;
    CDocumentObject& operator=(const CDocumentObject&) = delete;
    ~CDocumentObject() { Forget(); }

    // Lets go of the object held, then holds object.
    void Reset(T* object)
    {
        Forget();
        m_pObject = object;
    }
    // Lets go of the object; nothing when none is held.
    void Forget()
    {
        if (T* object = std::exchange(m_pObject, nullptr))
            object->Detach();
    }

    T* get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }

private:
    T* m_pObject = nullptr;
};

}  // namespace corvane::corv
