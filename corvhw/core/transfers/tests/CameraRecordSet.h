// Record sets of the configuration's RawData for the transfer tests and benchmark: any
// table's records serialized in the newest record version (a single-record table's record
// alone), and full camera tables whose
// every camera is configured, so that an upload into blank records gives them back as
// they went; the camera record layout of a simulated switcher.
#pragma once

#include "corvhw/core/records/CameraTransferRecords.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"

#include "corvhw/link/console/SystemCapacityRecord.h"

#include "platform/mfc/MemFile.h"

#include "tools/switchersim/CapacityBlock.h"
#include "tools/switchersim/SimulatorConfig.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

namespace corvane::corvhw {

namespace transfer_test {

// The bytes that write stores into an archive.
template <class Write>
Bytes ArchivedBytes(Write&& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* data = file.Detach();
    Bytes bytes(data, data + length);
    std::free(data);
    return bytes;
}

// The RawData bytes of count records: the count, then the second header word of a collection
// table (its number of configured rows) when there is one, then each record as fill (number,
// record) left it.
template <class Record, class Fill>
Bytes ArchiveRecordSet(LONG count, std::optional<LONG> configured, Fill&& fill)
{
    return ArchivedBytes([&](CArchive& ar) {
        ar << static_cast<DWORD>(count);
        if (configured)
            ar << static_cast<DWORD>(*configured);
        for (LONG n = 1; n <= count; ++n) {
            Record record;
            fill(n, record);
            record.Serialize(ar, kRecordVersion);
        }
    });
}

// The RawData bytes of a single-record table: the record alone, without a count.
template <class Record>
Bytes SingleRecordRawData(Record& record)
{
    return ArchivedBytes([&](CArchive& ar) { record.Serialize(ar, kRecordVersion); });
}

// A collection table's record set with every row configured.
template <class Record, class Fill>
Bytes ArchiveRecordSet(LONG count, Fill&& fill)
{
    return ArchiveRecordSet<Record>(count, count, std::forward<Fill>(fill));
}

// Camera n of a table laid out as layout: local, remote or trunk in turn. The fields that
// travel for it are set; those that do not (a trunk camera's group, title and controllable
// byte, the video-loss byte beyond the local cameras, titles beyond the titled ones) stay
// as a blank record has them, or as an upload reads them back.
inline void FillCamera(LONG n, const SCameraRecordLayout& layout, CCameraRecord& r)
{
    const auto set = [n](std::size_t bytes, int salt) {
        CByteSpan s(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            s[i] = static_cast<BYTE>(n * 7 + salt + static_cast<int>(i));
        return s;
    };
    r.sets = {set(layout.userSetBytes, 1), set(layout.keyboardSetBytes, 2), set(layout.keyboardSetBytes, 3),
              set(layout.userSetBytes, 4)};
    enum Kind { kTrunk, kLocal, kRemote };
    const auto kind = static_cast<Kind>(n % 3);
    const LONG type[] = {2, 0, 1};
    r.values = {type[kind],
                kind == kRemote ? n % 2 : 0,
                kind == kLocal ? 0 : n % 5 + 1,
                kind == kTrunk ? n % 250 + 1 : 0,
                kind == kTrunk ? 0 : n % 40,
                n <= layout.localCameraLimit ? n % 2 : 0};
    r.name.block.value = kind == kTrunk ? 0 : n;
    r.name.title.assign(layout.titleSlots, u' ');
    if (kind != kTrunk && n <= layout.titledCameraLimit && !r.name.title.empty())
        r.name.title[0] = static_cast<char16_t>(u'A' + n % 26);
    r.lastValue = kind != kTrunk && layout.controllableByte ? n % 2 : 1;
}

// The host's camera record layout for the capacity block and versions of a switcher of
// config. Throws std::invalid_argument when the block does not parse.
inline SCameraRecordLayout SimulatedCameraLayout(const switchersim::SimulatorConfig& config)
{
    const auto capacity = CSystemCapacityRecord::Parse(
        switchersim::CapacityData(config.capacity, config.specificationVersion),
        switchersim::ModelCodeOfDigit(config.modelDigit), static_cast<std::int16_t>(config.specificationVersion));
    if (!capacity)
        throw std::invalid_argument("the simulated capacity block does not parse");
    return SCameraRecordLayout::Of(*capacity, config.specificationVersion, config.revision);
}

}  // namespace transfer_test

}  // namespace corvane::corvhw
