#pragma once
// The switcher's sequences. A sequence comes as a header (its title, Relative, step count
// and the set of monitors its steps use), steps messages of consecutive steps and an end,
// which stores it in place of the one kept; it goes back as a header reply and steps
// replies. Deletes remove one sequence or all. A digest covers what is kept of a sequence,
// so a number kept empty and untitled digests as one never kept. Sequence numbers travel in the width the
// sequence limit gives, monitors and cameras in theirs, step indices in two bytes.
// Single-threaded.

#include "tools/switchersim/TableLimits.h"
#include "tools/switchersim/WireFields.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace switchersim {

class SequenceTable {
public:
    struct Step {
        std::uint32_t monitor = 0;
        std::uint32_t camera = 0;
        // Bit 7: a remote function follows; bits 6-0: the dwell time as sent.
        std::uint8_t flags = 0;
        std::uint32_t remoteFunction = 0;
        bool operator==(const Step&) const = default;
    };
    struct Sequence {
        std::vector<std::uint8_t> title;
        std::uint8_t relative = 0;
        std::vector<std::uint8_t> monitorSet;
        std::vector<Step> steps;
        bool operator==(const Sequence&) const = default;
    };

    static constexpr std::uint8_t kDeleteOne = 0x50;
    static constexpr std::uint8_t kDeleteAll = 0x51;
    static constexpr std::uint8_t kHeader = 0x51;
    static constexpr std::uint8_t kSteps = 0x52;
    // The table digest's selector.
    static constexpr std::uint8_t kDigestSelector = 0x50;

    explicit SequenceTable(const TableLimits& limits);

    // A delete, or a download or upload message of a sequence.
    static bool Handles(std::span<const std::uint8_t> message);
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message);

    // The sequence kept under number n, if any.
    const Sequence* Find(std::uint32_t n) const;
    std::size_t Size() const { return sequences_.size(); }
    // Sequence numbers travel in this many bytes.
    std::size_t NumberBytes() const { return sequenceWidth_; }
    // The digest of every sequence 1 to the limit: equal tables give equal digests.
    std::uint32_t Digest() const;
    // The digest of sequence n; none when n is out of range.
    std::optional<std::uint32_t> Digest(std::uint32_t n) const;
    // One bit a sequence 1 to the limit, set for those kept: sequence n at bit (n - 1) % 8
    // of byte (n - 1) / 8.
    std::vector<std::uint8_t> KeptSet() const;

private:
    std::vector<std::uint8_t> Delete(std::span<const std::uint8_t> message);
    std::vector<std::uint8_t> Download(std::span<const std::uint8_t> message);
    std::vector<std::uint8_t> Upload(std::span<const std::uint8_t> message);
    std::vector<std::uint8_t> LoadHeader(std::uint32_t n, std::span<const std::uint8_t> fields);
    std::vector<std::uint8_t> LoadSteps(std::uint32_t n, std::span<const std::uint8_t> fields);
    // Sequence n as an upload gives it, blank when none is kept.
    const Sequence& Kept(std::uint32_t n) const;
    // The title, Relative and step count of a header reply.
    void WriteHeader(const Sequence& sequence, WireWriter& out) const;
    void WriteStep(const Step& step, WireWriter& out) const;
    // What sequence n's digest covers: its header, its monitor set and its steps.
    void WriteContent(std::uint32_t n, WireWriter& out) const;
    std::size_t MonitorSetSize() const { return (limits_.monitorLimit + 7) / 8; }
    bool InRange(std::uint32_t n) const { return n >= 1 && n <= limits_.sequenceLimit; }

    TableLimits limits_;
    std::size_t sequenceWidth_;
    std::size_t monitorWidth_;
    std::size_t cameraWidth_;
    std::map<std::uint32_t, Sequence> sequences_;
    // The sequence between its header and its end.
    std::optional<std::pair<std::uint32_t, Sequence>> loading_;
};

}  // namespace switchersim
