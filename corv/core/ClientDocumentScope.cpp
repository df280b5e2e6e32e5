#include "corv/core/ClientDocumentScope.h"

#include "platform/mfc/Exceptions.h"

namespace corvane::corv {

namespace {

CClientDocumentScope* g_pInnermost = nullptr;

}  // namespace

CClientDocumentScope::CClientDocumentScope() : m_pOuter(g_pInnermost)
{
    g_pInnermost = this;
}

CClientDocumentScope::~CClientDocumentScope()
{
    g_pInnermost = m_pOuter;
}

BOOL CClientDocumentScope::IsActive()
{
    return g_pInnermost != nullptr;
}

BOOL CClientDocumentScope::KeepFailure(WORD code, const CString& text)
{
    if (g_pInnermost == nullptr)
        return FALSE;
    // The first failure is the cause; what follows from it adds nothing for the client.
    if (g_pInnermost->m_strFailure.IsEmpty()) {
        g_pInnermost->m_wFailureCode = code;
        g_pInnermost->m_strFailure = text;
    }
    return TRUE;
}

void CClientDocumentScope::ThrowKeptFailure() const
{
    if (!m_strFailure.IsEmpty())
        AfxThrowOleDispatchException(m_wFailureCode, m_strFailure);
}

}  // namespace corvane::corv
