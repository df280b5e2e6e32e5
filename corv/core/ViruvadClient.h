// CViruvadClient: a configuration document's client of the outside hand-off component,
// which the document exposes as its Scenefield and consults when it is modified or saved.
// The component is created on first use and attached to the document; closing the module
// (the document's DeleteContents does too) lets go of it.
//
// Owned by its document, which it keeps a pointer to; UI thread only. The component's
// failures are thrown as the driver's exceptions.
#pragma once

#include "corv/core/ViruvadDocumentDriver.h"

#include <memory>

namespace corvane::corv {

class CClientDocument;

// The component is created this often, one attempt right after the other.
inline constexpr int kViruvadAttempts = 5;

class CViruvadClient {
public:
    explicit CViruvadClient(CClientDocument* document) : m_pDocument(document) {}
    CViruvadClient(const CViruvadClient&) = delete;
    CViruvadClient& operator=(const CViruvadClient&) = delete;

    // The component, created and attached to the document when there is none yet; null when
    // it cannot be created (silently; the next use tries again). The client keeps it.
    CViruvadDocumentDriver* GetViruvad();
    // Starts the module on the document and shows it; a message when it refuses.
    void StartScenefieldModule();
    // Stops the module (a message when it refuses) and lets go of it; nothing without one.
    void CloseScenefieldModule();
    // The module's visibility; FALSE without a component, and nothing is set.
    BOOL GetScenefieldVisible();
    BOOL IsScenefieldRunning() const { return m_pViruvad != nullptr; }
    void SetScenefieldVisible(BOOL visible);
    // Runs the module's command.
    void RunViruvadCommand();
    // The module's modified state; FALSE without a component, and nothing is set.
    BOOL IsViruvadModified();
    void SetViruvadModified(BOOL modified);
    // Whether the configuration may be saved under path: TRUE without a component.
    BOOL ViruvadAcceptsSave(LPCTSTR path);
    // The document's Scenefield: the component's IDispatch with a reference for the caller,
    // or null; never creates one.
    LPDISPATCH Scenefield();

private:
    LPDISPATCH DocumentDispatch();

    CClientDocument* m_pDocument;
    std::unique_ptr<CViruvadDocumentDriver> m_pViruvad;
};

}  // namespace corvane::corv
