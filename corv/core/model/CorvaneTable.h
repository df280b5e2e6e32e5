// CCorvaneTable: the base of every table of a configuration document (the camera table, the
// communication-port set-up, the script, ...): its name, which also names its storage in the
// configuration file and its transfers, the transfers to and from the switcher, and saving.
//
// UI thread only.
#pragma once

#include "corv/core/model/CorvaneObject.h"

#include "platform/mfc/String.h"

namespace corvane::corv {

class CCorvaneTable : public CCorvaneObject {
public:
    CCorvaneTable(CConfigurationDocument* document, const CString& name);

    const CString& GetName() const { return m_strName; }

    // Sends the table to the switcher, or reads it from there; sink hears (id, status).
    virtual void Download(LPDISPATCH sink, LONG id) = 0;
    virtual void Upload(LPDISPATCH sink, LONG id) = 0;
    // A new table of the same kind that belongs to no document, with a reference.
    virtual LPDISPATCH NewObject() = 0;
    // Takes over the contents of source, a table of the same kind.
    virtual void CopyObject(LPDISPATCH source) = 0;
    // Writes the table alone to its document's file: 0 on success; 0 and nothing written
    // without a document.
    virtual LONG SaveTable();

    // Writes nothing of its own. When an embedded document stores itself to its file, the
    // sinks advised on the table first hear Freeze.
    void SerializeData(CArchive& archive, UINT schema) override;

protected:
    CString m_strName;

    DECLARE_DISPATCH_MAP()

private:
    // The dispatch entries take (IDispatch, I4); the second argument means nothing.
    void CopyObjectMember(LPDISPATCH source, LONG unused);
    void SaveTableMember(LPDISPATCH unused, LONG unusedId);
};

}  // namespace corvane::corv
