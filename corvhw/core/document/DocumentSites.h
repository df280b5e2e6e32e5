// CDocumentDeviceSite and CDocumentSequenceSite: the on-line hardware document as the site
// of its device tables and of its sequence table. Both answer for the document, which owns
// them and outlives the tables they serve. Main thread only.
#pragma once

#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/objects/SequenceSite.h"

namespace corvane::corvhw {

class CCorvaneHardwareDocument;

class CDocumentDeviceSite final : public IDeviceSite {
public:
    explicit CDocumentDeviceSite(CCorvaneHardwareDocument& document) : m_document(document) {}

    IRequestOwner& GetRequestOwner() override;
    WORD GetSpecificationVersion() override;
    WORD GetSystemVersion() override;

private:
    CCorvaneHardwareDocument& m_document;
};

class CDocumentSequenceSite final : public ISequenceSite {
public:
    explicit CDocumentSequenceSite(CCorvaneHardwareDocument& document) : m_document(document) {}

    IRequestOwner& GetRequestOwner() override;
    void SubmitOperation(CTransferOperation* operation) override;
    BOOL IsMirroring() override;
    LONG GetSystemVersion() override;
    WORD GetSpecificationVersion() override;
    IDispatch* GetDigestSource(BOOL backUp) override;
    CObjectMessageTargets& GetObjectMessageTargets() override;

private:
    CCorvaneHardwareDocument& m_document;
};

}  // namespace corvane::corvhw
