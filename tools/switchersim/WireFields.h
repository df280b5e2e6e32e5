#pragma once
// Fields of the switcher's table and device messages as the simulated switcher reads and
// writes them: unsigned big-endian values of 1 to 4 bytes, entry numbers sent as n - 1 in
// the width their table's size gives, bit sets last byte first, and titles of 8- or
// 12-bit characters. Reader and writer have the same members, so that one function
// template describes a record for both directions.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace switchersim {

// Bytes of an entry number of a table of `count` entries: 0 to 4, one more at each of
// 1, 256, 65536 and 16777216 entries.
std::size_t NumberWidth(std::uint32_t count);

class WireWriter {
public:
    // `value` in `width` bytes (1 to 4), most significant first; higher bits are dropped.
    void Unsigned(std::uint32_t value, std::size_t width);
    // Entry number `n` as n - 1 in `width` bytes: 0 ("none") becomes all ones.
    void Number(std::uint32_t n, std::size_t width);
    // The set's bytes, last byte first.
    void Bits(const std::vector<std::uint8_t>& set);
    // One slot a character: a byte each when the character set has at most 256
    // characters, else 12 bits each, two slots in three bytes.
    void Title(const std::vector<std::uint16_t>& title, std::uint32_t characterSetSize);
    // A writer never meets bad data: what it writes was read by a reader first.
    void Check(bool) {}

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads fields from a span the caller keeps alive. A field the data cuts short leaves its
// value unchanged and marks the reader short; every later field is skipped. Single-threaded.
class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> data) : data_(data) {}

    void Unsigned(std::uint32_t& value, std::size_t width);
    // The inverse of WireWriter::Number: all ones reads as 0.
    void Number(std::uint32_t& n, std::size_t width);
    // Fills the whole set (its size stays), reversing the bytes back.
    void Bits(std::vector<std::uint8_t>& set);
    // Fills every slot of `title` (its size stays).
    void Title(std::vector<std::uint16_t>& title, std::uint32_t characterSetSize);
    // Marks the data invalid when `valid` is false (a value the layout does not allow).
    void Check(bool valid);

    bool Short() const { return short_; }
    bool Invalid() const { return invalid_; }
    bool AtEnd() const { return position_ == data_.size(); }

private:
    // The next `count` bytes, or an empty span (and the reader short) when fewer are left.
    std::span<const std::uint8_t> Take(std::size_t count);

    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
    bool short_ = false;
    bool invalid_ = false;
};

}  // namespace switchersim
