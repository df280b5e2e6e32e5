// CNoRawDataCorvaneObject: the base of every configuration object with sinks: the (sink, id)
// records advised on it, the proxy of its twin in the hardware server, its cookie, and the
// reference counting that ties it to its document: every reference a client holds on the
// object also holds the document, so a client that keeps any table or row keeps the whole
// document alive.
//
// CCorvaneObject: adds the whole-object byte image RawData and the modified chain.
//
// UI thread only; the counts change atomically. An operation that calls out holds a
// reference on its object, because a client may release the object from a nested call.
#pragma once

#include "corv/core/model/AdviseList.h"
#include "corv/core/model/CorvCmdTarget.h"

#include "platform/mfc/CmdTarget.h"

class CArchive;

namespace corvane::corv {

class CHardwareObjectProxy;

// The schema SerializeData is given for memory images and for storing.
inline constexpr UINT kMemorySchema = 0xFFFFFFFF;
// The schema a file reports for an object whose schema it does not know.
inline constexpr UINT kSchemaNotGiven = 0xFFFF;

// Whether schema names a version of the file; the two that do not count as older than every
// version that added a field.
inline constexpr bool IsGivenSchema(UINT schema)
{
    return schema != kSchemaNotGiven && schema != kMemorySchema;
}

class CNoRawDataCorvaneObject : public CCorvCmdTarget {
public:
    explicit CNoRawDataCorvaneObject(CConfigurationDocument* document);
    // Revokes the object's cookie.
    ~CNoRawDataCorvaneObject() override;

    // Writes or reads the object's own fields; schema is the stored file's object schema,
    // kMemorySchema for memory images and when storing. Nothing here.
    virtual void SerializeData(CArchive& archive, UINT schema);
    // The object's type code (the high part of its class's DISPIDs).
    virtual LONG GetObjectType() = 0;
    // The twin's IDispatch with a reference while the document is on line and the twin is
    // bound; null otherwise.
    virtual LPDISPATCH GetHardware();
    // The object's cookie in this process: a handle that names it until it ends; 0 only when
    // the process has no cookie left to give.
    virtual LONG GetCookie();
    // Records sink on the object and, on line, on its twin. Without a document the sink is
    // told at once that there is no system; while the document batches, the request waits.
    virtual void Advise(LPDISPATCH sink, LONG id);
    virtual void Unadvise(LPDISPATCH sink, LONG id);
    // Records (or removes) sink on the object alone and answers the twin's cookie (0 off line
    // or without a twin), with which the caller may follow the twin itself. Without a document
    // nothing is recorded, the answer is 0 and LocalAdvise tells sink at once that there is no
    // system.
    virtual LONG LocalAdvise(LPDISPATCH sink, LONG id);
    virtual LONG LocalUnadvise(LPDISPATCH sink, LONG id);
    // Asks the twin to replay its whole state to sink (whether or not on line).
    virtual void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id);

    // A row leaving its table: its sinks are dropped, the references clients still hold stop
    // counting for the document, the object forgets its document and the table's own
    // reference goes. A row still held by a client survives, answering without a document.
    // A row that owns automation objects of its own detaches them too.
    virtual void Detach();

    CAdviseList& GetAdviseList() { return m_adviseList; }
    CHardwareObjectProxy* GetTwinProxy() const { return m_pTwinProxy; }

protected:
    // Whether the twin proxy is set and the document on line.
    BOOL IsTwinOnLine() const;

    CAdviseList m_adviseList;
    // Owned by the concrete class, which sets it.
    CHardwareObjectProxy* m_pTwinProxy = nullptr;

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    // The object's identity: its counts are the object's and its document's.
    class XControllingUnknown final : public IUnknown {
    public:
        explicit XControllingUnknown(CNoRawDataCorvaneObject* owner) : m_pThis(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override;
        ULONG AddRef() override;
        ULONG Release() override;

    private:
        CNoRawDataCorvaneObject* m_pThis;
    };

    // Tells sink at once that the object belongs to no system.
    void AnswerNoSystem(LPDISPATCH sink, LONG id);

    XControllingUnknown m_xControllingUnknown{this};
    friend class XControllingUnknown;
};

class CCorvaneObject : public CNoRawDataCorvaneObject {
public:
    explicit CCorvaneObject(CConfigurationDocument* document) : CNoRawDataCorvaneObject(document) {}

    // Marks the object changed or saved; rows pass it to their table, tables to the document.
    virtual void SetModified(BOOL modified) = 0;

    // The bytes SerializeData writes on a memory archive, as a byte BSTR (padded with one zero
    // byte to an even length).
    VARIANT GetRawData();
    // Reads the object from such bytes; the sinks hear NonSpecificPropertyChange and the
    // object is marked modified. Not a BSTR: DISP_E_TYPEMISMATCH. Bytes that do not fit the
    // object's layout raise the archive's error and leave the object as it was.
    void SetRawData(const VARIANT& data);

protected:
    DECLARE_DISPATCH_MAP()

private:
    void LoadImage(const BYTE* bytes, UINT length);
};

}  // namespace corvane::corv
