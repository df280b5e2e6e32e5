// CQSLScript: the switcher's command script in the hardware server: the script text, which
// the configuration server downloads to the switcher and uploads back (each reported on
// the caller's sink under Download or Upload), copied to the back-up controller when a
// change settles while the document mirrors, and the name of the start script, which the
// switcher reports in its 0xB1 status records and clients read and set as StarScriptName.
//
// CStarScriptNameRequest: the command that sets the start script's name. Its end reaches
// the requester alone: the name changes only when the switcher's status record reports it,
// so a plain result never passes the unchanged name off as a change. When the switcher
// answers with that record instead, the record is the requester's answer.
//
// The document creates the script with its capacity and owns it; site outlives it. Main
// thread only.
#pragma once

#include "corvhw/core/objects/ConfigurationObject.h"
#include "corvhw/core/transfers/QSLScriptTransferLayout.h"
#include "corvhw/tables/DeviceRequest.h"

#include "platform/mfc/String.h"

#include <functional>
#include <optional>
#include <string>

namespace corvane::corvhw {

class CSystemCapacityRecord;

class CStarScriptNameRequest final : public CDeviceRequest {
public:
    DECLARE_BLOCK_POOL();

    // command: the whole message; script outlives the request, as its document does.
    CStarScriptNameRequest(IDispatch* sink, LONG id, IRequestOwner& owner, IRequestDevice& script,
                           std::span<const std::uint8_t> command);
};

class CQSLScript final : public CCorvaneConfigurationObject, public IRequestDevice {
public:
    // The script of the switcher whose capacity is given (its QSLScriptDataLengthLimit);
    // site (the document's) sends its requests.
    CQSLScript(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    // A status record 0xB0 to 0xBF after its type byte, type being its low nibble. Only 1,
    // the start script's name, is read: the name is taken when the record is whole, and
    // every sink is told the name then (sink and id, the requester, as an answer). The
    // bytes used; all of them for other types.
    std::size_t OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id) override;
    // Appends the name's status record (0xB1, the count and the bytes) for the partner
    // server, in the host's message form.
    void AppendLiveState(CString& block);
    // The name to sink alone, as a re-send.
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;

    // The script's download, mirrored to both controllers while the document mirrors.
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // While the document mirrors: the script from the controller in use to the other one,
    // unless their digests are equal. 0.
    LONG CreateMirrorCopyOperation(LONG entry) override;

    // The requester (sink, id) hears (id, status, name) under StarScriptName; with status 0
    // every other sink hears (its id, kPropertyChanged, name). The name is a BSTR, null for
    // none.
    void NotifyStarScriptName(LPDISPATCH sink, LONG id, HRESULT status);

    // IRequestDevice: the put's end: requester alone hears (id, status, name).
    void ReportCompletion(LPDISPATCH requester, LONG id, DISPID dispid, HRESULT status) override;
    CReplyWatch& GetReplyWatch() override { return m_replyWatch; }

protected:
    // StarScriptName. The get answers the name as a VARIANT holding a BSTR (null for none);
    // sink and id are not used. The put takes only a VARIANT holding a BSTR (else
    // DISP_E_TYPEMISMATCH, nothing sent) and has the switcher set the name, each character
    // as its low 8 bits; a name longer than the command's count can carry is refused to the
    // requester with E_INVALIDARG. The name changes only when the switcher reports it.
    VARIANT GetStarScriptName(LPDISPATCH sink, LONG id);
    void SetStarScriptName(LPDISPATCH sink, LONG id, const VARIANT& value);

    DECLARE_DISPATCH_MAP()

private:
    // use is given the name as a VARIANT holding a BSTR (null for none), cleared after.
    void WithName(const std::function<void(VARIANT*)>& use) const;
    // The name's 8-bit characters as a BSTR (null for none); the caller owns it.
    BSTR AllocateName() const;

    IDeviceSite& m_site;
    std::optional<std::string> m_starScriptName;
    CReplyWatch m_replyWatch;
    CQSLScriptTransferLayout m_layout;
    CScriptTransferSite m_downloadSite;
    CScriptTransferSite m_uploadSite;
    CScriptTransferSite m_mirrorCopySite;
};

}  // namespace corvane::corvhw
