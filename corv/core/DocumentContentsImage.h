// CDocumentContentsImage: what a load of the configuration file that fails puts back into its
// document. Taken before the load: the model, the memory images of the objects loaded in
// place, of each row table its rows, configured rows (by position) and image, and the grids'
// sizes. Part of CCorvDoc's file loading; UI thread only.
#pragma once

#include "platform/win32/Types.h"

#include <vector>

namespace corvane::corv {

class CCorvDoc;
class CNumberedObject;

class CDocumentContentsImage {
public:
    struct CRowTableImage {
        std::vector<CNumberedObject*> rows;
        std::vector<LONG> configured;
        std::vector<BYTE> image;
    };

    // Takes the image of document's contents.
    explicit CDocumentContentsImage(CCorvDoc& document);
    CDocumentContentsImage(const CDocumentContentsImage&) = delete;
    CDocumentContentsImage& operator=(const CDocumentContentsImage&) = delete;

    // The model when the image was taken; the document takes it back before Restore.
    LONG GetModel() const { return m_model; }
    // Puts the rest back: the objects loaded in place, the row tables a load replaced (each
    // with new rows that take its image) and the grids' sizes.
    void Restore();

private:
    CCorvDoc& m_document;
    LONG m_model = 0;
    // A script's image fills the buffer it is loaded into: its length goes back first.
    LONG m_scriptLength = 0;
    std::vector<std::vector<BYTE>> m_objects;
    std::vector<CRowTableImage> m_rowTables;
    std::vector<BYTE> m_gridSizes;
};

}  // namespace corvane::corv
