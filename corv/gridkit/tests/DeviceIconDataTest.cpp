// The device-icon bytes the map program reads: written exactly, read back, and refused when
// short or out of order.
#include "corv/gridkit/DeviceIconData.h"

#include "DeviceIconTestData.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::corv {

namespace {

using test::Bytes;
using test::Long;
using test::Text;
using test::Word;

// A record's common part: two empty strings around a 0, the number and the icon index.
void Record(Bytes& bytes, DWORD number, WORD index)
{
    Text(bytes, "");
    Long(bytes, 0);
    Text(bytes, "");
    Long(bytes, number);
    Word(bytes, index);
}

// At 38 characters the class id fits the one-byte length prefix that Text writes.
const char kClsid[] = "{12345678-1234-1234-1234-123456789ABC}";

// Two devices share one image here, so the encoded form has to show both a record that carries the
// image and one that refers back to it.
CDeviceIconData WithImage()
{
    CDeviceIconData data;
    data.documentPath = "/sites/north.cvn";
    data.controlClsid = kClsid;
    data.deviceNumbers = {3, 17};
    data.iconIndex = 5;
    data.image = DeviceIconBitmap{0, 2, 2, 4, 1, 8, {1, 2, 3, 4, 5, 6, 7, 8}};
    return data;
}

// Built by hand rather than by the encoder, so that a mistake made alike in encoding and decoding
// still shows up as a difference.
Bytes WithImageBytes()
{
    Bytes bytes;
    Text(bytes, "/sites/north.cvn");
    Text(bytes, kClsid);
    Long(bytes, 2);
    Record(bytes, 3, 5);
    // 0xFFFF, where a bitmap number would otherwise stand, says that an image follows in this
    // record.
    Word(bytes, 0xFFFF);
    // The length covers header and bits: four longs, two words and a closing long make 16 + 4 + 4
    // = 24, and the 8 bytes of bits bring it to 32.
    Long(bytes, 24 + 8);
    for (const DWORD field : {0U, 2U, 2U, 4U})
        Long(bytes, field);
    Word(bytes, 1);
    Word(bytes, 8);
    Long(bytes, 0);
    for (BYTE bit = 1; bit <= 8; ++bit)
        bytes.push_back(bit);
    Record(bytes, 17, 5);
    // The second record has 0xFFFE and a zero long in place of the image, so the bits are written
    // once however many devices there are.
    Word(bytes, 0xFFFE);
    Long(bytes, 0);
    return bytes;
}

}  // namespace

TEST(DeviceIconData, AnImageGoesWithTheFirstRecordBehindA24ByteHeader)
{
    EXPECT_EQ(EncodeDeviceIconData(WithImage()), WithImageBytes());
    EXPECT_EQ(DecodeDeviceIconData(WithImageBytes()), WithImage());
}

TEST(DeviceIconData, WithoutAnImageEveryRecordCarriesTheBitmapNumber)
{
    CDeviceIconData data;
    data.documentPath = "a.cvn";
    data.controlClsid = kClsid;
    data.deviceNumbers = {1, 2};
    data.iconIndex = 7;
    data.bitmapNumber = 140;
    Bytes bytes;
    Text(bytes, "a.cvn");
    Text(bytes, kClsid);
    Long(bytes, 2);
    Record(bytes, 1, 7);
    Word(bytes, 140);
    Record(bytes, 2, 7);
    Word(bytes, 140);
    EXPECT_EQ(EncodeDeviceIconData(data), bytes);
    EXPECT_EQ(DecodeDeviceIconData(bytes), data);

    // A number that reads as a marker is written as 0.
    data.bitmapNumber = 0xFFFE;
    const Bytes marker = EncodeDeviceIconData(data);
    EXPECT_EQ(DecodeDeviceIconData(marker)->bitmapNumber, 0);
}

TEST(DeviceIconData, ShortOrMisorderedBytesAreRefused)
{
    const Bytes good = WithImageBytes();
    // Tries each proper prefix, from no bytes to one byte short. The full length is left out
    // because it decodes.
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(DecodeDeviceIconData(std::span(good.data(), length)).has_value());
    }
    Bytes hugeCount;
    Text(hugeCount, "a");
    Text(hugeCount, "b");
    // The count promises 2147483647 records and none follow, so it has to be checked against the
    // bytes that are left.
    Long(hugeCount, 0x7FFFFFFF);
    EXPECT_FALSE(DecodeDeviceIconData(hugeCount).has_value());

    Bytes smallImage;
    Text(smallImage, "a");
    Text(smallImage, "b");
    Long(smallImage, 1);
    Record(smallImage, 1, 0);
    Word(smallImage, 0xFFFF);
    // The image length of 4 is below the 24-byte header. The four bytes are present, so the
    // refusal has to come from the length itself and not from running out of input.
    Long(smallImage, 4);
    Long(smallImage, 0);
    EXPECT_FALSE(DecodeDeviceIconData(smallImage).has_value());
}

TEST(DeviceIconData, TheRecordsFollowTheSelectedDataRowsOnceEachInOrder)
{
    // Row 4 is selected in three columns and comes first in the list, yet it is answered once and
    // after row 2. Row 0 lies before the first data row, 1, and drops out.
    const std::list<CGridSelectedCell> cells{
        {1, 4, {}, false}, {2, 4, {}, false}, {1, 0, {}, false}, {1, 2, {}, false}, {3, 4, {}, false}};
    EXPECT_EQ(SelectedDataRows(cells, 1), (std::vector<int>{2, 4}));
}

}  // namespace corvane::corv
