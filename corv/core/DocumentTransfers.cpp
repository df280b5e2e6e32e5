#include "corv/core/DocumentTransfers.h"

#include "corv/core/CorvDoc.h"
#include "corv/core/CorvView.h"
#include "corv/core/TableEventHandler.h"

namespace corvane::corv {

CDocumentTransfers::CDocumentTransfers(CCorvDoc& document) : m_document(document) {}

CDocumentTransfers::~CDocumentTransfers() = default;

BOOL CDocumentTransfers::BeginViewBusy()
{
    // A document that automation made has no view: its transfers run without one, silently.
    POSITION position = m_document.GetFirstViewPosition();
    auto* view = position != nullptr ? dynamic_cast<CCorvView*>(m_document.GetNextView(position)) : nullptr;
    if (view == nullptr)
        return FALSE;
    view->BeginBusy();
    return TRUE;
}

void CDocumentTransfers::EndViewBusy()
{
    POSITION position = m_document.GetFirstViewPosition();
    if (position == nullptr)
        return;
    if (auto* view = dynamic_cast<CCorvView*>(m_document.GetNextView(position)))
        view->EndBusy();
}

LPDISPATCH CDocumentTransfers::GetTransferSink(CCorvaneTable* table)
{
    COwnedTarget<CTableEventHandler>& sink = m_transferSinks[table];
    if (!sink)
        sink.reset(new CTableEventHandler(&m_document, table));
    return sink->GetIDispatch(FALSE);
}

}  // namespace corvane::corv
