// CSystemController: one switcher controller as an automation object: the serial settings of
// the PC port that reaches it (its CCommunicationProtocol base), ComPort and AutoBaud (ignored
// while its document is on line, as the settings are), the software and specification
// versions its link reported, and its CDiagnosticInformation. The hardware document is its
// own primary controller; its back-up controller is a second object of this class.
//
// A controller is served by one link slot of its document, the primary or the back-up link,
// whatever link is in use. Its diagnostic object exists once a link was given (at
// construction or by AttachLink) and is owned by the controller; both live as long as the
// document. Main thread only.
#pragma once

#include "corvhw/tables/CommunicationProtocol.h"
#include "corvhw/tables/DiagnosticInformation.h"

#include <memory>

namespace corvane::corvhw {

class CControllerLink;
class ILinkSettings;

class CSystemController : public CCommunicationProtocol {
public:
    // document and parent as for every object; site (the document) outlives the controller
    // and is given whenever a link may be (null for a client document's controllers, which
    // never get one). primary: the controller is served by the document's primary link slot, else by its
    // back-up slot. With a link, the settings are taken from the settings that the link was
    // made for in this role (the link's document, or that document's back-up controller) and
    // the diagnostic object is made; when the link serves this role (a back-up link for the
    // back-up, any other for the primary) the versions are taken from it too and the
    // controller counts as gone on line.
    CSystemController(IObjectDocument* document, CCmdTarget* parent, IControllerSite* site, CControllerLink* link,
                      BOOL primary);
    ~CSystemController() override;

    LONG GetObjectType() override;
    // A controller re-sends nothing; its diagnostic object answers for itself.
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;
    // Each does the base's work, then the diagnostic object's.
    void HoldNotifications() override;
    void ReleaseNotifications() override;
    void Detach(LPDISPATCH hardware) override;

    // The controller's link has come on line: takes the settings and versions as the
    // constructor does for a link of its role, makes the diagnostic object when there is
    // none, and sets ControllerGoOnLineResult to 0.
    void AttachLink(CControllerLink& link);

    // The link in the controller's slot; null when the slot holds none or there is no site.
    CControllerLink* GetServingLink();
    // Only once a link was given.
    IControllerSite& GetSite() { return *m_pSite; }
    // Null until a link was given.
    CDiagnosticInformation* GetDiagnostics() { return m_pDiagnostics.get(); }
    // 0 when the stored value is 0 or below.
    SHORT GetComPortValue() const { return m_nComPort > 0 ? m_nComPort : 0; }
    BOOL GetAutoBaudValue() const { return m_bAutoBaud; }

protected:
    void SetComPort(SHORT port);
    void SetAutoBaud(BOOL autoBaud);
    SHORT GetSystemVersion() const { return m_nSystemVersion; }
    SHORT GetSystemSpecificationVersion() const { return m_nSpecificationVersion; }
    // With a reference; null while detached or without a diagnostic object.
    LPDISPATCH GetDiagnosticInformation();

    DECLARE_DISPATCH_MAP()

private:
    // The settings link was made for in this controller's role; null when there are none.
    ILinkSettings* SettingsFor(CControllerLink& link) const;
    void TakeSettings(ILinkSettings* settings);
    void TakeVersions(const CControllerLink& link);
    // The link's kind is this controller's role.
    BOOL ServesRole(const CControllerLink& link) const;
    void MakeDiagnostics();

    IControllerSite* m_pSite;
    BOOL m_bBackUp;
    SHORT m_nComPort = 0;
    BOOL m_bAutoBaud = FALSE;
    SHORT m_nSystemVersion = 0;
    SHORT m_nSpecificationVersion = 0;
    std::unique_ptr<CDiagnosticInformation> m_pDiagnostics;
};

}  // namespace corvane::corvhw
