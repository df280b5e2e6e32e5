#include "corv/core/ClientDocumentScope.h"

namespace corvane::corv {

namespace {

int g_depth = 0;

}  // namespace

CClientDocumentScope::CClientDocumentScope()
{
    ++g_depth;
}

CClientDocumentScope::~CClientDocumentScope()
{
    --g_depth;
}

BOOL CClientDocumentScope::IsActive()
{
    return g_depth > 0;
}

}  // namespace corvane::corv
