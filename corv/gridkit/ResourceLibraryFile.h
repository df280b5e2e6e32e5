// The icon lookup's view of a server resource library file: its strings, and its bitmaps as
// 32-bit pictures (rows top-down, four bytes a pixel). UI thread only.
#pragma once

#include "corv/gridkit/DeviceIconLookup.h"
#include "shared/reslib/ServerResourceLibrary.h"

namespace corvane::corv {

class CResourceLibraryFile : public IServerResourceLibrary {
public:
    explicit CResourceLibraryFile(std::unique_ptr<CServerResourceLibrary> library);

    BOOL LoadString(UINT id, CString& text) override;
    // FALSE as well when the named file holds no picture the layer can read.
    BOOL LoadBitmap(const CString& name, DeviceIconBitmap& bitmap) override;

private:
    std::unique_ptr<CServerResourceLibrary> m_library;
};

}  // namespace corvane::corv
