// CIconGridCtrl: the grid of a device table whose devices show as map icons (cameras,
// monitors, alarms). Cutting puts the device-icon data beside the text on the clipboard, and
// selected rows dragged by their headers leave the grid as a drag of that data, for the map
// program to turn into icons. UI thread only.
#pragma once

#include "corv/gridkit/DeviceIconLookup.h"
#include "corv/gridkit/GridCtrl.h"
#include "platform/ui/DataSource.h"

class CDocument;

namespace corvane::corv {

class CIconGridCtrl : public CGridCtrl {
    DECLARE_DYNAMIC(CIconGridCtrl)

public:
    // Reached by Edit Cut: the selected cells' text with the device-icon data of their rows;
    // nothing goes on the clipboard when the text is empty.
    void OnEditCopy() override;
    // Drags the device-icon data of the selected rows out of the grid, then answers 0 so that
    // the grid's own row drag ends with it.
    BOOL CanDropAt(GridPoint point) override;

    // The document the grid edits; its path goes into the device-icon data.
    virtual CDocument* GetIconDocument() = 0;
    // The class id, with braces, of the map icon control for the grid's kind of device.
    virtual void GetIconClsid(CString& clsid) = 0;
    virtual void GetIconCaption(int row, CString& caption) = 0;
    // The number the row shows in its first column.
    virtual LONG GetIconPhysicalNumber(int row) = 0;
    // The logical number of the device with that physical number; a device without one above 0
    // gets no icon.
    virtual LONG GetIconLogicalNumber(LONG physicalNumber) = 0;

    // The device-icon data of the selected rows that hold devices; the selected-cell list must
    // be current.
    std::vector<BYTE> MakeDeviceIconData();
    // Caches that data on source under its registered format.
    void AddDeviceData(COleDataSource& source);

protected:
    // The configuration server's resource library at path, for the icon of the devices; null
    // when it cannot be opened.
    virtual std::unique_ptr<IServerResourceLibrary> OpenResourceLibrary(const CString& path);
    // Runs the drag of source out of the window until the drop; the effect chosen.
    virtual DROPEFFECT DoDragDrop(const COleDataSource& source);
};

}  // namespace corvane::corv
