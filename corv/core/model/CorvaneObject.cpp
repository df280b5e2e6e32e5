/*
 * Implements the sinks, the lifetime and the raw image of a configuration object. Advises are
 * recorded in m_adviseList and, while the document is on line, passed to the twin proxy; during
 * batching Advise and Unadvise go to the document's queue instead. Outside references count on the
 * object and its document together until Detach separates the two, after which the object lives on
 * its own count. Raw data passes through SerializeData in both directions by way of a memory file,
 * so a derived class defines its image in one place.
 */
#include "corv/core/model/CorvaneObject.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/EventFiring.h"
#include "corv/core/model/HardwareObjectProxy.h"

#include "shared/ObjectDispids.h"
#include "shared/automation/CookieTable.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/Kernel.h"

#include <vector>

namespace corvane::corv {

namespace {

// Keeps an object alive for the length of an operation that may call out.
class CSelfHold {
public:
    // ExternalAddRef goes through the controlling unknown, so the hold also keeps the document
    // when there is one.
    explicit CSelfHold(CCmdTarget* target) : m_pTarget(target) { m_pTarget->ExternalAddRef(); }
    CSelfHold(const CSelfHold&) = delete;
    CSelfHold& operator=(const CSelfHold&) = delete;
    ~CSelfHold() { m_pTarget->ExternalRelease(); }

private:
    CCmdTarget* m_pTarget;
};

constexpr UINT kImageGrowth = 1024;
constexpr int kImageBuffer = 512;

std::vector<BYTE> ImageOf(CNoRawDataCorvaneObject& object)
{
    CMemFile file(kImageGrowth);
    {
        CArchive archive(&file, CArchive::store, kImageBuffer);
        object.SerializeData(archive, kMemorySchema);
        // Flushes the archive's buffer into the file; the length read below could otherwise miss
        // the last bytes.
        archive.Close();
    }
    const auto length = static_cast<UINT>(file.GetLength());
    std::vector<BYTE> bytes(length);
    // Writing left the position at the end, where Read would get nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), length);
    return bytes;
}

}  // namespace

CNoRawDataCorvaneObject::CNoRawDataCorvaneObject(CConfigurationDocument* document)
    : CCorvCmdTarget(document), m_adviseList(this)
{
    // Sends external references through m_xControllingUnknown, which counts them on the document
    // too.
    m_pOuterUnknown = &m_xControllingUnknown;
}

CNoRawDataCorvaneObject::~CNoRawDataCorvaneObject()
{
    // GetCookie registers this same pointer; an entry left behind would lead from a cookie to a
    // destroyed object.
    CCookieTable::Process().Revoke(GetIDispatch(FALSE));
}

void CNoRawDataCorvaneObject::SerializeData(CArchive&, UINT) {}

BOOL CNoRawDataCorvaneObject::IsTwinOnLine() const
{
    return m_pTwinProxy != nullptr && m_pDocument != nullptr && m_pDocument->IsOnLine();
}

LPDISPATCH CNoRawDataCorvaneObject::GetHardware()
{
    CSelfHold hold(this);
    return IsTwinOnLine() ? m_pTwinProxy->GetHandle().GetObjectDispatch() : nullptr;
}

LONG CNoRawDataCorvaneObject::GetCookie()
{
    return CCookieTable::Process().Register(GetIDispatch(FALSE));
}

// Tells this one sink that there is no system, as a successful change of SystemCapacity to null.
// Nothing is recorded, so the sink is not advised.
void CNoRawDataCorvaneObject::AnswerNoSystem(LPDISPATCH sink, LONG id)
{
    FirePropertyChangeTo(m_adviseList, sink, id, ObjectDispid::SystemCapacity, VT_DISPATCH, S_OK,
                         static_cast<LPDISPATCH>(nullptr));
}

void CNoRawDataCorvaneObject::Advise(LPDISPATCH sink, LONG id)
{
    if (m_pDocument == nullptr) {
        AnswerNoSystem(sink, id);
        return;
    }
    // Tested before the local list is touched: while batching, the queued request is all that
    // happens here.
    if (m_pDocument->IsBatchingAdvises()) {
        m_pDocument->QueueAdviseRequest(this, sink, id, TRUE);
        return;
    }
    // Recorded whether or not the twin is on line; only the forwarding below depends on that.
    m_adviseList.Add(sink, id);
    if (IsTwinOnLine()) {
        CSelfHold hold(this);
        m_pTwinProxy->Advise(sink, id);
    }
}

void CNoRawDataCorvaneObject::Unadvise(LPDISPATCH sink, LONG id)
{
    // Detach empties the list and Advise adds nothing without a document, so there is nothing to
    // remove.
    if (m_pDocument == nullptr)
        return;
    if (m_pDocument->IsBatchingAdvises()) {
        m_pDocument->QueueAdviseRequest(this, sink, id, FALSE);
        return;
    }
    m_adviseList.Remove(sink, id);
    if (IsTwinOnLine()) {
        CSelfHold hold(this);
        m_pTwinProxy->Unadvise(sink, id);
    }
}

// Records the sink here without advising the twin and without regard to batching. The caller gets
// the twin's cookie instead, or 0 when the twin is not on line or there is no document.
LONG CNoRawDataCorvaneObject::LocalAdvise(LPDISPATCH sink, LONG id)
{
    if (m_pDocument == nullptr) {
        AnswerNoSystem(sink, id);
        return 0;
    }
    m_adviseList.Add(sink, id);
    return IsTwinOnLine() ? m_pTwinProxy->GetHandle().GetCookie() : 0;
}

LONG CNoRawDataCorvaneObject::LocalUnadvise(LPDISPATCH sink, LONG id)
{
    if (m_pDocument == nullptr)
        return 0;
    m_adviseList.Remove(sink, id);
    return IsTwinOnLine() ? m_pTwinProxy->GetHandle().GetCookie() : 0;
}

void CNoRawDataCorvaneObject::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    // Only the proxy is tested; unlike in Advise, being on line is not a condition here.
    if (m_pTwinProxy == nullptr)
        return;
    CSelfHold hold(this);
    m_pTwinProxy->SendAllHardwarePropertyChangeNotifications(sink, id);
}

void CNoRawDataCorvaneObject::Detach()
{
    m_adviseList.RemoveAll();
    if (m_pDocument != nullptr) {
        CCmdTarget& document = m_pDocument->GetDocumentTarget();
        // The document carries one count for each outside reference on this object, but not the
        // count the object was constructed with. With m_dwRef at 3, the document's count drops by
        // 2.
        InterlockedExchangeAdd(&document.m_dwRef, -(m_dwRef - 1));
    }
    // From here on, clients that still hold the object release its own count alone; the document
    // has already given up their share.
    m_pDocument = nullptr;
    // Gives up the construction reference, last because it may end the object.
    InternalRelease();
}

HRESULT CNoRawDataCorvaneObject::XControllingUnknown::QueryInterface(REFIID riid, void** ppv)
{
    return m_pThis->InternalQueryInterface(&riid, ppv);
}

ULONG CNoRawDataCorvaneObject::XControllingUnknown::AddRef()
{
    const DWORD own = m_pThis->InternalAddRef();
    if (m_pThis->m_pDocument == nullptr)
        return own;
    // The result is the document's count, not the object's; without a document it is the object's
    // own.
    return m_pThis->m_pDocument->GetDocumentTarget().InternalAddRef();
}

ULONG CNoRawDataCorvaneObject::XControllingUnknown::Release()
{
    // The object may end here; its document is read first.
    CConfigurationDocument* document = m_pThis->m_pDocument;
    const DWORD own = m_pThis->InternalRelease();
    if (document == nullptr)
        return own;
    return document->GetDocumentTarget().InternalRelease();
}

BEGIN_INTERFACE_MAP(CNoRawDataCorvaneObject, CCorvCmdTarget)
    INTERFACE_PART(CNoRawDataCorvaneObject, IID_IUnknown, ControllingUnknown)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(CNoRawDataCorvaneObject, CCorvCmdTarget)
    DISP_FUNCTION_ID(CNoRawDataCorvaneObject, "Advise", ObjectDispid::Advise, Advise, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CNoRawDataCorvaneObject, "Unadvise", ObjectDispid::Unadvise, Unadvise, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CNoRawDataCorvaneObject, "LocalAdvise", ObjectDispid::LocalAdvise, LocalAdvise, VT_I4,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CNoRawDataCorvaneObject, "LocalUnadvise", ObjectDispid::LocalUnadvise, LocalUnadvise, VT_I4,
                     VTS_DISPATCH VTS_I4)
    DISP_PROPERTY_EX_ID(CNoRawDataCorvaneObject, "ObjectType", ObjectDispid::ObjectType, GetObjectType, SetNotSupported,
                        VT_I4)
    DISP_PROPERTY_EX_ID(CNoRawDataCorvaneObject, "Hardware", ObjectDispid::Hardware, GetHardware, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CNoRawDataCorvaneObject, "Cookie", ObjectDispid::Cookie, GetCookie, SetNotSupported, VT_I4)
    DISP_FUNCTION_ID(CNoRawDataCorvaneObject, "SendAllHardwarePropertyChangeNotifications",
                     ObjectDispid::SendAllHardwarePropertyChangeNotifications,
                     SendAllHardwarePropertyChangeNotifications, VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

VARIANT CCorvaneObject::GetRawData()
{
    // The image is complete before the BSTR is allocated, so a throw from SerializeData leaves no
    // string behind.
    const std::vector<BYTE> bytes = ImageOf(*this);
    const auto length = static_cast<UINT>(bytes.size());
    // A BSTR holds whole 16-bit units: an odd image gets one zero byte.
    BSTR image = SysAllocStringByteLen(nullptr, length + (length & 1));
    if (image == nullptr)
        AfxThrowMemoryException();
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<BYTE*>(image));
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_BSTR;
    result.bstrVal = image;
    return result;
}

void CCorvaneObject::LoadImage(const BYTE* bytes, UINT length)
{
    // The file works on the caller's buffer without copying or owning it. The archive only loads,
    // so the const bytes are not written.
    CMemFile file(const_cast<BYTE*>(bytes), length);
    CArchive archive(&file, CArchive::load, kImageBuffer);
    SerializeData(archive, kMemorySchema);
}

void CCorvaneObject::SetRawData(const VARIANT& data)
{
    if (data.vt != VT_BSTR)
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    // A put that fails part-way must not leave the object half overwritten: the old image
    // goes back.
    const std::vector<BYTE> before = ImageOf(*this);
    try {
        // The length is taken in bytes from the BSTR itself, because an image may contain zero
        // bytes that would end an ordinary string.
        LoadImage(reinterpret_cast<const BYTE*>(data.bstrVal), SysStringByteLen(data.bstrVal));
    } catch (...) {
        LoadImage(before.data(), static_cast<UINT>(before.size()));
        // The caller gets the original failure, and the steps below are skipped: sinks are
        // notified and the object marked modified only after a complete load.
        throw;
    }
    FireNonSpecificPropertyChange(m_adviseList);
    SetModified(TRUE);
}

BEGIN_DISPATCH_MAP(CCorvaneObject, CNoRawDataCorvaneObject)
    DISP_PROPERTY_EX_ID(CCorvaneObject, "RawData", ConfigurationObjectDispid::RawData, GetRawData, SetRawData,
                        VT_VARIANT)
END_DISPATCH_MAP()

}  // namespace corvane::corv
