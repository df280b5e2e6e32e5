// CStream, the IStream of one stream element of a CStorage's tree.
#pragma once

#include "platform/ole/Storage.h"
#include "platform/ole/StorageElement.h"
#include "platform/ole/UnknownImpl.h"

#include <memory>

class CStorage;

class CStream final : public CUnknownImpl<IStream, IID_ISequentialStream, IID_IStream> {
public:
    // A stream on element, which lives in storage's tree; *out gets the only reference.
    static void Open(CStorage* storage, std::shared_ptr<StorageElement> element, DWORD mode, IStream** out);

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
    HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;

private:
    CStream(CStorage* storage, std::shared_ptr<StorageElement> element, DWORD mode);
    ~CStream() override;

    bool IsReverted() const;

    CComPtr<CStorage> storage_;
    std::shared_ptr<StorageElement> element_;
    DWORD mode_;
    unsigned storageGeneration_;
    ULONGLONG position_ = 0;
};
