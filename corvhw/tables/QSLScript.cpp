/*
 * Keeps the start script's name as the switcher last reported it, and submits the script text's
 * transfers as operations on the document. A put of the name only builds a command for the request
 * owner; m_starScriptName changes when OnEntryMessage decodes a name record, after which the sinks
 * are told. Notifications, completions and the get all take a fresh BSTR from AllocateName, so the
 * 8-bit name is widened in one place.
 */
#include "corvhw/tables/QSLScript.h"

#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/core/records/StarScriptNameWire.h"
#include "corvhw/core/transfers/QSLScriptTransfers.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

#include "platform/mfc/DispatchMap.h"
#include "platform/mfc/Exceptions.h"

#include "shared/ObjectTypes.h"
#include "shared/ScriptDispids.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"

#include <functional>
#include <vector>

namespace corvane::corvhw {

IMPLEMENT_BLOCK_POOL(CStarScriptNameRequest)

namespace {

// The status record type (low nibble) that reports the start script's name.
constexpr BYTE kNameType = CStarScriptNameWire::kNameCode & 0x0F;
// The partner server reads the live state as its switcher's messages: the record goes on
// the status route.
constexpr BYTE kStatusRoute = 0x07;

}  // namespace

CStarScriptNameRequest::CStarScriptNameRequest(IDispatch* sink, LONG id, IRequestOwner& owner, IRequestDevice& script,
                                               std::span<const std::uint8_t> command)
    : CDeviceRequest(sink, id, owner, script, ScriptDispid::StarScriptName, command)
{
}

// The layout is built once from the data length limit and used by every transfer. The mirror copy
// has a site of its own but shares the Download DISPID.
CQSLScript::CQSLScript(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity)
    : CCorvaneConfigurationObject(document), m_site(site),
      m_layout(capacity.GetValue(SystemCapacityDispid::QSLScriptDataLengthLimit)),
      m_downloadSite(*this, site, TableDispid::Download), m_uploadSite(*this, site, TableDispid::Upload),
      m_mirrorCopySite(*this, site, TableDispid::Download)
{
}

LONG CQSLScript::GetObjectType()
{
    return ObjectTypeCode::HardwareScript;
}

std::size_t CQSLScript::OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    if (type != kNameType)
        return data.size();
    // Decoding comes first because the notification reads the name back from m_starScriptName, not
    // from the record.
    const std::size_t used = CStarScriptNameWire::DecodeRecord(data, m_starScriptName);
    NotifyStarScriptName(sink, id, S_OK);
    return used;
}

void CQSLScript::AppendLiveState(CString& block)
{
    // The route byte must lead, so the vector starts with it and AppendName adds the record behind
    // it.
    std::vector<std::uint8_t> record{kStatusRoute};
    CStarScriptNameWire::AppendName(record, m_starScriptName);
    block += CString(reinterpret_cast<LPCTSTR>(record.data()), static_cast<int>(record.size()));
}

void CQSLScript::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    NotifyStarScriptName(sink, id, kPropertyResent);
}

LONG CQSLScript::CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    IObjectDocument& document = *GetDocument();
    // Both branches build the same script download over a different base operation; the choice is
    // made once, when the operation is submitted.
    if (document.IsMirroring())
        document.SubmitOperation(
            new CQSLScriptDownload<CMirroredDownloadOperation>(m_downloadSite, m_layout, configurationTable, sink, id));
    else
        document.SubmitOperation(
            new CQSLScriptDownload<CTableDownloadOperation>(m_downloadSite, m_layout, configurationTable, sink, id));
    return 0;
}

LONG CQSLScript::CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    GetDocument()->SubmitOperation(new CQSLScriptUpload(m_uploadSite, m_layout, configurationTable, sink, id));
    return 0;
}

LONG CQSLScript::CreateMirrorCopyOperation(LONG)
{
    IObjectDocument& document = *GetDocument();
    if (!document.IsMirroring())
        return 0;
    document.SubmitOperation(new CQSLScriptMirrorCopy(m_mirrorCopySite, m_layout, document.GetDigestSource(FALSE),
                                                      document.GetDigestSource(TRUE)));
    return 0;
}

void CQSLScript::NotifyStarScriptName(LPDISPATCH sink, LONG id, HRESULT status)
{
    // The watch is noted before the fan-out, so it already knows of this answer while the sinks
    // are being called.
    m_replyWatch.Note(sink, ScriptDispid::StarScriptName);
    WithName([&](VARIANT* name) {
        NotifyPropertyChange(GetSinkList(), sink, id, ScriptDispid::StarScriptName, VT_VARIANT, status, name);
    });
}

void CQSLScript::ReportCompletion(LPDISPATCH requester, LONG id, DISPID, HRESULT status)
{
    WithName([&](VARIANT* name) {
        // The parameter string must match the arguments after it in type and order: the status as
        // a SCODE, then the VARIANT pointer.
        NotifySink(GetSinkList(), requester, id, ScriptDispid::StarScriptName,
                   reinterpret_cast<const BYTE*>(VTS_SCODE VTS_VARIANT), status, name);
    });
}

// The caller gets a newly allocated BSTR and has to free it; the cached name stays untouched.
VARIANT CQSLScript::GetStarScriptName(LPDISPATCH, LONG)
{
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = AllocateName();
    return value;
}

void CQSLScript::SetStarScriptName(LPDISPATCH sink, LONG id, const VARIANT& value)
{
    // A wrong type fails the call itself with an exception, before anything is allocated. A name
    // that can't be encoded is instead reported on the sink, and the call returns normally.
    if (value.vt != VT_BSTR)
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    const auto command = CStarScriptNameWire::BuildCommand(value.bstrVal);
    if (!command) {
        ReportCompletion(sink, id, ScriptDispid::StarScriptName, E_INVALIDARG);
        return;
    }
    IRequestOwner& owner = m_site.GetRequestOwner();
    auto* request = new CStarScriptNameRequest(sink, id, owner, *this, *command);
    // While the script is disabled the request is failed and never reaches the owner's
    // SendRequest. The pointer isn't used again after either call.
    if (!IsEnabled()) {
        request->Fail();
        return;
    }
    owner.SendRequest(request);
}

// The VARIANT is cleared on both the normal and the throwing path, so the BSTR can't leak when a
// notification throws. It is valid only during the call: whoever needs the name longer must copy
// it.
void CQSLScript::WithName(const std::function<void(VARIANT*)>& use) const
{
    VARIANT name;
    name.vt = VT_BSTR;
    name.bstrVal = AllocateName();
    try {
        use(&name);
    } catch (...) {
        VariantClear(&name);
        throw;
    }
    VariantClear(&name);
}

BSTR CQSLScript::AllocateName() const
{
    // No name gives a null BSTR, whereas an empty name goes on to give an allocated BSTR of length
    // 0.
    if (!m_starScriptName)
        return nullptr;
    std::vector<OLECHAR> characters;
    // The unsigned cast keeps characters above 0x7F intact: where char is signed, 0xE9 would
    // otherwise widen to 0xFFE9 instead of 0x00E9.
    for (const char c : *m_starScriptName)
        characters.push_back(static_cast<std::uint8_t>(c));
    BSTR name = SysAllocStringLen(characters.data(), static_cast<UINT>(characters.size()));
    // Null already stands for no name, so a failed allocation has to throw rather than be
    // returned.
    if (name == nullptr)
        AfxThrowMemoryException();
    return name;
}

BEGIN_DISPATCH_MAP(CQSLScript, CCorvaneConfigurationObject)
    DISP_PROPERTY_PARAM_ID(CQSLScript, "StarScriptName", ScriptDispid::StarScriptName, GetStarScriptName,
                           SetStarScriptName, VT_VARIANT, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
