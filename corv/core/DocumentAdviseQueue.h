// CDocumentAdviseQueue: the advises and unadvises that reach a document's objects while the
// document binds them to their twins (its batching flag set), kept in arrival order and
// carried out once the binding is done. Part of CCorvDoc, which passes its members on to it;
// UI thread only.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/win32/Types.h"

#include <deque>

namespace corvane::corv {

class CCorvDoc;
class CNoRawDataCorvaneObject;

class CDocumentAdviseQueue {
public:
    explicit CDocumentAdviseQueue(CCorvDoc& document) : m_document(document) {}
    CDocumentAdviseQueue(const CDocumentAdviseQueue&) = delete;
    CDocumentAdviseQueue& operator=(const CDocumentAdviseQueue&) = delete;

    // Queues the request; it holds a reference on sink until it is carried out.
    void QueueAdviseRequest(CNoRawDataCorvaneObject* object, LPDISPATCH sink, LONG id, BOOL advise);
    // The queued requests, carried out in arrival order on the objects and, on line, on their
    // twins.
    void ProcessDeferredAdvises();
    // Drops every queued request, with its reference on its sink.
    void Clear();

private:
    struct CDeferredAdvise {
        CNoRawDataCorvaneObject* object;
        LPDISPATCH sink;
        LONG id;
        BOOL advise;
    };

    CCorvDoc& m_document;
    std::deque<CDeferredAdvise> m_deferredAdvises;
};

}  // namespace corvane::corv
