// CDocumentAdviseQueue: the advises and unadvises that reach a document's objects while the
// document binds them to their twins (its batching flag set), kept in arrival order and
// carried out once the binding is done. Part of CCorvDoc, which passes its members on to it;
// UI thread only.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/ole/Unknown.h"
#include "platform/win32/Types.h"

#include <deque>
#include <memory>

namespace corvane::corv {

class CCorvDoc;
class CNoRawDataCorvaneObject;

class CDocumentAdviseQueue {
public:
    explicit CDocumentAdviseQueue(CCorvDoc& document) : m_document(document) {}
    CDocumentAdviseQueue(const CDocumentAdviseQueue&) = delete;
    CDocumentAdviseQueue& operator=(const CDocumentAdviseQueue&) = delete;

    // Queues the request; it holds a reference on object and on sink until it is carried out
    // or dropped, so that a client letting go of either meanwhile cannot end it.
    void QueueAdviseRequest(CNoRawDataCorvaneObject* object, LPDISPATCH sink, LONG id, BOOL advise);
    // The queued requests, carried out in arrival order on the objects and, on line, on their
    // twins.
    void ProcessDeferredAdvises();
    // Drops every queued request, with its references.
    void Clear();

private:
    // Lets go of the external reference a request holds on its object.
    struct CObjectRelease {
        void operator()(CNoRawDataCorvaneObject* object) const;
    };
    struct CDeferredAdvise {
        std::unique_ptr<CNoRawDataCorvaneObject, CObjectRelease> object;
        CComPtr<IDispatch> sink;
        LONG id;
        BOOL advise;
    };

    CCorvDoc& m_document;
    std::deque<CDeferredAdvise> m_deferredAdvises;
};

}  // namespace corvane::corv
