// CScript: the document's command script, a block of the switcher's command-language text kept
// in a byte buffer of the capacity's QSLScriptDataLengthLimit, zero bytes after the text. The
// script editor works on the buffer, automation clients on ScriptData; it is saved in its own
// storage and transferred to and from the switcher through its twin.
// The document owns its script for its whole life; NewObject makes scripts that their
// references own.
//
// Dispinterfaces IQSLScript {75BF2244-91D0-11CE-B766-08000960C570} (the common members,
// Download and Upload; type library coclass {75BF2245-91D0-11CE-B766-08000960C570}) and
// IScript {DF9CBDB0-89D0-11CE-B766-08000960C570} (ScriptData; coclass
// {DF9CBDB1-89D0-11CE-B766-08000960C570}); both are the object's IDispatch.
//
// UI thread only.
#pragma once

#include "corv/tables/FixedTable.h"

#include "corv/core/proxies/HardwareSetupProxies.h"

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/ole/Bstr.h"

#include <span>
#include <vector>

namespace corvane::corv {

class CScript : public CCorvaneTable {
    DECLARE_SERIAL(CScript)

public:
    // A script without a document and without bytes.
    CScript();
    // The script of document: a buffer of its capacity's QSLScriptDataLengthLimit zero bytes.
    explicit CScript(CConfigurationDocument* document);

    // The buffer, whose length is the table's; the script editor writes into it and then marks
    // the table modified.
    std::span<BYTE> GetBuffer() { return m_buffer; }
    BOOL IsModified() const { return m_bModified; }

    // The whole buffer as text, zero bytes included, one character per byte (TextBstr.h).
    BSTR GetScriptData();
    // The first bytes of text, as many as the buffer holds, then zero bytes to its end. A put
    // that changes the buffer marks the table and the document modified.
    void SetScriptData(const CString& text);
    // SetScriptData from automation: every character of text, zero characters included.
    void PutScriptData(BSTR text);

    // With a capacity whose QSLScriptDataLengthLimit is above 0: a buffer of that many zero
    // bytes. Otherwise nothing changes.
    void ResetScript();
    // A buffer of newLength bytes (none when negative): the first bytes of the old one, at most
    // oldLength of them, then zero bytes. For a change of the capacity.
    void ResizeScript(LONG oldLength, LONG newLength);
    // Reads the switcher's QSLScriptDataLengthLimit through the twin of the capacity. When it
    // is above the document capacity's, the buffer grows to it (its bytes kept, zero bytes
    // after them), the document capacity takes it and the answer is TRUE; otherwise FALSE and
    // nothing changes (also without a capacity). The twin's errors go to the caller.
    BOOL GrowToHardwareLimit();
    // Binds the twin proxy to the twin cookie and makes the binding's entry 3 this table's.
    void BindHardware(CHardwareBindingTable& binding, LONG cookie);

    // Always the table's type code, with or without a document.
    LONG GetObjectType() override;
    // The document with a reference; null without one.
    LPDISPATCH GetParent() override;
    // The table's own flag; the document reads it when it recomputes its own.
    void SetModified(BOOL modified) override;

    // Only while on line with a bound twin (fixed_table::Transfer); an upload handed to the
    // twin marks the table modified.
    void Download(LPDISPATCH sink, LONG id) override;
    void Upload(LPDISPATCH sink, LONG id) override;
    // A new script without a document, with its first reference.
    LPDISPATCH NewObject() override;
    // Takes the bytes of source's buffer, as many as this buffer holds, zero bytes after
    // them; the modified flag stays. Anything but a script of this process raises E_INVALIDARG
    // and changes nothing.
    void CopyObject(LPDISPATCH source) override;

    // The schema is not consulted: Serialize decides.
    void SerializeData(CArchive& archive, UINT schema) override;
    // The length (32 bits) and that many bytes of the buffer. Loading keeps the buffer's
    // length: the stored bytes fill it from the start (zero bytes after them), those beyond it
    // are read and dropped. A negative length raises CArchiveException* (badIndex), missing
    // bytes endOfFile; archive, storage and stream errors leave the script as it was.
    void Serialize(CArchive& archive) override;

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    void Record(CArchive& archive, UINT schema);
    void Store(CArchive& archive) const;
    // The stored bytes in a buffer of this one's length.
    std::vector<BYTE> Load(CArchive& archive) const;
    // The buffer's length from the document's capacity; 0 without one.
    LONG CapacityLength() const;

    CHardwareScriptProxy m_twinProxy;
    BOOL m_bModified = FALSE;
    std::vector<BYTE> m_buffer;
};

}  // namespace corvane::corv
