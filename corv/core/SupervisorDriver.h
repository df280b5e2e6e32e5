// CSupervisorDriver: a configuration document's client of the system supervisor
// ("Super.Document"), which a model-5 document that goes on line from this computer starts.
// The document owns it from its creation until it releases the supervisor. UI thread.
#pragma once

#include "platform/mfc/DispatchDriver.h"

#include <memory>

namespace corvane::corv {

inline constexpr char kSupervisorProgId[] = "Super.Document";
// The running supervisor holds this semaphore until it ends; the document that watches it
// marks that with the second one, so that no other document of any process watches too.
inline constexpr char kSupervisorInstanceSemaphore[] = "1B9649CC-AF86-4509-A462-1296523C25E6";
inline constexpr char kSupervisorWatchSemaphore[] = "44FC0DCB-961C-4cd5-AF94-0814B7CF5BD2";
// The supervisor is created this often, one attempt right after the other.
inline constexpr int kSupervisorAttempts = 5;

class CSupervisorDriver : public COleDispatchDriver {
public:
    // A driver on a new supervisor; null, after the message that supervisor functions are
    // not available, when every attempt failed.
    static std::unique_ptr<CSupervisorDriver> Create();

    // Hands the supervisor the two documents, whose references it keeps when it accepts.
    // Marks the driver initialised whatever the answer: 0, or the supervisor's refusal
    // (kSupervisorAlreadyRunning, kServerAlreadyInitialized, kServerNullDocument,
    // kServerAttachFailed). The driver's exceptions pass on.
    SCODE Initialize(LPDISPATCH configurationDocument, LPDISPATCH hardwareDocument);
    // Initialize has been called.
    BOOL IsInitialized() const { return m_bInitialized; }

private:
    BOOL m_bInitialized = FALSE;
};

}  // namespace corvane::corv
