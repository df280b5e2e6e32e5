// CArray and the class library's typed arrays. Elements live in one contiguous block, as
// in the class library, so GetData() can be handed to C code.
#pragma once

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

class CArchive;

// One thread at a time. Sizes and indexes are int, as in the class library, so a size
// written to an archive takes 4 bytes. Indexes are zero-based; an index outside
// 0..GetUpperBound() (for the accessors) throws std::out_of_range.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }

    // New elements are value-initialised (zero for numbers and pointers). growBy is the
    // number of elements room is made for at a time when the array grows; -1 keeps the
    // current setting (by default an eighth of the size, 4 to 1024).
    void SetSize(int newSize, int growBy = -1)
    {
        if (growBy >= 0)
            m_nGrowBy = growBy;
        const size_t size = static_cast<size_t>(std::max<int>(newSize, 0));
        MakeRoom(size);
        m_data.resize(size);
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(int index) const { return m_data.at(static_cast<size_t>(index)); }
    void SetAt(int index, ARG_TYPE element) { m_data.at(static_cast<size_t>(index)) = element; }
    TYPE& ElementAt(int index) { return m_data.at(static_cast<size_t>(index)); }
    const TYPE& operator[](int index) const { return GetAt(index); }
    TYPE& operator[](int index) { return ElementAt(index); }
    // The first element, or null for an empty array; valid until the size changes.
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    // Sets the element, first growing the array to reach it when the index is past the end.
    void SetAtGrow(int index, ARG_TYPE element)
    {
        if (index >= GetSize())
            SetSize(index + 1);
        SetAt(index, element);
    }
    // The index of the new element.
    int Add(ARG_TYPE element)
    {
        MakeRoom(m_data.size() + 1);
        m_data.push_back(element);
        return GetUpperBound();
    }
    // The index of the first appended element.
    int Append(const CArray& source)
    {
        const int first = GetSize();
        const std::vector<TYPE> copy = source.m_data;  // source may be this array
        MakeRoom(m_data.size() + copy.size());
        m_data.insert(m_data.end(), copy.begin(), copy.end());
        return first;
    }
    void Copy(const CArray& source)
    {
        if (&source != this)
            m_data = source.m_data;
    }
    // Inserts count copies of element before index; an index past the end grows the array.
    void InsertAt(int index, ARG_TYPE element, int count = 1)
    {
        const TYPE value = element;  // element may refer into the array
        if (index >= GetSize())
            SetSize(index);
        MakeRoom(m_data.size() + static_cast<size_t>(count));
        m_data.insert(m_data.begin() + index, static_cast<size_t>(count), value);
    }
    void InsertAt(int start, const CArray* source)
    {
        const std::vector<TYPE> copy = source->m_data;
        if (start >= GetSize())
            SetSize(start);
        MakeRoom(m_data.size() + copy.size());
        m_data.insert(m_data.begin() + start, copy.begin(), copy.end());
    }
    // Removes count elements from index on; a range outside the array throws.
    void RemoveAt(int index, int count = 1)
    {
        if (index < 0 || count < 0 || index + count > GetSize())
            throw std::out_of_range("CArray::RemoveAt");
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

private:
    void MakeRoom(size_t size)
    {
        if (size <= m_data.capacity())
            return;
        const size_t step = m_nGrowBy > 0 ? static_cast<size_t>(m_nGrowBy)
                                          : std::clamp<size_t>(m_data.size() / 8, 4, 1024);
        m_data.reserve(std::max(size, m_data.capacity() + step));
    }

    std::vector<TYPE> m_data;
    int m_nGrowBy = -1;
};

// The serial arrays store the count (CArchive::WriteCount) and then the elements.
class CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_SERIAL(CByteArray)

public:
    void Serialize(CArchive& ar) override;
};

class CWordArray : public CArray<WORD, WORD> {
    DECLARE_SERIAL(CWordArray)

public:
    void Serialize(CArchive& ar) override;
};

class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_SERIAL(CDWordArray)

public:
    void Serialize(CArchive& ar) override;
};

// Does not own what its elements point to.
class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
};

// Does not own its objects; they are stored as object records (CArchive::WriteObject).
class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_SERIAL(CObArray)

public:
    void Serialize(CArchive& ar) override;
};

class CStringArray : public CArray<CString, LPCTSTR> {
    DECLARE_SERIAL(CStringArray)

public:
    void Serialize(CArchive& ar) override;
};
