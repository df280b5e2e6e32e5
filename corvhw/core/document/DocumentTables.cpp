#include "corvhw/core/document/DocumentTables.h"

#include "shared/SwallowedException.h"

void CDocumentTables::HoldNotifications()
{
    for (const auto& table : m_tables)
        table->HoldNotifications();
}

void CDocumentTables::ReleaseNotifications()
{
    for (const auto& table : m_tables)
        table->ReleaseNotifications();
}

void CDocumentTables::Detach(LPDISPATCH hardware)
{
    for (const auto& table : m_tables)
        table->Detach(hardware);
}

void CDocumentTables::StartMirrorCopies()
{
    for (const auto& table : m_tables)
        CallSwallowingExceptions(LogCategory::Automation, "document tables: starting a mirror copy",
                                 [&] { table->CreateMirrorCopyOperation(0); });
}

void CDocumentTables::Destroy()
{
    while (!m_tables.empty())
        m_tables.pop_back();
}
