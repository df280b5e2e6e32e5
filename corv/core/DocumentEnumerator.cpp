/*
 * Walks two nested MFC lists, the application's templates and each template's documents, through a
 * pair of positions and the current template pointer. NextDocument does the stepping for both Next
 * and Skip, which decide what counts as an element, while Reset sets the starting place and Clone
 * copies it. A freshly built enumerator has both positions null and reports its end at once, so
 * Reset or Clone's copying must come first. The nested XEnumVARIANT passes each COM call on to its
 * owner.
 */
#include "corv/core/DocumentEnumerator.h"

#include "corv/core/CorvDocTemplate.h"

#include "platform/mfc/OleLock.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"

#include <new>

namespace corvane::corv {

BEGIN_INTERFACE_MAP(CDocumentEnumerator, CCmdTarget)
    INTERFACE_PART(CDocumentEnumerator, IID_IEnumVARIANT, EnumVARIANT)
END_INTERFACE_MAP()

CDocumentEnumerator::CDocumentEnumerator()
{
    EnableAutomation();
    AfxOleLockApp();
}

CDocumentEnumerator::~CDocumentEnumerator()
{
    AfxOleUnlockApp();
}

CDocument* CDocumentEnumerator::NextDocument()
{
    // A null document position means the current template is used up or has no documents.
    // GetNextDoc sets it to null after handing out a template's last document, so the next call
    // moves on to the following template here and passes over empty ones.
    while (m_documentPosition == nullptr) {
        if (m_templatePosition == nullptr)
            return nullptr;
        m_pTemplate = AfxGetApp()->GetNextDocTemplate(m_templatePosition);
        m_documentPosition = m_pTemplate->GetFirstDocPosition();
    }
    return m_pTemplate->GetNextDoc(m_documentPosition);
}

HRESULT CDocumentEnumerator::Next(ULONG count, VARIANT* elements, ULONG* fetched)
{
    // Without fetched a caller could not tell how many elements were filled, so COM lets it be
    // null only for a request of one.
    if (fetched != nullptr)
        *fetched = 0;
    else if (count > 1)
        return E_INVALIDARG;
    // Elements left unfilled by an early return are then VT_EMPTY, and the caller can clear the
    // whole array.
    for (ULONG i = 0; i < count; ++i)
        VariantInit(&elements[i]);
    ULONG filled = 0;
    while (filled < count) {
        if (!HasPositionLeft())
            return S_FALSE;
        CDocument* document = NextDocument();
        if (document == nullptr)
            return E_UNEXPECTED;
        // A closing document uses up a position but not a slot. With one template holding an open
        // document and then a closing one, Next(2) fills one element, sets fetched to 1 and
        // returns S_FALSE.
        if (CCorvDocTemplate::IsClosing(*document))
            continue;
        elements[filled].vt = VT_DISPATCH;
        elements[filled].pdispVal = document->GetIDispatch(TRUE);
        ++filled;
        if (fetched != nullptr)
            ++*fetched;
    }
    return S_OK;
}

HRESULT CDocumentEnumerator::Skip(ULONG count)
{
    ULONG skipped = 0;
    while (skipped < count) {
        if (!HasPositionLeft())
            return S_FALSE;
        CDocument* document = NextDocument();
        if (document == nullptr)
            return S_FALSE;
        if (!CCorvDocTemplate::IsClosing(*document))
            ++skipped;
    }
    return S_OK;
}

HRESULT CDocumentEnumerator::Reset()
{
    CWinApp* application = AfxGetApp();
    m_templatePosition = application->GetFirstDocTemplatePosition();
    m_pTemplate = nullptr;
    m_documentPosition = nullptr;
    if (m_templatePosition != nullptr) {
        m_pTemplate = application->GetNextDocTemplate(m_templatePosition);
        m_documentPosition = m_pTemplate->GetFirstDocPosition();
    }
    return S_OK;
}

HRESULT CDocumentEnumerator::Clone(IEnumVARIANT** clone)
{
    // The copy starts with a reference count of one, and that reference goes to the caller along
    // with the interface pointer, so no AddRef follows.
    auto* copy = new (std::nothrow) CDocumentEnumerator;
    if (copy == nullptr)
        return E_OUTOFMEMORY;
    copy->m_templatePosition = m_templatePosition;
    copy->m_pTemplate = m_pTemplate;
    copy->m_documentPosition = m_documentPosition;
    *clone = copy->GetEnumVariant();
    return S_OK;
}

HRESULT CDocumentEnumerator::XEnumVARIANT::QueryInterface(REFIID riid, void** ppv)
{
    return m_pThis->ExternalQueryInterface(&riid, ppv);
}

ULONG CDocumentEnumerator::XEnumVARIANT::AddRef()
{
    return m_pThis->ExternalAddRef();
}

ULONG CDocumentEnumerator::XEnumVARIANT::Release()
{
    return m_pThis->ExternalRelease();
}

HRESULT CDocumentEnumerator::XEnumVARIANT::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched)
{
    return m_pThis->Next(celt, rgVar, pCeltFetched);
}

HRESULT CDocumentEnumerator::XEnumVARIANT::Skip(ULONG celt)
{
    return m_pThis->Skip(celt);
}

HRESULT CDocumentEnumerator::XEnumVARIANT::Reset()
{
    return m_pThis->Reset();
}

HRESULT CDocumentEnumerator::XEnumVARIANT::Clone(IEnumVARIANT** ppEnum)
{
    return m_pThis->Clone(ppEnum);
}

}  // namespace corvane::corv
