// CTrackerClient: a configuration document's client of the outside figure tracker. Launch
// creates the tracker, asks it for a new tracker document on the configuration document
// and keeps that document; shutting down closes and releases it (the document's
// DeleteContents does too). The view's tracker commands call it through the document.
//
// Owned by its document, which it keeps a pointer to; UI thread only. The tracker's
// failures are thrown as the drivers' exceptions.
#pragma once

#include "corv/core/TrackerDrivers.h"

#include <memory>

namespace corvane::corv {

class CClientDocument;

// The tracker is created this often, one attempt right after the other.
inline constexpr int kTrackerAttempts = 5;

class CTrackerClient {
public:
    explicit CTrackerClient(CClientDocument* document) : m_pDocument(document) {}
    CTrackerClient(const CTrackerClient&) = delete;
    CTrackerClient& operator=(const CTrackerClient&) = delete;

    // Starts the tracker on the document; a message when it cannot be created.
    void LaunchTracker();
    // Closes the tracker document and lets go of it; nothing without one.
    void ShutDownTracker();
    // The tracker document's visibility; FALSE without one, and nothing is set.
    BOOL GetTrackerVisible();
    BOOL IsTrackerRunning() const { return m_pTracker != nullptr; }
    void SetTrackerVisible(BOOL visible);

private:
    CClientDocument* m_pDocument;
    std::unique_ptr<CTrackerDocumentDriver> m_pTracker;
};

}  // namespace corvane::corv
