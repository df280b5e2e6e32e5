// Which entry of the resource library's device table gives the icon of a grid's devices.
#include "corv/gridkit/DeviceIconLookup.h"

#include "DeviceIconTestData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace corvane::corv {

namespace {

// The control that the cases look up; an entry counts only when its string at offset 4 equals
// this.
constexpr char kControl[] = "{33811781-310D-11CE-8F82-080009723BFC}";

test::FakeResourceLibrary Library(std::map<UINT, std::string> strings)
{
    test::FakeResourceLibrary library;
    library.m_strings = std::move(strings);
    // The one bitmap the library has. In mode 2 an entry naming ALARMICON finds it, while one
    // naming NONE is passed over.
    library.m_bitmaps["ALARMICON"] = DeviceIconBitmap{0, 2, 1, 4, 1, 24, {1, 2, 3, 4}};
    return library;
}

// Mode, count, first id and ids per entry, then two entries at 20 and 30.
std::map<UINT, std::string> Table(const char* mode, std::map<UINT, std::string> entries)
{
    // Id 5 holds the entry count, 6 the first id, 7 the ids per entry and 8 the mode. Entry n
    // therefore starts at 20 + 10 * n, which gives 20 and 30.
    std::map<UINT, std::string> strings{{5, "2"}, {6, "20"}, {7, "10"}, {8, mode}};
    // merge keeps keys that are already there, so an entry string with an id from 5 to 8 would be
    // dropped silently.
    strings.merge(entries);
    return strings;
}

}  // namespace

TEST(DeviceIconLookup, TheFirstUsableEntryOfTheControlGivesTheIcon)
{
    // Within an entry, offset 0 holds the word "device", 4 the control, 5 the icon index and 6 the
    // bitmap number, or in mode 2 the bitmap's name.
    const std::map<UINT, std::string> device = {{20, "device"}, {24, kControl}, {25, "9"}, {26, "3"}};
    const std::map<UINT, std::string> second = {{30, "device"}, {34, kControl}, {35, "6"}, {36, "11"}};
    const struct {
        const char* what;
        std::map<UINT, std::string> strings;
        WORD index;
        WORD bitmapNumber;
        bool image;
    } cases[] = {
        {"bitmap numbers", Table("1", device), 9, 3, false},
        {"the first entry is of another control", Table("1", {{20, "device"}, {24, "{other}"}, {25, "9"}}), 0, 0,
         false},
        {"the first entry is a gap", Table("1", {{20, "devices"}, {24, kControl}, {25, "9"}, {26, "3"}}), 0, 0, false},
        {"an index that is not wholly a number",
         [&] {
             auto strings = Table("1", {{20, "device"}, {24, kControl}, {25, "9a"}, {26, "3"}});
             // merge moves nodes out of its source and second is const, so it is given a temporary
             // copy. The entry at 20 fails on "9a", and the one at 30 gives 6 and 11.
             strings.merge(std::map<UINT, std::string>(second));
             return strings;
         }(),
         6, 11, false},
        {"a signed index", Table("1", {{20, "device"}, {24, kControl}, {25, "+9"}, {26, "3"}}), 9, 3, false},
        {"an index of two signs", Table("1", {{20, "device"}, {24, kControl}, {25, "+-9"}, {26, "3"}}), 0, 0, false},
        {"a bitmap number out of range", Table("1", {{20, "device"}, {24, kControl}, {25, "9"}, {26, "70000"}}), 0, 0,
         false},
        {"bitmap images", Table("2", {{20, "device"}, {24, kControl}, {25, "4"}, {26, "ALARMICON"}}), 4, 0, true},
        {"a bitmap the library lacks", Table("2", {{20, "device"}, {24, kControl}, {25, "4"}, {26, "NONE"}}), 0, 0,
         false},
        {"another mode", Table("3", device), 0, 0, false},
        {"no entry count",
         [&] {
             auto strings = Table("1", device);
             // Without the count no entry is looked at, although the one at 20 is complete.
             strings.erase(5);
             return strings;
         }(),
         0, 0, false},
    };
    // A lookup that finds nothing shows as index 0, number 0 and no image. "70000" ends that way
    // because it exceeds the 65535 a WORD can hold.
    for (const auto& c : cases) {
        test::FakeResourceLibrary library = Library(c.strings);
        const DeviceIconEntry entry = FindDeviceIconEntry(library, kControl);
        EXPECT_EQ(entry.iconIndex, c.index) << c.what;
        EXPECT_EQ(entry.bitmapNumber, c.bitmapNumber) << c.what;
        EXPECT_EQ(entry.image.has_value(), c.image) << c.what;
        // EXPECT_EQ does not stop the test, so the image is checked again before it is
        // dereferenced.
        if (c.image && entry.image) {
            EXPECT_EQ(entry.image->bits, (std::vector<BYTE>{1, 2, 3, 4})) << c.what;
        }
    }
}

}  // namespace corvane::corv
