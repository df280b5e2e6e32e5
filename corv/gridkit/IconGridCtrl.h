// CIconGridCtrl: the grid of a device table whose devices show as map icons (cameras,
// monitors, alarms). Cutting puts the device-icon data beside the text on the clipboard.
// UI thread only.
#pragma once

#include "corv/gridkit/GridCtrl.h"

class CDocument;

namespace corvane::corv {

class CIconGridCtrl : public CGridCtrl {
    DECLARE_DYNAMIC(CIconGridCtrl)

public:
    // Reached by Edit Cut: the selected cells' text with the device-icon data of their rows;
    // nothing goes on the clipboard when the text is empty.
    void OnEditCopy() override;
    // A row drag of device icons needs a drag-and-drop source the window layer does not have
    // yet: the drag ends at once.
    BOOL CanDropAt(GridPoint point) override;

    // The document the grid edits; its path goes into the device-icon data.
    virtual CDocument* GetIconDocument() = 0;
    virtual void GetIconControlClsid(CString& clsid) = 0;
    virtual void GetRowTitle(int row, CString& title) = 0;
    virtual void GetRowDeviceNumber(int row, LONG& number) = 0;
    // Above 0 when the row holds a device.
    virtual void GetRowDeviceId(int row, LONG& id) = 0;

    // The device-icon data of the selected rows that hold devices.
    std::vector<BYTE> MakeDeviceIconData();
};

}  // namespace corvane::corv
