/*
 * Serves IStream calls on bytes kept in memory: a stream's content is the data vector of a
 * StorageElement that it shares with the storage's tree. Each stream has its own position, while
 * streams on one element see each other's changes at once. Write and SetSize change the vector and
 * mark the storage dirty, leaving the saving to it. A stream records the storage's generation when
 * it is made and refuses its calls once the storage reports a revert since then.
 */
#include "platform/ole/StorageStream.h"

#include "platform/ole/StorageObject.h"
#include "platform/ole/StorageText.h"

#include <algorithm>
#include <cstring>

namespace {

// The format keeps a stream's size in 32 bits.
constexpr ULONGLONG kMaxStreamSize = 0xFFFFFFFFull;

}  // namespace

void CStream::Open(CStorage* storage, std::shared_ptr<StorageElement> element, DWORD mode, IStream** out)
{
    *out = new CStream(storage, std::move(element), mode);
}

CStream::CStream(CStorage* storage, std::shared_ptr<StorageElement> element, DWORD mode)
    : storage_(storage), element_(std::move(element)), mode_(mode), storageGeneration_(storage->Generation())
{
}

CStream::~CStream()
{
    // The members are still alive here, so the storage and the element's name can be used before
    // their references go.
    storage_->ChildClosed(element_->name);
}

bool CStream::IsReverted() const
{
    return storage_->RevertedSince(storageGeneration_);
}

HRESULT CStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (pcbRead != nullptr)
        *pcbRead = 0;
    if (IsReverted())
        return STG_E_REVERTED;
    if (pv == nullptr && cb > 0)
        return STG_E_INVALIDPOINTER;
    const auto& data = element_->data;
    // A position at or past the end reads nothing and still succeeds. With 10 bytes, position 8
    // and cb 4, n is 2 and the next read gives 0.
    const std::size_t n = position_ >= data.size() ? 0 : std::min<std::size_t>(cb, data.size() - position_);
    if (n > 0)
        std::memcpy(pv, data.data() + position_, n);
    position_ += n;
    if (pcbRead != nullptr)
        *pcbRead = static_cast<ULONG>(n);
    return S_OK;
}

HRESULT CStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (pcbWritten != nullptr)
        *pcbWritten = 0;
    if (IsReverted())
        return STG_E_REVERTED;
    // The low two bits of the mode hold the access, so the mask drops the sharing flags: 0x12
    // gives 2, STGM_READWRITE, and passes.
    if ((mode_ & 3) == STGM_READ)
        return STG_E_ACCESSDENIED;
    if (pv == nullptr && cb > 0)
        return STG_E_INVALIDPOINTER;
    if (position_ + cb > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    auto& data = element_->data;
    // Writing past the end fills the gap with zeros: 2 bytes at position 10 of a 4-byte stream
    // make it 12 bytes long, with bytes 4 to 9 zero.
    if (data.size() < position_ + cb)
        data.resize(position_ + cb, 0);
    if (cb > 0)
        std::memcpy(data.data() + position_, pv, cb);
    position_ += cb;
    storage_->MarkDirty();
    if (pcbWritten != nullptr)
        *pcbWritten = cb;
    return S_OK;
}

HRESULT CStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    if (IsReverted())
        return STG_E_REVERTED;
    LONGLONG base = 0;
    switch (dwOrigin) {
    case STREAM_SEEK_SET:
        break;
    case STREAM_SEEK_CUR:
        base = static_cast<LONGLONG>(position_);
        break;
    case STREAM_SEEK_END:
        base = static_cast<LONGLONG>(element_->data.size());
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    const LONGLONG target = base + dlibMove.QuadPart;
    if (target < 0 || (dlibMove.QuadPart > 0 && target < base))
        return STG_E_INVALIDFUNCTION;
    // The position may lie past the end; the stream does not grow until a later Write.
    position_ = static_cast<ULONGLONG>(target);
    if (plibNewPosition != nullptr)
        plibNewPosition->QuadPart = position_;
    return S_OK;
}

HRESULT CStream::SetSize(ULARGE_INTEGER libNewSize)
{
    if (IsReverted())
        return STG_E_REVERTED;
    if ((mode_ & 3) == STGM_READ)
        return STG_E_ACCESSDENIED;
    if (libNewSize.QuadPart > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    // position_ stays where it is, so after shrinking it may lie past the end, where Read returns
    // nothing.
    element_->data.resize(libNewSize.QuadPart, 0);
    storage_->MarkDirty();
    return S_OK;
}

HRESULT CStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten)
{
    if (IsReverted())
        return STG_E_REVERTED;
    if (pstm == nullptr)
        return STG_E_INVALIDPOINTER;
    const auto& data = element_->data;
    const ULONGLONG available = position_ >= data.size() ? 0 : data.size() - position_;
    ULONGLONG left = std::min(cb.QuadPart, available);
    ULONGLONG read = 0;
    ULONGLONG written = 0;
    HRESULT hr = S_OK;
    while (left > 0 && SUCCEEDED(hr)) {
        // The piece is copied out first, so copying a stream into itself stays well defined.
        const auto n = static_cast<ULONG>(std::min<ULONGLONG>(left, 65536));
        std::vector<BYTE> piece(data.begin() + static_cast<std::ptrdiff_t>(position_),
                                data.begin() + static_cast<std::ptrdiff_t>(position_ + n));
        // Position and read count move before the write, so after a failed write they include this
        // piece, while written holds what the target reported.
        position_ += n;
        read += n;
        left -= n;
        ULONG done = 0;
        hr = pstm->Write(piece.data(), n, &done);
        written += done;
    }
    if (pcbRead != nullptr)
        pcbRead->QuadPart = read;
    if (pcbWritten != nullptr)
        pcbWritten->QuadPart = written;
    return hr;
}

HRESULT CStream::Stat(STATSTG* pstatstg, DWORD grfStatFlag)
{
    if (pstatstg == nullptr)
        return STG_E_INVALIDPOINTER;
    if (IsReverted())
        return STG_E_REVERTED;
    *pstatstg = STATSTG{};
    // Without a name, pwcsName stays null from the cleared record and the caller has nothing to
    // free.
    if ((grfStatFlag & STATFLAG_NONAME) == 0) {
        pstatstg->pwcsName = StorageTaskString(element_->name);
        if (pstatstg->pwcsName == nullptr)
            return STG_E_INSUFFICIENTMEMORY;
    }
    pstatstg->type = STGTY_STREAM;
    pstatstg->cbSize.QuadPart = element_->data.size();
    pstatstg->grfMode = mode_;
    return S_OK;
}
