/*
 * Queues advise and unadvise requests and later replays them, first on each object's own advise
 * list and then, while the document is on line, on its twin. An entry owns one external reference
 * on its object, taken when it is queued and given back when the entry is destroyed.
 */
#include "corv/core/DocumentAdviseQueue.h"

#include "corv/core/CorvDoc.h"
#include "corv/core/model/ExternalHold.h"

#include <memory>

namespace corvane::corv {

void CDocumentAdviseQueue::CObjectRelease::operator()(CNoRawDataCorvaneObject* object) const
{
    object->ExternalRelease();
}

void CDocumentAdviseQueue::QueueAdviseRequest(CNoRawDataCorvaneObject* object, LPDISPATCH sink, LONG id, BOOL advise)
{
    object->ExternalAddRef();
    m_deferredAdvises.push_back({std::unique_ptr<CNoRawDataCorvaneObject, CObjectRelease>(object), sink, id, advise});
}

void CDocumentAdviseQueue::ProcessDeferredAdvises()
{
    while (!m_deferredAdvises.empty()) {
        // The entry leaves the queue before its calls run, so a request queued during them joins
        // the end and is still handled by this loop.
        const CDeferredAdvise request = std::move(m_deferredAdvises.front());
        m_deferredAdvises.pop_front();
        if (request.advise)
            request.object->GetAdviseList().Add(request.sink, request.id);
        else
            request.object->GetAdviseList().Remove(request.sink, request.id);
        CHardwareObjectProxy* twin = request.object->GetTwinProxy();
        if (twin == nullptr || !m_document.IsOnLine())
            continue;
        CExternalHold hold(m_document);
        if (request.advise)
            twin->Advise(request.sink, request.id);
        else
            twin->Unadvise(request.sink, request.id);
    }
}

void CDocumentAdviseQueue::Clear()
{
    m_deferredAdvises.clear();
}

}  // namespace corvane::corv
