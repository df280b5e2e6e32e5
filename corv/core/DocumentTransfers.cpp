/*
 * Counts a running transfer on the document's first view and gives each table one handler for its
 * transfer events. The busy methods look the view up on each call, so no view pointer is kept
 * across a transfer. The handlers stay in m_transferSinks, keyed by table, as long as this object
 * lives.
 */
#include "corv/core/DocumentTransfers.h"

#include "corv/core/CorvDoc.h"
#include "corv/core/CorvView.h"
#include "corv/core/TableEventHandler.h"

namespace corvane::corv {

CDocumentTransfers::CDocumentTransfers(CCorvDoc& document) : m_document(document) {}

CDocumentTransfers::~CDocumentTransfers() = default;

CCorvView* CDocumentTransfers::FirstCorvView() const
{
    POSITION position = m_document.GetFirstViewPosition();
    return position != nullptr ? dynamic_cast<CCorvView*>(m_document.GetNextView(position)) : nullptr;
}

BOOL CDocumentTransfers::BeginViewBusy()
{
    // A document that automation made has no view: its transfers run without one, silently.
    CCorvView* view = FirstCorvView();
    if (view == nullptr)
        return FALSE;
    view->BeginBusy();
    return TRUE;
}

void CDocumentTransfers::EndViewBusy()
{
    if (CCorvView* view = FirstCorvView())
        view->EndBusy();
}

void CDocumentTransfers::ResetViewBusy()
{
    if (CCorvView* view = FirstCorvView())
        view->ResetBusy();
}

LPDISPATCH CDocumentTransfers::GetTransferSink(CCorvaneTable* table)
{
    // The first call for a table adds an empty entry, filled just below; later calls find the same
    // handler.
    COwnedTarget<CTableEventHandler>& sink = m_transferSinks[table];
    if (!sink)
        sink.reset(new CTableEventHandler(&m_document, table));
    return sink->GetIDispatch(FALSE);
}

}  // namespace corvane::corv
