// CDocumentSizing: a document's system model and the sizes that follow from it: the working
// capacity, made anew for each model, the tables sized or resized to it, the model capacity
// that going on line sends, and the switcher's own capacity taken over when the document goes
// on line. Part of CCorvDoc, which passes its members on to it; UI thread only.
#pragma once

#include "corv/core/DocumentObject.h"

#include "platform/win32/Types.h"

namespace corvane::corv {

class CCapacity;
class CCorvDoc;
class CHardwareCapacityProxy;
struct CSetSizes;

class CDocumentSizing {
public:
    // The highest system model a document takes.
    static constexpr LONG kHighestModel = 8;

    // capacity and modelCapacity are the document's holds on its working capacity and its
    // model capacity, which the part replaces.
    CDocumentSizing(CCorvDoc& document, CDocumentObject<CCapacity>& capacity, CDocumentObject<CCapacity>& modelCapacity,
                    LONG model)
        : m_document(document), m_capacity(capacity), m_modelCapacity(modelCapacity), m_nSystemModel(model)
    {
    }
    CDocumentSizing(const CDocumentSizing&) = delete;
    CDocumentSizing& operator=(const CDocumentSizing&) = delete;

    LONG GetModel() const { return m_nSystemModel; }
    // The model alone, nothing resized: a loaded file's, or the one a failed load puts back.
    // The model capacity follows it.
    void SetModel(LONG model);
    // As CCorvDoc's members of these names say.
    void SetSystemModel(SHORT model);
    void ResizeTablesToCapacity();
    BOOL AdoptHardwareCapacity(CHardwareCapacityProxy& hardware);
    BOOL ApplyHardwareCameraAndKeyboardLimits(CHardwareCapacityProxy& hardware);
    // A new working capacity of the current model, the old one detached; with its twin.
    void ReplaceCapacity();
    // A new model capacity: the current model's defaults with the model's restrictions
    // applied, which the hardware server compares with the switcher's exactly.
    void ReplaceModelCapacity();
    // The serial speeds a new document of the model starts with.
    void SetDefaultBaudRates();

private:
    // Memory ran out while the model changed: the document is left without a system.
    [[noreturn]] void FailSystemModelForMemory();
    // Resizes the tables to the working capacity, keeping the rows that fit, and refits the
    // kept rows' sets, made for the sizes before, to the new tables and capacity.
    void ResizeTablesKeepingRows(LONG oldScriptLength, const CSetSizes& before);
    // Refits every row's capacity-derived sets, made for the sizes before, to the tables and
    // capacity of now.
    void FitRowSetsToCapacity(const CSetSizes& before);

    CCorvDoc& m_document;
    CDocumentObject<CCapacity>& m_capacity;
    CDocumentObject<CCapacity>& m_modelCapacity;
    LONG m_nSystemModel;
};

}  // namespace corvane::corv
