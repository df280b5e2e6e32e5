/*
 * Answers position and device queries and switches repetitive position updates on or off. Answer
 * validates a message and hands it to Query or SetUpdates; Tick later sends what could not go out
 * at once. The two share the delayed list and the update flags kept in the camera table.
 */
#include "tools/switchersim/CameraQueries.h"

#include "tools/switchersim/DeviceCommands.h"
#include "tools/switchersim/SimTable.h"

#include <algorithm>

namespace switchersim {
namespace {

constexpr std::int32_t kFailure = -1;
// The second byte of kPositionUpdates.
constexpr std::uint8_t kBegin = 0x01;
constexpr std::uint8_t kEnd = 0x00;

}  // namespace

CameraQueries::CameraQueries(CameraTable& cameras, const TableFaults& faults)
    : cameras_(cameras), faults_(faults), cameraWidth_(NumberWidth(cameras.Count()))
{
}

bool CameraQueries::Handles(std::uint8_t messageCode) const
{
    return messageCode == kGetPosition || messageCode == kPositionUpdates || messageCode == kGetDeviceInfo;
}

// With specification version 570, a position query (565) is answered but position updates (577)
// are refused.
std::uint16_t CameraQueries::FirstVersionOf(std::uint8_t code) const
{
    switch (code) {
    case kGetPosition:
        return kFirstVersionWithPositionQuery;
    case kGetDeviceInfo:
        return kFirstVersionWithDeviceInfo;
    default:
        return kFirstVersionWithPositionUpdates;
    }
}

CameraQueries::Outcome CameraQueries::Answer(std::span<const std::uint8_t> message)
{
    const std::uint8_t code = message[0];
    if (cameras_.Limits().specificationVersion < FirstVersionOf(code)) {
        return {ResultReply(kFailure), {}};  // an older switcher knows no such message
    }
    WireReader reader(message.subspan(1));
    std::uint32_t camera = 0;
    std::uint32_t on = 0;
    std::uint32_t mode = 0;
    reader.Number(camera, cameraWidth_);
    if (code == kPositionUpdates) {
        reader.Unsigned(on, 1);
        reader.Unsigned(mode, 1);
    }
    // Malformed messages get the general failure, while a well-formed one with a bad camera number
    // gets the device refusal below. The mode byte is accepted whatever its value.
    if (reader.Short() || !reader.AtEnd() || (code == kPositionUpdates && on != kBegin && on != kEnd)) {
        return {ResultReply(kFailure), {}};
    }
    if (camera < 1 || camera > cameras_.Count()) {
        return {ResultReply(DeviceCommands::kRefusal | DeviceCommands::kInvalidCamera), {}};
    }
    if (code == kPositionUpdates) {
        return SetUpdates(camera, static_cast<std::uint8_t>(on), static_cast<std::uint8_t>(mode));
    }
    return Query(code, camera);
}

CameraQueries::Outcome CameraQueries::Query(std::uint8_t code, std::uint32_t camera)
{
    // Built before the fault is applied, so a delayed answer reports the camera as it was when
    // asked, not when sent.
    std::vector<std::uint8_t> answer = AnswerRecord(code, camera);
    switch (faults_.queryAnswer) {
    case QueryAnswer::InReply:
        return {std::move(answer), {}};
    case QueryAnswer::AfterReply:
        return {ResultReply(0), {std::move(answer)}};
    case QueryAnswer::Delayed:
        // The delay is copied now, so a later change to the faults leaves this answer alone. There
        // is no clock here, so the due time waits for Tick.
        delayed_.push_back({faults_.queryDelay, std::nullopt, std::move(answer)});
        break;
    case QueryAnswer::Dropped:
        break;
    }
    return {ResultReply(0), {}};
}

CameraQueries::Outcome CameraQueries::SetUpdates(std::uint32_t camera, std::uint8_t on, std::uint8_t mode)
{
    CameraQueryState& state = cameras_.QueryState(camera);
    state.sendsPositionUpdates = on == kBegin;
    state.positionUpdateMode = mode;
    return {ResultReply(0), {}};
}

std::vector<std::uint8_t> CameraQueries::AnswerRecord(std::uint8_t code, std::uint32_t camera) const
{
    if (code == kGetPosition) {
        return PositionRecord(kGetPosition, camera);
    }
    const DeviceInfo& info = cameras_.QueryState(camera).deviceInfo;
    WireWriter record;
    record.Unsigned(kStatusRecord, 1);
    record.Unsigned(kGetDeviceInfo, 1);
    record.Number(camera, cameraWidth_);
    record.Unsigned(info.first, 4);
    record.Unsigned(info.second, 2);
    record.Unsigned(info.third, 2);
    record.Unsigned(info.fourth, 1);
    record.Unsigned(info.fifth, 1);
    return record.Take();
}

// The query answer (0x39) and the repetitive update (0x3C) share this layout and differ only in
// the code.
std::vector<std::uint8_t> CameraQueries::PositionRecord(std::uint8_t code, std::uint32_t camera) const
{
    const CameraState& state = cameras_.State(camera);
    WireWriter record;
    record.Unsigned(kStatusRecord, 1);
    record.Unsigned(code, 1);
    record.Number(camera, cameraWidth_);
    record.Unsigned(state.pan, 4);
    record.Unsigned(state.tilt, 4);
    record.Unsigned(state.lens, 4);
    return record.Take();
}

std::vector<std::vector<std::uint8_t>> CameraQueries::Tick(std::chrono::milliseconds now)
{
    std::vector<std::vector<std::uint8_t>> due;
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        // With a delay of 500 ms and a first Tick at 1000, the answer falls due at 1500: a Tick at
        // 1400 keeps it, one at 1500 sends it.
        if (!it->due) {
            it->due = now + it->delay;
        }
        if (*it->due > now) {
            ++it;
            continue;
        }
        due.push_back(std::move(it->message));
        // erase returns the next element, so the iterator advances only when an entry is kept.
        it = delayed_.erase(it);
    }
    if (now - lastUpdates_ < kUpdateInterval) {
        return due;
    }
    // Counted from this Tick, so missed intervals are not made up: after a batch at 450 the next
    // comes at 650 or later. The time moves on even when no camera has updates on.
    lastUpdates_ = now;
    for (std::uint32_t camera = 1; camera <= cameras_.Count(); ++camera) {
        if (cameras_.QueryState(camera).sendsPositionUpdates) {
            due.push_back(PositionRecord(kPositionUpdate, camera));
        }
    }
    return due;
}

}  // namespace switchersim
