// CDocumentTables: the tables of an on-line hardware document, owned in the order they were
// created, which is the order in which they hold, release and detach; they are destroyed in
// the reverse order. Each table counts its clients' references on the document, so the
// document ends them only once no client reference remains. Main thread only.
#pragma once

#include "corvhw/core/objects/ConfigurationObject.h"

#include <memory>
#include <utility>
#include <vector>

class CDocumentTables {
public:
    CDocumentTables() = default;
    CDocumentTables(const CDocumentTables&) = delete;
    CDocumentTables& operator=(const CDocumentTables&) = delete;
    ~CDocumentTables() { Destroy(); }

    // Makes a Table of args as the next table; the reference stays valid until Destroy.
    template <class Table, class... Args>
    Table& Create(Args&&... args)
    {
        auto table = std::make_unique<Table>(std::forward<Args>(args)...);
        Table& created = *table;
        m_tables.push_back(std::move(table));
        return created;
    }

    void HoldNotifications();
    void ReleaseNotifications();
    void Detach(LPDISPATCH hardware);
    // Every table starts its copy to the mirroring partner, which it makes only while the
    // document mirrors; what a table throws is swallowed so that the next one still starts.
    void StartMirrorCopies();
    // Destroys every table, the last created first.
    void Destroy();

private:
    std::vector<std::unique_ptr<CCorvaneConfigurationObject>> m_tables;
};
