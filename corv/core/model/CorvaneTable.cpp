/*
 * Gives tables their common behaviour: saving goes to the owning document, storing an embedded
 * document makes the table's sinks hear Freeze, and automation calls reach the virtual operations
 * through the dispatch map. Download, Upload and NewObject are mapped directly. CopyObject and
 * SaveTable pass through adapters that drop the arguments the virtual methods do not take.
 */
#include "corv/core/model/CorvaneTable.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/EventFiring.h"

#include "shared/SinkDispids.h"
#include "shared/TableDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"

namespace corvane::corv {

CCorvaneTable::CCorvaneTable(CConfigurationDocument* document, const CString& name)
    : CCorvaneObject(document), m_strName(name)
{
}

LONG CCorvaneTable::SaveTable()
{
    return m_pDocument == nullptr ? 0 : m_pDocument->SaveTable(this);
}

void CCorvaneTable::SerializeData(CArchive& archive, UINT schema)
{
    CCorvaneObject::SerializeData(archive, schema);
    // The null test comes first because the next operand uses the document. Loading fires nothing.
    if (m_pDocument == nullptr || !m_pDocument->IsEmbeddedDocument() || !archive.IsStoring())
        return;
    // A memory image, such as GetRawData takes, is not a save to the file, so the sinks must not
    // hear Freeze.
    if (dynamic_cast<CMemFile*>(archive.GetFile()) != nullptr)
        return;
    FireToAll(m_adviseList, ConfigurationDocumentEventDispid::Freeze, nullptr);
}

void CCorvaneTable::CopyObjectMember(LPDISPATCH source, LONG)
{
    CopyObject(source);
}

void CCorvaneTable::SaveTableMember(LPDISPATCH, LONG)
{
    SaveTable();
}

BEGIN_DISPATCH_MAP(CCorvaneTable, CCorvaneObject)
    DISP_FUNCTION_ID(CCorvaneTable, "Download", TableDispid::Download, Download, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneTable, "Upload", TableDispid::Upload, Upload, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneTable, "NewObject", TableDispid::NewObject, NewObject, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION_ID(CCorvaneTable, "CopyObject", TableDispid::CopyObject, CopyObjectMember, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneTable, "SaveTable", TableDispid::SaveTable, SaveTableMember, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corv
