// CCameraTransferRecords: how the camera table's records travel in its transfers, in the
// layout of each transfer code: the lock sets (0x31: LockedUsers, LockedKeyboards), the
// remote-function lock sets (0x32: RemoteFunctionLockedUsers, RemoteFunctionLockedKeyboards),
// the other data (0x38: the number, the installation on a satellite master, the camera
// group, the title and whether the camera is controllable) and the whole record (0x3F: the
// four sets, the video-loss byte of a local camera, then the other data). Which fields a
// camera's record carries depends on its number (titles and the video-loss byte stop at the
// capacity's limits), on the capacity and on the controller's versions
// (SCameraRecordLayout). The installation byte is read back only where it is written: on a
// satellite master. Any thread; pure.
#pragma once

#include "corvhw/core/records/TableRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::corvhw {

class CSystemCapacityRecord;

struct SCameraRecordLayout {
    // From the capacity, the specification version of the controller in use and the
    // document's SystemVersion.
    static SCameraRecordLayout Of(const CSystemCapacityRecord& capacity, WORD specificationVersion, WORD systemVersion);

    std::size_t userSetBytes = 0;
    std::size_t keyboardSetBytes = 0;
    std::size_t titleSlots = 0;
    std::size_t characterSetSize = 0;
    LONG titledCameraLimit = 0;
    LONG localCameraLimit = 0;
    BOOL satelliteMaster = FALSE;
    // CameraGroup and TrunkMonitor take two bytes (else one).
    BOOL wideNumbers = FALSE;
    BOOL controllableByte = FALSE;
};

class CCameraTransferRecords {
public:
    enum Code : BYTE { kLockout = 0x31, kRemoteLockout = 0x32, kVideoLoss = 0x34, kOther = 0x38, kWhole = 0x3F };

    explicit CCameraTransferRecords(const SCameraRecordLayout& layout) : m_layout(layout) {}

    // The largest record of code, which sizes a transfer step; 0 for a code of no camera
    // record.
    std::size_t GetLargestRecord(BYTE code) const;
    // Appends the record of camera number in the layout of code (a code of no camera record
    // appends nothing).
    void Write(BYTE code, LONG number, const CCameraRecord& record, std::vector<std::uint8_t>& out) const;
    // Reads the record of camera number in the layout of code from the front of data into
    // record; the bytes used. illegal: the data ended inside the record, or its installation
    // byte names no installation.
    std::size_t Read(BYTE code, LONG number, std::span<const std::uint8_t> data, CCameraRecord& record,
                     BOOL& illegal) const;

    // A record's EnableVideoLossResponse.
    static LONG& VideoLossFlag(CCameraRecord& record);

    // The video-loss response flags (code 0x34) of cameras 1..n, n the smaller of the flags
    // given and the local cameras: one bit a camera, camera k at bit (k - 1) mod 8 of byte
    // (k - 1) div 8, set for a flag that is not 0. Returns n.
    LONG WriteVideoLossBits(std::span<const LONG> flags, std::vector<std::uint8_t>& out) const;
    // The inverse for the same n: each camera's flag becomes its bit (0 or 1); the bytes used.
    // When the data ends before the last bit, flags is unchanged and cutShort is set.
    std::size_t ReadVideoLossBits(std::span<const std::uint8_t> data, std::span<LONG> flags, BOOL& cutShort) const;

    // The cameras of a video-loss block of count records.
    std::size_t VideoLossCameras(std::size_t count) const;

private:
    // The lock sets and the video-loss byte that code's layout carries, for either
    // direction. The other data decide their fields differently each way: the record's
    // type decides what is written, the installation byte and logical number what is read.
    template <class Fields, class Record>
    void DescribeSets(Fields& wire, BYTE code, LONG number, Record& record) const;
    void WriteOther(LONG number, const CCameraRecord& record, std::vector<std::uint8_t>& out) const;

    const SCameraRecordLayout m_layout;
};

}  // namespace corvane::corvhw
