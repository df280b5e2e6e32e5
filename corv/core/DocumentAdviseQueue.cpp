#include "corv/core/DocumentAdviseQueue.h"

#include "corv/core/CorvDoc.h"
#include "corv/core/model/ExternalHold.h"

#include <memory>

namespace corvane::corv {

void CDocumentAdviseQueue::QueueAdviseRequest(CNoRawDataCorvaneObject* object, LPDISPATCH sink, LONG id, BOOL advise)
{
    // The request keeps the sink until it is carried out.
    if (sink != nullptr)
        sink->AddRef();
    m_deferredAdvises.push_back({object, sink, id, advise});
}

void CDocumentAdviseQueue::ProcessDeferredAdvises()
{
    while (!m_deferredAdvises.empty()) {
        const CDeferredAdvise request = m_deferredAdvises.front();
        m_deferredAdvises.pop_front();
        const std::unique_ptr<IDispatch, void (*)(IDispatch*)> sink(request.sink, [](IDispatch* held) {
            if (held != nullptr)
                held->Release();
        });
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
    for (const CDeferredAdvise& request : m_deferredAdvises) {
        if (request.sink != nullptr)
            request.sink->Release();
    }
    m_deferredAdvises.clear();
}

}  // namespace corvane::corv
