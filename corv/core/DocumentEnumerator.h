// CDocumentEnumerator: the IEnumVARIANT over the process's documents that Documents._NewEnum
// hands out: each element is a document's IDispatch (with a reference), templates in the
// application's order and each template's documents in its own order; a document being
// closed is no longer the collection's and is passed over. It keeps its place as
// positions in the application's template list and in the current template's document list.
//
// Lifetime: reference counted through the object's external count (the IEnumVARIANT and
// IDispatch share it); it keeps the application running while it exists. UI thread.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/List.h"
#include "platform/ole/EnumVariant.h"

class CDocTemplate;
class CDocument;

namespace corvane::corv {

class CDocumentEnumerator : public CCmdTarget {
public:
    // Enables automation and locks the application; the enumerator starts with no position
    // (Reset puts it at the first document).
    CDocumentEnumerator();
    ~CDocumentEnumerator() override;

    // The object's IEnumVARIANT, no reference added.
    IEnumVARIANT* GetEnumVariant() { return &m_xEnumVARIANT; }

    HRESULT Next(ULONG count, VARIANT* elements, ULONG* fetched);
    HRESULT Skip(ULONG count);
    HRESULT Reset();
    HRESULT Clone(IEnumVARIANT** clone);

protected:
    DECLARE_INTERFACE_MAP()

private:
    class XEnumVARIANT final : public IEnumVARIANT {
    public:
        explicit XEnumVARIANT(CDocumentEnumerator* owner) : m_pThis(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
        HRESULT Skip(ULONG celt) override;
        HRESULT Reset() override;
        HRESULT Clone(IEnumVARIANT** ppEnum) override;

    private:
        CDocumentEnumerator* m_pThis;
    };

    BOOL HasPositionLeft() const { return m_templatePosition != nullptr || m_documentPosition != nullptr; }
    // The next document, the position moved past it; null when the templates ran out.
    CDocument* NextDocument();

    POSITION m_templatePosition = nullptr;
    CDocTemplate* m_pTemplate = nullptr;
    POSITION m_documentPosition = nullptr;
    XEnumVARIANT m_xEnumVARIANT{this};
    friend class XEnumVARIANT;
};

}  // namespace corvane::corv
