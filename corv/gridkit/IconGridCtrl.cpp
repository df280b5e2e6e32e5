/*
 * Gathers what is needed to show the selected rows as icons, packs it into one byte block, and
 * hands that block out by clipboard or by drag. MakeDeviceIconData does the gathering for both
 * routes: document path, control class id, device numbers, and the icon found in the resource
 * library. It reads the selected-cell list as it stands, so a route needs that list current before
 * calling it.
 */
#include "corv/gridkit/IconGridCtrl.h"

#include "corv/gridkit/ResourceLibraryFile.h"
#include "platform/log/Log.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Document.h"

namespace corvane::corv {

IMPLEMENT_DYNAMIC(CIconGridCtrl, CGridCtrl)

std::vector<BYTE> CIconGridCtrl::MakeDeviceIconData()
{
    CDeviceIconData data;
    if (CDocument* document = GetIconDocument())
        data.documentPath = document->GetPathName();
    GetIconClsid(data.controlClsid);
    for (const int row : SelectedDataRows(m_selectedCells, m_nFixedRows)) {
        const LONG number = GetIconPhysicalNumber(row);
        // The logical number acts as a filter while the physical number is what gets stored, so
        // the block can hold fewer devices than there are selected rows, or none.
        if (GetIconLogicalNumber(number) > 0)
            data.deviceNumbers.push_back(number);
    }
    // An empty path or a library that does not open leaves the icon fields at their initial
    // values; the block is encoded all the same.
    const CString path = FindServerResourceLibraryPath();
    if (!path.IsEmpty()) {
        // Opened for the lookup only and closed again at once.
        if (const std::unique_ptr<IServerResourceLibrary> library = OpenResourceLibrary(path)) {
            DeviceIconEntry entry = FindDeviceIconEntry(*library, data.controlClsid);
            data.iconIndex = entry.iconIndex;
            data.image = std::move(entry.image);
            data.bitmapNumber = entry.bitmapNumber;
        }
    }
    return EncodeDeviceIconData(data);
}

void CIconGridCtrl::AddDeviceData(COleDataSource& source)
{
    source.CacheGlobalData(RegisterClipboardFormat(kDeviceIconFormatName), MakeDeviceIconData());
}

void CIconGridCtrl::OnEditCopy()
{
    CGridClipData data;
    if (!CreateClipData(data))
        return;
    data.deviceData = MakeDeviceIconData();
    SetClipboardData(data);
}

BOOL CIconGridCtrl::CanDropAt(GridPoint)
{
    SetCapture();
    COleDataSource source;
    // Has to come before AddDeviceData, whose data is built from the selected-cell list.
    SelectionCells();
    AddDeviceData(source);
    DoDragDrop(source);
    return FALSE;
}

std::unique_ptr<IServerResourceLibrary> CIconGridCtrl::OpenResourceLibrary(const CString& path)
{
    CString error;
    std::unique_ptr<CServerResourceLibrary> library = CServerResourceLibrary::Load(path, error);
    if (!library) {
        // The devices then go with icon 0, as when no library is installed.
        Log(LogCategory::Ui, LogLevel::Warning, "Resource library not read: {}", error.GetString());
        return nullptr;
    }
    return std::make_unique<CResourceLibraryFile>(std::move(library));
}

DROPEFFECT CIconGridCtrl::DoDragDrop(const COleDataSource& source)
{
    return source.DoDragDrop(*this);
}

}  // namespace corvane::corv
