// CCameraRemoteFunction: an automation object that pairs a camera number with the remote-function
// code sent with it (its bits are the switcher's). The base of the alarm camera; the sequence
// steps and time events keep the same pair.
//
// UI thread only.
#pragma once

#include "corv/core/model/CorvCmdTarget.h"

#include "platform/mfc/Object.h"

class CArchive;

namespace corvane::corv {

class CCameraRemoteFunction : public CCorvDocCmdTarget {
    DECLARE_DYNAMIC(CCameraRemoteFunction)

public:
    // Camera 0 (none), code 0.
    explicit CCameraRemoteFunction(CConfigurationDocument* document);
    // A default pair: camera and code as given, not checked against the capacity.
    CCameraRemoteFunction(CConfigurationDocument* document, LONG camera, LONG code);

    // Stores both as 32-bit values, or reads them: a file older than schema 3 (or one that
    // names no schema) holds the code as 16 bits, which go to the code's low half. A memory
    // archive always holds the 32-bit form.
    virtual void SerializeData(CArchive& archive, UINT schema);

    LONG GetCamera() const { return m_nCamera; }
    LONG GetRemoteFunction() const { return m_nRemoteFunction; }
    // Stores camera when it differs and lies between 0 and the CameraLimit of the document's
    // capacity; TRUE when it changed. The owner marks itself modified on TRUE.
    BOOL SetCamera(LONG camera);
    // Stores code when it differs; TRUE when it changed.
    BOOL SetRemoteFunction(LONG code);
    // Takes other's camera and code as they are.
    void CopyFrom(const CCameraRemoteFunction& other);

protected:
    DECLARE_DISPATCH_MAP()

private:
    // The automation puts: the plain setters without their result.
    void PutCamera(LONG camera) { SetCamera(camera); }
    void PutRemoteFunction(LONG code) { SetRemoteFunction(code); }
    LONG CameraLimit() const;

    LONG m_nCamera = 0;
    LONG m_nRemoteFunction = 0;
};

}  // namespace corvane::corv
