// CAdviseBatch: the sinks to advise on (or withdraw from) many twins in the hardware server,
// collected per sink so that each sink costs one vector call: for every sink, its entries
// (twin cookie, id) in the order they were added. A vector Advise or Unadvise fills one
// (VectorDispatcher.h), and so does the configuration server when it advises its recorded
// sinks on a document's twins. A node holds a reference on its sink for as long as the
// batch lives, so a sink withdrawn by a nested call during the batch's calls stays valid for
// them.
//
// CBatchCookieEnum, CBatchIdEnum: the twin cookies and the ids of one sink's entries, as
// the argument enumerations of that sink's vector call.
//
// InvokeBatchOnSink, InvokeForEachSink: sending a batch.
//
// The server's main thread only.
#pragma once

#include "shared/automation/EnumVariant.h"

#include "platform/ole/Dispatch.h"

#include <map>
#include <memory>
#include <vector>

namespace corvane {

class CHardwareDispatch;

struct CAdviseBatchEntry {
    LONG cookie;  // the twin's
    LONG id;
};
using CAdviseBatchEntries = std::vector<CAdviseBatchEntry>;

class CAdviseBatch {
public:
    CAdviseBatch() = default;
    CAdviseBatch(const CAdviseBatch&) = delete;
    CAdviseBatch& operator=(const CAdviseBatch&) = delete;
    // Releases the sinks.
    ~CAdviseBatch();

    // Appends (cookie, id) to sink's entries; the number of entries sink now has.
    LONG Add(LPDISPATCH sink, LONG id, LONG cookie);
    BOOL IsEmpty() const { return m_nodes.empty(); }

    // Every sink in order of its pointer, with its entries.
    template <typename Visit>
    void ForEachSink(Visit&& visit) const
    {
        for (const auto& [sink, entries] : m_nodes)
            visit(sink, std::shared_ptr<const CAdviseBatchEntries>(entries));
    }

private:
    // Shared with the enumerators, which may outlive the batch in a peer's hands.
    std::map<LPDISPATCH, std::shared_ptr<CAdviseBatchEntries>> m_nodes;
};

// The twin cookies of one sink's entries, as VT_I4.
class CBatchCookieEnum : public CEnumVariant {
public:
    explicit CBatchCookieEnum(std::shared_ptr<const CAdviseBatchEntries> entries);

protected:
    CEnumVariant* CreateClone() override;
    HRESULT CopyCurrent(VARIANT* item) override;

private:
    std::shared_ptr<const CAdviseBatchEntries> m_entries;
};

// The ids of one sink's entries, as VT_I4.
class CBatchIdEnum : public CEnumVariant {
public:
    explicit CBatchIdEnum(std::shared_ptr<const CAdviseBatchEntries> entries);

protected:
    CEnumVariant* CreateClone() override;
    HRESULT CopyCurrent(VARIANT* item) override;

private:
    std::shared_ptr<const CAdviseBatchEntries> m_entries;
};

// One vector call of dispid (Advise or Unadvise) on handle's object set with (sink, ids);
// TRUE when the hardware server answered a result for each of the count twins. Exceptions
// but CThreadExitCode give FALSE.
BOOL InvokeBatchOnSink(CHardwareDispatch& handle, DISPID dispid, LPDISPATCH sink, IEnumVARIANT* ids, LONG count);
// One vector call per sink of batch, each on the enumeration of that sink's twins; TRUE when
// every call succeeded (also for an empty batch). Every sink is tried.
BOOL InvokeForEachSink(CHardwareDispatch& handle, DISPID dispid, const CAdviseBatch& batch);

}  // namespace corvane
