#include "corv/gridkit/IconGridCtrl.h"

#include "corv/gridkit/DeviceIconData.h"
#include "platform/ui/Document.h"

namespace corvane::corv {

IMPLEMENT_DYNAMIC(CIconGridCtrl, CGridCtrl)

std::vector<BYTE> CIconGridCtrl::MakeDeviceIconData()
{
    CDeviceIconData data;
    if (CDocument* document = GetIconDocument())
        data.documentPath = document->GetPathName();
    GetIconControlClsid(data.controlClsid);
    for (const int row : SelectedDataRows(m_selectedCells, m_nFixedRows)) {
        LONG id = 0;
        GetRowDeviceId(row, id);
        if (id <= 0)
            continue;
        LONG number = 0;
        GetRowDeviceNumber(row, number);
        data.deviceNumbers.push_back(number);
    }
    return EncodeDeviceIconData(data);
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
    return FALSE;
}

}  // namespace corvane::corv
