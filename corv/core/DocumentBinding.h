// CDocumentBinding: a document's binding to its hardware document. Attaching points the
// document's handle at the hardware document's centralized dispatcher; binding points every
// configuration object's twin proxy at its twin and records each in the binding table, by
// which the recorded sinks are advised on the twins; unbinding forgets them all. Part of
// CCorvDoc, which passes its members on to it; UI thread only.
#pragma once

#include "corv/core/model/HardwareBindingTable.h"

#include "platform/win32/Types.h"

#include <memory>

class COleDispatchDriver;

namespace corvane::corv {

class CCorvDoc;
class CCorvaneCollectionTable;
class CCorvaneTable;

class CDocumentBinding {
public:
    explicit CDocumentBinding(CCorvDoc& document) : m_document(document) {}
    CDocumentBinding(const CDocumentBinding&) = delete;
    CDocumentBinding& operator=(const CDocumentBinding&) = delete;

    // Binds the document's hardware handle to the centralized dispatcher of the hardware
    // document behind driver, keeps its cookie, which it returns, advises the event handler on
    // it and points the back-up controller at the hardware document's back-up controller. The
    // driver keeps its own reference. Throws the driver's and the proxy's exceptions.
    LONG AttachHardwareDocument(COleDispatchDriver& driver);
    // Makes the binding table and points every object's twin proxy at its twin in the
    // hardware document with cookie. The proxy's errors go to the caller.
    void BindHardwareObjects(LONG cookie);
    // Points table at its twin, which has no row twins, and enters it at index, which then
    // advances.
    void BindTable(CCorvaneTable& table, LONG twinCookie, UINT& index);
    // Frees the binding table and forgets every twin, so that no object calls one any more.
    void UnbindHardwareObjects();
    // Frees the binding table alone.
    void ReleaseBindingTable() { m_pBindingTable.reset(); }
    // The binding table while bound; null otherwise.
    CHardwareBindingTable* GetBindingTable() { return m_pBindingTable.get(); }

private:
    // Forgets the twins of every row of table and of the table itself.
    static void UnbindRows(CCorvaneCollectionTable& table);

    CCorvDoc& m_document;
    std::unique_ptr<CHardwareBindingTable> m_pBindingTable;
};

}  // namespace corvane::corv
