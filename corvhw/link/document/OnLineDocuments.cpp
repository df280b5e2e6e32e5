/*
 * Keeps raw pointers to the listed documents in the order they were added. Each list operation
 * takes the one-unit semaphore through a CHold that lasts until it returns, and tests IsHeld
 * before it touches m_documents, because the wait can fail. FindMatch and HasPortConflict give the
 * same answer for a failed wait as for nothing found.
 */
#include "corvhw/link/document/OnLineDocuments.h"

#include "corvhw/link/base/BackoffSemaphore.h"
#include "corvhw/link/base/TokenHold.h"

#include <algorithm>
#include <strings.h>

namespace corvane::corvhw {

namespace {

CBackoffSemaphore g_listSemaphore(1);

BOOL SameHost(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

BOOL UsesPort(IOnLineDocument& listed, short port)
{
    // Port 0 means no controller; without the test for > 0, two documents without a back-up
    // controller would conflict, as 0 equals 0.
    return port > 0 && (listed.GetPrimaryComPort() == port || listed.GetBackUpComPort() == port);
}

}  // namespace

// The list's unit, taken for as long as it lives.
class COnLineDocuments::CHold {
public:
    // Only a unit that was really taken is handed to m_hold.
    CHold() : m_hold(g_listSemaphore.Acquire() ? &g_listSemaphore : nullptr) {}
    BOOL IsHeld() const { return m_hold.IsHeld(); }

private:
    CTokenHold m_hold;
};

BOOL OnLineListMatch(IOnLineDocument& a, IOnLineDocument& b)
{
    return SameHost(a.GetRemoteHost(), b.GetRemoteHost()) && a.GetPrimaryComPort() == b.GetPrimaryComPort() &&
           a.GetBackUpComPort() == b.GetBackUpComPort();
}

COnLineDocuments& COnLineDocuments::Instance()
{
    static COnLineDocuments instance;
    return instance;
}

BOOL COnLineDocuments::Add(IOnLineDocument& document)
{
    CHold hold;
    if (!hold.IsHeld())
        return FALSE;
    m_documents.push_back(&document);
    return TRUE;
}

BOOL COnLineDocuments::Remove(IOnLineDocument& document)
{
    CHold hold;
    if (!hold.IsHeld())
        return FALSE;
    // Removing a document that isn't listed changes nothing and still returns TRUE.
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), &document), m_documents.end());
    return TRUE;
}

IOnLineDocument* COnLineDocuments::FindMatch(IOnLineDocument& document)
{
    CHold hold;
    if (!hold.IsHeld())
        return nullptr;
    for (IOnLineDocument* listed : m_documents)
        if (listed != &document && OnLineListMatch(*listed, document)) {
            // The reference is added while the list is still held, so the document can't be
            // removed from the list between the match and the reference.
            listed->ExternalAddRef();
            return listed;
        }
    return nullptr;
}

BOOL COnLineDocuments::HasPortConflict(IOnLineDocument& document)
{
    if (!document.GetRemoteHost().empty())
        return FALSE;
    const short primary = document.GetPrimaryComPort();
    const short backUp = document.GetBackUpComPort();
    CHold hold;
    if (!hold.IsHeld())
        return FALSE;
    for (IOnLineDocument* listed : m_documents) {
        if (listed == &document || !listed->GetRemoteHost().empty())
            continue;
        if (UsesPort(*listed, primary) || UsesPort(*listed, backUp))
            return TRUE;
    }
    return FALSE;
}

}  // namespace corvane::corvhw
