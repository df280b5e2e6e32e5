/*
 * Feeds byte streams to CFrameReceiver and compares the sequence of results with what was sent.
 * PushAndDrain plays the part of the caller: it pushes, then calls next() until NeedMore. The
 * tests vary where the stream is cut, what is damaged, how much junk lies between frames and how
 * far the stream exceeds the buffer. Where frames are damaged, a good one is sent afterwards to
 * show that the receiver has found its place again.
 */
#include "corvhw/link/wire/FrameReceiver.h"

#include "corvhw/link/wire/tests/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <span>

namespace corvane::corvhw {

namespace {

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Pushes bytes (all of them must fit) and collects results until NeedMore.
std::vector<ReceiveResult> PushAndDrain(CFrameReceiver& receiver, std::span<const std::uint8_t> bytes)
{
    // Bytes that did not fit would be lost here, so streams larger than the free room need their
    // own loop, as in CapsWhatItBuffersWithoutLosingBytes.
    EXPECT_EQ(receiver.push(bytes), bytes.size());
    std::vector<ReceiveResult> results;
    for (ReceiveResult result = receiver.next(); result.kind != ReceiveResult::Kind::NeedMore; result = receiver.next())
        results.push_back(std::move(result));
    return results;
}

ReceiveResult Received(FrameClass frameClass, std::uint8_t sequence, Bytes payload)
{
    return ReceiveResult::Received({frameClass, sequence, std::move(payload)});
}

// Header 0x01, length 1, header CRC 0xA0, payload 0x02, then the payload CRC 0xAE, which is seeded
// with 0xA0.
const Bytes kStatusRequest = {0x01, 0x01, 0xA0, 0x02, 0xAE};  // data 1, payload 02
// 0x83 is the Acknowledgement class 0x80 with sequence 3. The payload is empty, so its CRC equals
// its seed and 0x08 appears twice.
const Bytes kAck3 = {0x83, 0x00, 0x08, 0x08};

// frames lists the results expected from the whole stream, rejections included, so a stray
// rejection fails the comparison too.
struct SplitCase {
    const char* name;
    Bytes stream;
    std::vector<ReceiveResult> frames;
};

// Wherever the port happens to cut the stream, the same frames come out, each exactly once.
TEST(FrameReceiver, EverySplitGivesTheSameFrames)
{
    const Bytes longPayload = CountingPayload(1200);
    const Bytes largest = CountingPayload(4095);
    // The largest frame is 4 + 4095 + 1 = 4100 bytes, half of kCapacity, so both pushes fit
    // wherever the split falls.
    const SplitCase cases[] = {
        {"short frame", kStatusRequest, {Received(FrameClass::Data, 1, {0x02})}},
        {"control frame", kAck3, {Received(FrameClass::Acknowledgement, 3, {})}},
        {"long frame", BuildFrame(0x85, longPayload), {Received(FrameClass::Acknowledgement, 5, longPayload)}},
        {"largest frame", BuildFrame(0x04, largest), {Received(FrameClass::Data, 4, largest)}},
        {"frames with filler around and 0xFF inside",
         Concat({{0xFF, 0xFF}, BuildFrame(0x02, {{0xFF, 0x00, 0xFF}}), {0xFF}, kAck3, {0xFF}}),
         {Received(FrameClass::Data, 2, {0xFF, 0x00, 0xFF}), Received(FrameClass::Acknowledgement, 3, {})}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::span<const std::uint8_t> stream(c.stream);
        // Both ends are included, so an empty push before or after the stream must change nothing.
        for (std::size_t split = 0; split <= stream.size(); ++split) {
            CFrameReceiver receiver;
            std::vector<ReceiveResult> results = PushAndDrain(receiver, stream.first(split));
            const std::vector<ReceiveResult> rest = PushAndDrain(receiver, stream.subspan(split));
            results.insert(results.end(), rest.begin(), rest.end());
            ASSERT_EQ(results, c.frames) << "split at " << split;
            // Holds with filler at the end of the stream as well, because the last next() skips it
            // before answering NeedMore.
            EXPECT_FALSE(receiver.frameStarted());
        }
    }
}

TEST(FrameReceiver, ByteByByteGivesTheSameFrame)
{
    const Bytes payload = CountingPayload(600);
    // 600 bytes need the long form, so the receiver also has to wait correctly inside a four-byte
    // header.
    const Bytes wire = BuildFrame(0x06, payload);
    CFrameReceiver receiver;
    std::vector<ReceiveResult> results;
    for (std::uint8_t byte : wire) {
        const std::vector<ReceiveResult> some = PushAndDrain(receiver, std::span(&byte, 1));
        results.insert(results.end(), some.begin(), some.end());
    }
    EXPECT_EQ(results, std::vector{Received(FrameClass::Data, 6, payload)});
}

// rejections are the errors expected before the good frame, in order; the time-out, if there is
// one, comes after all of bytes was drained.
struct CorruptCase {
    const char* name;
    Bytes bytes;
    bool lineGoesQuiet;  // the caller's read times out after bytes
    std::vector<FrameError> rejections;
};

// Each corruption is reported for what it is, and the good frame after it still arrives.
TEST(FrameReceiver, CorruptFramesAreRejectedAndTheNextGoodFrameArrives)
{
    // A constant payload holds no byte triple that passes as a header, so hunting through
    // it after a header CRC mismatch stays silent.
    const Bytes longFrame = BuildFrame(0x03, Bytes(700, 0x55));
    // 300 of 705 bytes: the header is sound, so the receiver waits for the rest until the time-out
    // ends the frame.
    const Bytes truncatedLong(longFrame.begin(), longFrame.begin() + 300);
    // The over-long row gives two errors. 0x03 stands where the payload CRC should be, so five
    // bytes are dropped as one frame. 0xAE is left over, too short for a header until the good
    // frame follows, and then fails as one. In "junk between filler", the filler does not end the
    // hunt, so the second junk byte is not reported again.
    const CorruptCase cases[] = {
        {"payload CRC wrong", {0x01, 0x01, 0xA0, 0x02, 0xAF}, false, {FrameError::PayloadCrc}},
        {"header CRC wrong", {0x01, 0x01, 0xA1, 0x02, 0xAE}, false, {FrameError::HeaderCrc}},
        {"length byte changed on the line", {0x01, 0x03, 0xA0, 0x02, 0xAE}, false, {FrameError::HeaderCrc}},
        {"long length changed on the line",
         [&] {
             Bytes bad = longFrame;
             // Index 2 holds the low length bits: 700 is 0x2BC and becomes 0x2FC, or 764. The
             // header CRC catches this before the receiver waits for 64 bytes too many.
             bad[2] ^= 0x40;
             return bad;
         }(),
         false,
         {FrameError::HeaderCrc}},
        {"junk before a frame", {0x12, 0x34, 0x56, 0x78, 0x9A}, false, {FrameError::HeaderCrc}},
        {"junk between filler", {0xFF, 0x12, 0xFF, 0x34, 0xFF}, false, {FrameError::HeaderCrc}},
        {"over-long: runs past its announced length",
         {0x01, 0x01, 0xA0, 0x02, 0x03, 0xAE},
         false,
         {FrameError::PayloadCrc, FrameError::HeaderCrc}},
        {"payload byte changed in a long frame",
         [&] {
             Bytes bad = longFrame;
             // Index 400 lies in the payload, behind the four header bytes, so the length still
             // holds and the whole frame is skipped without a hunt.
             bad[400] ^= 0x01;
             return bad;
         }(),
         false,
         {FrameError::PayloadCrc}},
        {"truncated in the header", {0x01, 0x01}, true, {FrameError::Truncated}},
        {"truncated in the payload", truncatedLong, true, {FrameError::Truncated}},
        {"truncated before the payload CRC", {0x01, 0x01, 0xA0, 0x02}, true, {FrameError::Truncated}},
        {"quiet line after filler only", {0xFF, 0xFF}, true, {}},
    };
    const ReceiveResult good = Received(FrameClass::Data, 1, {0x02});
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameReceiver receiver;
        std::vector<ReceiveResult> results = PushAndDrain(receiver, c.bytes);
        if (c.lineGoesQuiet) {
            // Asked before lineTimedOut(), which empties the buffer. A Truncated rejection is due
            // exactly when a frame had started; filler alone gives none.
            EXPECT_EQ(receiver.frameStarted(), !c.rejections.empty());
            if (ReceiveResult quiet = receiver.lineTimedOut(); quiet.kind != ReceiveResult::Kind::NeedMore)
                results.push_back(quiet);
        }
        // Uses the same receiver, so bytes or hunting state left over from the damaged frame would
        // show up here.
        const std::vector<ReceiveResult> rest = PushAndDrain(receiver, kStatusRequest);
        results.insert(results.end(), rest.begin(), rest.end());

        std::vector<ReceiveResult> expected;
        for (FrameError error : c.rejections)
            expected.push_back(ReceiveResult::Rejected(error));
        expected.push_back(good);
        EXPECT_EQ(results, expected);
    }
}

// However junk and frames mix, nothing but the sent frames is delivered, in order.
TEST(FrameReceiver, HuntsThroughJunkRunsWithoutInventingFrames)
{
    Bytes stream;
    std::vector<ReceiveResult> sent;
    // Run n has n + 1 junk bytes from 0x13 up to at most 0x8A, so none of them is filler. The
    // payloads grow from 0 to 280 bytes and cross into the long form at n = 6, where 240 exceeds
    // kMaxShortPayload.
    for (std::uint8_t n = 0; n < 8; ++n) {
        for (std::uint8_t junk = 0; junk <= n; ++junk)
            stream.push_back(static_cast<std::uint8_t>(0x11 * junk + 0x13));
        const Bytes payload = CountingPayload(n * 40u);
        const Bytes frame = BuildFrame(n, payload);
        stream.insert(stream.end(), frame.begin(), frame.end());
        sent.push_back(Received(FrameClass::Data, n, payload));
    }
    CFrameReceiver receiver;
    std::vector<ReceiveResult> frames;
    std::size_t rejections = 0;
    for (ReceiveResult& result : PushAndDrain(receiver, stream)) {
        if (result.kind == ReceiveResult::Kind::Rejected)
            ++rejections;
        else
            frames.push_back(std::move(result));
    }
    EXPECT_EQ(frames, sent);
    // The sound header after a run ends the hunt, so the next run is reported anew.
    EXPECT_EQ(rejections, 8u) << "one rejection per junk run";
}

// The receiver holds at most kCapacity bytes; the caller keeps the rest and loses nothing.
TEST(FrameReceiver, CapsWhatItBuffersWithoutLosingBytes)
{
    // Eight frames of 4100 bytes make 32800, four times kCapacity, so the loop has to push in
    // several rounds.
    Bytes stream;
    std::vector<ReceiveResult> sent;
    for (std::uint8_t n = 0; n < 8; ++n) {
        const Bytes payload(4095, static_cast<std::uint8_t>(n + 1));
        const Bytes frame = BuildFrame(n, payload);
        stream.insert(stream.end(), frame.begin(), frame.end());
        sent.push_back(Received(FrameClass::Data, n, payload));
    }
    CFrameReceiver receiver;
    std::vector<ReceiveResult> results;
    std::span<const std::uint8_t> rest(stream);
    while (!rest.empty()) {
        const std::size_t taken = receiver.push(rest);
        // Without progress the loop would not end. Once drained, at most 4099 bytes of an
        // unfinished frame remain, which leaves at least 4101 of the 8200 free.
        ASSERT_GT(taken, 0u);
        ASSERT_LE(taken, CFrameReceiver::kCapacity);
        // The guarantee a caller relies on to size its reads.
        ASSERT_TRUE(taken == rest.size() || taken >= kMaxFrameLength);
        rest = rest.subspan(taken);
        for (ReceiveResult result = receiver.next(); result.kind != ReceiveResult::Kind::NeedMore;
             result = receiver.next())
            results.push_back(std::move(result));
    }
    EXPECT_EQ(results, sent);
}

TEST(FrameReceiver, FrameStartedFollowsTheFirstNonFillerByte)
{
    CFrameReceiver receiver;
    EXPECT_FALSE(receiver.frameStarted());
    EXPECT_TRUE(PushAndDrain(receiver, Bytes{0xFF, 0xFF}).empty());
    EXPECT_FALSE(receiver.frameStarted());
    // One byte is too short for a header, so next() answers NeedMore, yet the frame counts as
    // started.
    EXPECT_TRUE(PushAndDrain(receiver, Bytes{0x83}).empty());
    EXPECT_TRUE(receiver.frameStarted());
    // The rest completes the acknowledgement, and the filler behind it must not count as a new
    // frame.
    EXPECT_EQ(PushAndDrain(receiver, Bytes{0x00, 0x08, 0x08, 0xFF}).size(), 1u);
    EXPECT_FALSE(receiver.frameStarted());
}

TEST(FrameReceiver, EveryErrorHasItsOwnText)
{
    // Duplicate texts would collapse in the set, and the fallback text would reveal an error
    // without a table entry.
    std::set<std::string> texts;
    for (FrameError error : {FrameError::HeaderCrc, FrameError::PayloadCrc, FrameError::Truncated})
        texts.insert(FrameErrorText(error));
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts.count("unknown frame error"), 0u);
}

}  // namespace

}  // namespace corvane::corvhw
