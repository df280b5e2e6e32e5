/*
 * Groups twin cookies and ids by sink, then sends each group as one dispatch call. The cookies
 * become the object set that the handle addresses and the ids travel as an argument; both
 * enumerators walk the same vector, so equal positions belong to the same twin. An enumerator
 * takes its count when it is built, so a batch has to be filled before it is sent.
 */
#include "shared/automation/AdviseBatch.h"

#include "shared/automation/HardwareDispatch.h"

#include "shared/ComHelpers.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/DispatchMap.h"

#include <new>
#include <utility>

namespace corvane {

CAdviseBatch::~CAdviseBatch()
{
    for (const auto& node : m_nodes)
        SafeRelease(node.first);
}

LONG CAdviseBatch::Add(LPDISPATCH sink, LONG id, LONG cookie)
{
    // Only a new sink gets a vector and a reference, which matches the single release in the
    // destructor. Adding two entries for one sink returns 1, then 2, with one AddRef.
    auto [node, added] = m_nodes.try_emplace(sink, nullptr);
    if (added) {
        node->second = std::make_shared<CAdviseBatchEntries>();
        SafeAddRef(sink);
    }
    node->second->push_back({cookie, id});
    return static_cast<LONG>(node->second->size());
}

// The base is initialised before the member, so the size is read before entries is moved from.
CBatchCookieEnum::CBatchCookieEnum(std::shared_ptr<const CAdviseBatchEntries> entries)
    : CEnumVariant(static_cast<ULONG>(entries->size())), m_entries(std::move(entries))
{
}

CEnumVariant* CBatchCookieEnum::CreateClone()
{
    return new (std::nothrow) CBatchCookieEnum(m_entries);
}

HRESULT CBatchCookieEnum::CopyCurrent(VARIANT* item)
{
    item->vt = VT_I4;
    item->lVal = (*m_entries)[Position()].cookie;
    return S_OK;
}

CBatchIdEnum::CBatchIdEnum(std::shared_ptr<const CAdviseBatchEntries> entries)
    : CEnumVariant(static_cast<ULONG>(entries->size())), m_entries(std::move(entries))
{
}

CEnumVariant* CBatchIdEnum::CreateClone()
{
    return new (std::nothrow) CBatchIdEnum(m_entries);
}

HRESULT CBatchIdEnum::CopyCurrent(VARIANT* item)
{
    item->vt = VT_I4;
    item->lVal = (*m_entries)[Position()].id;
    return S_OK;
}

BOOL InvokeBatchOnSink(CHardwareDispatch& handle, DISPID dispid, LPDISPATCH sink, IEnumVARIANT* ids, LONG count)
{
    static const BYTE kParams[] = VTS_DISPATCH VTS_UNKNOWN;
    LPUNKNOWN results = nullptr;
    BOOL done = FALSE;
    CallSwallowingExceptions(LogCategory::Automation, "batched advise on the hardware server", [&] {
        handle.InvokeHelper(dispid, DISPATCH_METHOD, VT_UNKNOWN, &results, kParams, sink, static_cast<LPUNKNOWN>(ids));
        IEnumVARIANT* enumerator = nullptr;
        if (results != nullptr &&
            SUCCEEDED(results->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)))) {
            // Skip answers S_FALSE when fewer elements remain: with a count of 3 and two results,
            // done stays FALSE. The result values themselves are not examined.
            done = enumerator->Skip(static_cast<ULONG>(count)) == S_OK;
            enumerator->Release();
        }
    });
    // Released outside the lambda, so that results are also freed when a swallowed exception cut
    // the call short.
    SafeRelease(results);
    return done;
}

BOOL InvokeForEachSink(CHardwareDispatch& handle, DISPID dispid, const CAdviseBatch& batch)
{
    BOOL all = TRUE;
    batch.ForEachSink([&](LPDISPATCH sink, const std::shared_ptr<const CAdviseBatchEntries>& entries) {
        auto* cookies = new (std::nothrow) CBatchCookieEnum(entries);
        auto* ids = new (std::nothrow) CBatchIdEnum(entries);
        if (cookies == nullptr || ids == nullptr) {
            // Either allocation may have succeeded alone, so both are released. The failure costs
            // this sink its call, and the loop goes on to the next one.
            SafeRelease(cookies);
            SafeRelease(ids);
            all = FALSE;
            return;
        }
        handle.SetObjectSet(cookies, TRUE);
        if (!InvokeBatchOnSink(handle, dispid, sink, ids, static_cast<LONG>(entries->size())))
            all = FALSE;
        ids->Release();
    });
    handle.DetachDispatch();
    return all;
}

}  // namespace corvane
