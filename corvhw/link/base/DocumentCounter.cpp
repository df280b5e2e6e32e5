/*
 * Keeps the document count and the last-document flag as two separate module-wide atomics,
 * readable without a lock.
 */
#include "corvhw/link/base/DocumentCounter.h"

#include <atomic>

namespace corvane::corvhw {

namespace {

std::atomic<LONG> g_documents{0};
std::atomic<bool> g_lastDocument{false};

}  // namespace

CDocumentCounter::CDocumentCounter()
{
    ++g_documents;
    g_lastDocument = false;
}

CDocumentCounter::~CDocumentCounter()
{
    --g_documents;
}

void CDocumentCounter::OnDestroying()
{
    // Runs before the destructor's decrement, so the last document sees 1 here, not 0.
    if (g_documents == 1)
        g_lastDocument = true;
}

LONG CDocumentCounter::GetDocumentCount()
{
    return g_documents;
}

BOOL CDocumentCounter::IsLastDocument()
{
    return g_lastDocument ? TRUE : FALSE;
}

}  // namespace corvane::corvhw
