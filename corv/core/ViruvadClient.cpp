/*
 * Creates the hand-off component on demand, attaches it to the document and forwards the
 * document's requests to it. The state is m_pViruvad: StartScenefieldModule and RunViruvadCommand
 * fill it through GetViruvad, the other requests act only on a component that is already there,
 * and CloseScenefieldModule empties it. After a close, the next start or command creates a fresh
 * component.
 */
#include "corv/core/ViruvadClient.h"

#include "corv/core/ClientDocument.h"

#include "platform/log/Log.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ui/MessageBox.h"

namespace corvane::corv {

namespace {

constexpr char kStartFailed[] = "Failed to Initialize Operator Assisted Scenefield Module";
constexpr char kCloseFailed[] = "Failed to Close Down Operator Assisted Scenefield Module";

}  // namespace

LPDISPATCH CViruvadClient::DocumentDispatch()
{
    // FALSE asks for the pointer without an added reference, so the callers must not release it.
    return m_pDocument->GetDocumentTarget().GetIDispatch(FALSE);
}

CViruvadDocumentDriver* CViruvadClient::GetViruvad()
{
    if (m_pViruvad)
        return m_pViruvad.get();
    // The driver stays local until it is created and attached, so a failed creation or a throwing
    // Attach leaves m_pViruvad null and the next call starts afresh.
    auto driver = std::make_unique<CViruvadDocumentDriver>();
    for (int attempt = 1; attempt <= kViruvadAttempts; ++attempt) {
        COleException error;
        if (driver->CreateDispatch(kViruvadProgId, &error)) {
            driver->Attach(DocumentDispatch());
            m_pViruvad = std::move(driver);
            break;
        }
        Log(LogCategory::Automation, LogLevel::Warning, "Archive fail {}, SCode: 0x{:08X}", attempt,
            static_cast<unsigned>(error.m_sc));
    }
    return m_pViruvad.get();
}

void CViruvadClient::StartScenefieldModule()
{
    CViruvadDocumentDriver* viruvad = GetViruvad();
    if (viruvad == nullptr)
        return;
    CComPtr<IDispatch> hardware;
    // Attach takes over the returned reference without adding one, and the smart pointer releases
    // it on every way out, a throwing Start included.
    hardware.Attach(m_pDocument->GetHardwareDocumentDispatch());
    if (viruvad->Start(DocumentDispatch(), hardware) != S_OK) {
        AfxMessageBox(kStartFailed);
        return;
    }
    viruvad->SetVisible(TRUE);
}

void CViruvadClient::CloseScenefieldModule()
{
    if (!m_pViruvad)
        return;
    // Let go of the component also when it fails to stop.
    const std::unique_ptr<CViruvadDocumentDriver> viruvad = std::move(m_pViruvad);
    // m_pViruvad is already empty here, so a call that comes in during Stop or while the message
    // is shown finds no component.
    if (viruvad->Stop() != S_OK)
        AfxMessageBox(kCloseFailed);
}

BOOL CViruvadClient::GetScenefieldVisible()
{
    return m_pViruvad ? m_pViruvad->GetVisible() : FALSE;
}

void CViruvadClient::SetScenefieldVisible(BOOL visible)
{
    if (m_pViruvad)
        m_pViruvad->SetVisible(visible);
}

void CViruvadClient::RunViruvadCommand()
{
    if (CViruvadDocumentDriver* viruvad = GetViruvad())
        viruvad->RunCommand();
}

BOOL CViruvadClient::IsViruvadModified()
{
    return m_pViruvad ? m_pViruvad->GetModified() : FALSE;
}

void CViruvadClient::SetViruvadModified(BOOL modified)
{
    if (m_pViruvad)
        m_pViruvad->SetModified(modified);
}

BOOL CViruvadClient::ViruvadAcceptsSave(LPCTSTR path)
{
    return !m_pViruvad || m_pViruvad->AcceptSave(path) == S_OK;
}

LPDISPATCH CViruvadClient::Scenefield()
{
    if (!m_pViruvad)
        return nullptr;
    m_pViruvad->m_lpDispatch->AddRef();
    return m_pViruvad->m_lpDispatch;
}

}  // namespace corvane::corv
