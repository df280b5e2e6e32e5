// CList and the class library's typed lists: doubly linked, iterated with POSITION values,
// nodes allocated blockSize at a time and reused.
#pragma once

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <memory>
#include <stdexcept>
#include <vector>

class CArchive;

// An opaque place in a list or map; null marks "none" (the end of an iteration).
struct AfxPosition {};
using POSITION = AfxPosition*;

// One thread at a time. A POSITION stays valid until its element is removed. The head and
// tail accessors of an empty list throw std::out_of_range.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
public:
    explicit CList(int blockSize = 10) : m_nBlockSize(blockSize > 0 ? blockSize : 10) {}
    ~CList() override = default;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return Head()->data; }
    const TYPE& GetHead() const { return Head()->data; }
    TYPE& GetTail() { return Tail()->data; }
    const TYPE& GetTail() const { return Tail()->data; }
    TYPE RemoveHead()
    {
        TYPE data = Head()->data;
        RemoveAt(Position(m_pNodeHead));
        return data;
    }
    TYPE RemoveTail()
    {
        TYPE data = Tail()->data;
        RemoveAt(Position(m_pNodeTail));
        return data;
    }

    POSITION AddHead(ARG_TYPE element) { return InsertBefore(GetHeadPosition(), element); }
    POSITION AddTail(ARG_TYPE element) { return InsertAfter(GetTailPosition(), element); }
    void AddHead(const CList* other)
    {
        for (POSITION at = other->GetTailPosition(); at;)
            AddHead(other->GetPrev(at));
    }
    void AddTail(const CList* other)
    {
        for (POSITION at = other->GetHeadPosition(); at;)
            AddTail(other->GetNext(at));
    }
    void RemoveAll()
    {
        while (m_pNodeHead)
            RemoveAt(Position(m_pNodeHead));
    }

    POSITION GetHeadPosition() const { return Position(m_pNodeHead); }
    POSITION GetTailPosition() const { return Position(m_pNodeTail); }
    // The element at position; position moves to the next (or previous) one, null at the end.
    TYPE& GetNext(POSITION& position) { return Step(position, true); }
    const TYPE& GetNext(POSITION& position) const { return Step(position, true); }
    TYPE& GetPrev(POSITION& position) { return Step(position, false); }
    const TYPE& GetPrev(POSITION& position) const { return Step(position, false); }
    TYPE& GetAt(POSITION position) { return NodeAt(position)->data; }
    const TYPE& GetAt(POSITION position) const { return NodeAt(position)->data; }
    void SetAt(POSITION position, ARG_TYPE element) { NodeAt(position)->data = element; }

    void RemoveAt(POSITION position)
    {
        CNode* node = NodeAt(position);
        (node->pPrev ? node->pPrev->pNext : m_pNodeHead) = node->pNext;
        (node->pNext ? node->pNext->pPrev : m_pNodeTail) = node->pPrev;
        FreeNode(node);
    }
    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE element)
    {
        CNode* next = position ? NodeAt(position) : m_pNodeHead;
        CNode* node = NewNode(element, next ? next->pPrev : nullptr, next);
        (node->pPrev ? node->pPrev->pNext : m_pNodeHead) = node;
        (next ? next->pPrev : m_pNodeTail) = node;
        return Position(node);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE element)
    {
        CNode* previous = position ? NodeAt(position) : m_pNodeTail;
        CNode* node = NewNode(element, previous, previous ? previous->pNext : nullptr);
        (node->pNext ? node->pNext->pPrev : m_pNodeTail) = node;
        (previous ? previous->pNext : m_pNodeHead) = node;
        return Position(node);
    }

    // The first element equal to value after startAfter (from the head when null), or null.
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        for (CNode* node = startAfter ? NodeAt(startAfter)->pNext : m_pNodeHead; node; node = node->pNext) {
            if (node->data == value)
                return Position(node);
        }
        return nullptr;
    }
    // The position of the zero-based index, or null when the list is shorter.
    POSITION FindIndex(int index) const
    {
        if (index < 0 || index >= m_nCount)
            return nullptr;
        CNode* node = m_pNodeHead;
        while (index-- > 0)
            node = node->pNext;
        return Position(node);
    }

private:
    struct CNode : AfxPosition {
        CNode* pNext = nullptr;
        CNode* pPrev = nullptr;
        TYPE data{};
    };

    static POSITION Position(CNode* node) { return node; }
    static CNode* NodeAt(POSITION position)
    {
        if (!position)
            throw std::out_of_range("CList: null POSITION");
        return static_cast<CNode*>(position);
    }
    CNode* Head() const
    {
        if (!m_pNodeHead)
            throw std::out_of_range("CList: empty list");
        return m_pNodeHead;
    }
    CNode* Tail() const
    {
        if (!m_pNodeTail)
            throw std::out_of_range("CList: empty list");
        return m_pNodeTail;
    }
    TYPE& Step(POSITION& position, bool forward) const
    {
        CNode* node = NodeAt(position);
        position = Position(forward ? node->pNext : node->pPrev);
        return node->data;
    }
    CNode* NewNode(ARG_TYPE element, CNode* previous, CNode* next)
    {
        if (!m_pNodeFree) {
            m_blocks.push_back(std::make_unique<CNode[]>(static_cast<size_t>(m_nBlockSize)));
            CNode* block = m_blocks.back().get();
            for (int i = m_nBlockSize - 1; i >= 0; --i) {
                block[i].pNext = m_pNodeFree;
                m_pNodeFree = &block[i];
            }
        }
        CNode* node = m_pNodeFree;
        node->data = element;
        m_pNodeFree = node->pNext;
        node->pPrev = previous;
        node->pNext = next;
        ++m_nCount;
        return node;
    }
    void FreeNode(CNode* node)
    {
        node->data = TYPE{};
        node->pNext = m_pNodeFree;
        m_pNodeFree = node;
        --m_nCount;
    }

    int m_nBlockSize;
    int m_nCount = 0;
    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    CNode* m_pNodeFree = nullptr;
    std::vector<std::unique_ptr<CNode[]>> m_blocks;
};

// Does not own what its elements point to.
class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)

public:
    using CList::CList;
};

// Does not own its objects; the serial form is the count (CArchive::WriteCount), then each
// object record.
class CObList : public CList<CObject*, CObject*> {
    DECLARE_SERIAL(CObList)

public:
    using CList::CList;
    void Serialize(CArchive& ar) override;
};

// The serial form is the count, then each string.
class CStringList : public CList<CString, LPCTSTR> {
    DECLARE_SERIAL(CStringList)

public:
    using CList::CList;
    void Serialize(CArchive& ar) override;
};
