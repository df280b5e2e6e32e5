// CSerialBuffer: one run of bytes on its way to or from the serial line, queued on a
// CSerialQueue. Received buffers belong to the receive queue and then to CSerialPort::Read;
// buffers to send belong to the transmit queue and then to the port thread, which ends
// each with OnComplete.
#pragma once

#include "corvhw/link/base/BlockPool.h"
#include "shared/IntrusiveList.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/String.h"
#include "platform/win32/Comm.h"

namespace corvane::corvhw {

// The CE_ bits that a received buffer keeps: overruns, parity, framing, break, I/O, mode.
constexpr DWORD kReceiveErrorMask = CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK | CE_IOE | CE_MODE;
// The CE_ bits that a written buffer keeps: transmit full, I/O, mode.
constexpr DWORD kTransmitErrorMask = CE_TXFULL | CE_IOE | CE_MODE;

class CSerialBuffer : public CListNode {
public:
    CSerialBuffer() = default;
    // A copy of `length` bytes at `data`.
    CSerialBuffer(const BYTE* data, int length);
    ~CSerialBuffer() override = default;

    DECLARE_BLOCK_POOL();

    // The buffer itself is its key.
    BOOL Match(const void* key) override;
    // Cancels the buffer: status kSerialBufferCancelled, then OnComplete(FALSE).
    void Dispose() override;

    // FALSE keeps the buffer queued for now (the port thread puts it back in front and
    // waits until the queue is signalled again).
    virtual BOOL CanSend();
    // The end of the buffer: written in full (TRUE) or failed or cancelled (FALSE; the
    // status says why when it is known). Deletes the buffer by default; an override owns
    // the buffer from here on.
    virtual void OnComplete(BOOL succeeded);
    virtual BOOL IsAcknowledgement();

    int GetLength() const { return m_data.GetLength(); }
    const BYTE* GetBytes() const { return reinterpret_cast<const BYTE*>(m_data.GetString()); }

    CString m_data;
    HRESULT m_hrStatus = S_OK;
    DWORD m_dwErrors = 0;  // CE_ bits
    int m_nPosition = 0;   // bytes consumed by the reader, or bytes written
};

}  // namespace corvane::corvhw
