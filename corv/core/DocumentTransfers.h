// CDocumentTransfers: what a document gives its tables' transfers to and from the switcher:
// the sink each table's transfer reports to when its caller named none, and the busy count of
// the configuration view while a transfer runs. Part of CCorvDoc, which passes its members on
// to it; UI thread only.
#pragma once

#include "corv/core/OwnedTarget.h"

#include "platform/win32/Types.h"

#include <map>

namespace corvane::corv {

class CCorvaneTable;
class CCorvDoc;
class CCorvView;
class CTableEventHandler;

class CDocumentTransfers {
public:
    // Made and ended where the handlers' class is known.
    explicit CDocumentTransfers(CCorvDoc& document);
    CDocumentTransfers(const CDocumentTransfers&) = delete;
    CDocumentTransfers& operator=(const CDocumentTransfers&) = delete;
    ~CDocumentTransfers();

    // TRUE, and one more transfer counted on it, when the first view is a CCorvView.
    BOOL BeginViewBusy();
    // One transfer fewer on the first view, when it is a CCorvView.
    void EndViewBusy();
    // A transfer failed: no transfer counted on the first view any more, when it is a CCorvView.
    void ResetViewBusy();
    // Each table's own transfer handler, made on first use; no reference added.
    LPDISPATCH GetTransferSink(CCorvaneTable* table);

private:
    // The first view, when it is a CCorvView; else null.
    CCorvView* FirstCorvView() const;

    CCorvDoc& m_document;
    std::map<CCorvaneTable*, COwnedTarget<CTableEventHandler>> m_transferSinks;
};

}  // namespace corvane::corv
