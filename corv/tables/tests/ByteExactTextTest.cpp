// The 8-bit texts of the tables as clients write and read them: every byte, one character
// each, comes back from automation and from the file as it went, and a title cut to its length
// keeps whole characters.
#include "corv/tables/Alarms.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/Script.h"
#include "corv/tables/Sequences.h"
#include "corv/tables/TimeEvents.h"
#include "corv/tables/Users.h"
#include "corv/tables/tests/TableFile.h"

#include "shared/AlarmDispids.h"
#include "shared/RowDispids.h"
#include "shared/ScriptDispids.h"
#include "shared/UserDispids.h"

#include "platform/ole/WesternText.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace model_test;
using namespace tables_test;

namespace {

// Model 2: camera and alarm titles of 16 characters, monitor and keyboard titles of 12, users'
// names of 15 and passwords of 6, time event messages of 24, sequence titles of 8, alarm
// actions of 22 together, scripts of 8191; icon types of any length.
constexpr SHORT kModel = 2;
// Enough to hold every high byte in titles of 16.
constexpr LONG kCameras = 8;
// Long enough for every high byte in one piece.
constexpr size_t kUnlimited = 128;

// Built from pointer and length, so zero bytes inside the text are kept.
std::string BytesOf(const CString& text)
{
    return {text.GetString(), static_cast<size_t>(text.GetLength())};
}

// One character for each byte, so positions and lengths agree between both forms, although the
// character's code may differ from the byte's value.
std::u16string Characters(const std::string& bytes)
{
    return WideFromWestern(bytes);
}

// The property's value as a client reads it.
std::u16string GetText(CCmdTarget& object, DISPID dispid)
{
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(
        object.GetIDispatch(FALSE)->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    // The text is copied with its full length, zero characters included, before VariantClear frees
    // it.
    const std::u16string text(result.bstrVal, SysStringLen(result.bstrVal));
    VariantClear(&result);
    return text;
}

// A client's put of text.
void PutText(CCmdTarget& object, DISPID dispid, const std::u16string& text)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // OLE expects the new value of a property put as a named argument with this identifier; as a
    // plain argument it could be refused.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    EXPECT_EQ(object.GetIDispatch(FALSE)->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                                                 nullptr),
              S_OK);
    // Invoke does not take over the argument, so the string is freed here after the call.
    VariantClear(&value);
}

// Its tables are public: the table of text fields below reaches them.
class ByteExactTextTest : public testing::Test {
public:
    ByteExactTextTest()
    {
        // Eight cameras of 16 characters hold exactly the 128 bytes from 0x80 to 0xFF.
        cameras->SetSize(kCameras);
        document.cameras = cameras.get();
        document.monitors = monitors.get();
        document.keyboards = keyboards.get();
        document.users = users.get();
        document.timeEvents = timeEvents.get();
        document.sequences = sequences.get();
        document.alarms = alarms.get();
        document.script = script.get();
    }

    // The order of the members matters: the tables are built with the document's address, so it
    // comes first, and as members are destroyed in reverse it also outlives them. The capacity
    // likewise precedes the tables.
    CTestDocument document;
    CHeld<CCapacity> capacity{CapacityOfModel(document, kModel)};
    CHeld<CCameras> cameras{new CCameras(&document)};
    CHeld<CUsers> users{new CUsers(&document, 4)};
    CHeld<CKeyboards> keyboards{new CKeyboards(&document, 4)};
    CHeld<CMonitors> monitors{new CMonitors(&document, 4)};
    CHeld<CTimeEvents> timeEvents{new CTimeEvents(&document, 4)};
    CHeld<CSequences> sequences{new CSequences(&document, 4)};
    CHeld<CAlarms> alarms{new CAlarms(&document, 4)};
    CHeld<CScript> script{new CScript(&document)};
};

struct TextField {
    const char* name;
    DISPID dispid;
    // How many characters the field keeps.
    size_t length;
    // The fixture is handed in at the time of the call, because the list of fields is built before
    // any fixture exists.
    std::function<CCmdTarget&(ByteExactTextTest&)> object;
    // The field's 8-bit text as the table keeps and stores it (none: not to be read apart).
    std::function<CString(ByteExactTextTest&)> stored;
};

// GoogleTest finds this by the argument's type and uses it to print a parameter by name; otherwise
// it would show the raw bytes of the structure.
void PrintTo(const TextField& field, std::ostream* os)
{
    *os << field.name;
}

// The buffer's size is passed along, as a script may contain zero bytes that would otherwise end
// the string early.
CString ScriptBytes(CScript& script)
{
    return CString(reinterpret_cast<const char*>(script.GetBuffer().data()),
                   static_cast<int>(script.GetBuffer().size()));
}

// The two alarm actions share their 22 characters, so they are tried on different alarms, 1 and 2.
// Each can then fill the whole length without the other taking part of it.
const TextField kTextFields[] = {
    {"CameraTitle", RowDispid::Text, 16, [](ByteExactTextTest& t) -> CCmdTarget& { return *t.cameras->GetAt(1); },
     [](ByteExactTextTest& t) { return t.cameras->GetAt(1)->GetText(); }},
    {"CameraIconType", RowDispid::IconTypeDescription, kUnlimited,
     [](ByteExactTextTest& t) -> CCmdTarget& { return *t.cameras->GetAt(1); }, nullptr},
    {"MonitorTitle", RowDispid::Text, 12, [](ByteExactTextTest& t) -> CCmdTarget& { return *t.monitors->GetAt(1); },
     [](ByteExactTextTest& t) { return t.monitors->GetAt(1)->GetText(); }},
    {"MonitorIconType", RowDispid::IconTypeDescription, kUnlimited,
     [](ByteExactTextTest& t) -> CCmdTarget& { return *t.monitors->GetAt(1); }, nullptr},
    {"KeyboardTitle", RowDispid::Text, 12, [](ByteExactTextTest& t) -> CCmdTarget& { return *t.keyboards->GetAt(1); },
     [](ByteExactTextTest& t) { return t.keyboards->GetAt(1)->GetText(); }},
    {"UserName", RowDispid::Text, 15, [](ByteExactTextTest& t) -> CCmdTarget& { return *t.users->GetAt(2); },
     [](ByteExactTextTest& t) { return t.users->GetAt(2)->GetText(); }},
    {"UserPassword", UserDispid::Password, 6, [](ByteExactTextTest& t) -> CCmdTarget& { return *t.users->GetAt(2); },
     [](ByteExactTextTest& t) { return t.users->GetAt(2)->GetPasswordText(); }},
    {"TimeEventMessage", RowDispid::Text, 24,
     [](ByteExactTextTest& t) -> CCmdTarget& { return *t.timeEvents->GetAt(1); },
     [](ByteExactTextTest& t) { return t.timeEvents->GetAt(1)->GetText(); }},
    {"SequenceTitle", RowDispid::Text, 8, [](ByteExactTextTest& t) -> CCmdTarget& { return *t.sequences->GetAt(1); },
     [](ByteExactTextTest& t) { return t.sequences->GetAt(1)->GetText(); }},
    {"AlarmTitle", RowDispid::Text, 16, [](ByteExactTextTest& t) -> CCmdTarget& { return *t.alarms->GetAt(1); },
     [](ByteExactTextTest& t) { return t.alarms->GetAt(1)->GetText(); }},
    {"AlarmActivationAction", AlarmDispid::ActivationAction, 22,
     [](ByteExactTextTest& t) -> CCmdTarget& { return *t.alarms->GetAt(1); }, nullptr},
    {"AlarmDeactivationAction", AlarmDispid::DeactivationAction, 22,
     [](ByteExactTextTest& t) -> CCmdTarget& { return *t.alarms->GetAt(2); }, nullptr},
    {"AlarmIconType", RowDispid::IconTypeDescription, kUnlimited,
     [](ByteExactTextTest& t) -> CCmdTarget& { return *t.alarms->GetAt(1); }, nullptr},
    {"ScriptData", ScriptDispid::ScriptData, 8191, [](ByteExactTextTest& t) -> CCmdTarget& { return *t.script; },
     [](ByteExactTextTest& t) { return ScriptBytes(*t.script); }},
};

// The bytes from first to last, in pieces of at most length.
std::vector<std::string> Pieces(unsigned first, unsigned last, size_t length)
{
    // Starting with one empty piece makes back() valid from the first byte on.
    std::vector<std::string> pieces(1);
    // The counter is wider than a byte so that it can pass 0xFF and end the loop; a single byte
    // would wrap to 0 and go on forever.
    for (unsigned byte = first; byte <= last; ++byte) {
        // A new piece is opened only when another byte is waiting, so no empty piece is left at
        // the end. For 0x80 to 0xFF, a length of 16 gives 8 full pieces, and a length of 15 gives
        // 8 full ones and a ninth of 8 bytes.
        if (pieces.back().size() == length)
            pieces.emplace_back();
        pieces.back() += static_cast<char>(byte);
    }
    return pieces;
}

class TextFieldTest : public ByteExactTextTest, public testing::WithParamInterface<TextField> {};

// Every field goes through the same round: put a piece as a client, read it back as a client, then
// look at the 8-bit text in the table. Checking both ends matters, since two conversions that are
// wrong in opposite ways would cancel out in the client's view alone.
TEST_P(TextFieldTest, KeepsEveryHighByteAsItsOwnCharacter)
{
    const TextField& field = GetParam();
    for (const std::string& bytes : Pieces(0x80, 0xFF, field.length)) {
        // Names a failing piece by its first byte.
        SCOPED_TRACE(static_cast<unsigned char>(bytes.front()));
        PutText(field.object(*this), field.dispid, Characters(bytes));
        // Only the front is compared, since a field may give back more characters than were put,
        // as with a last piece shorter than the field.
        EXPECT_EQ(GetText(field.object(*this), field.dispid).substr(0, bytes.size()), Characters(bytes));
        // A field listed with nullptr has an empty function, which tests as false; calling it
        // would throw.
        if (field.stored) {
            EXPECT_EQ(BytesOf(field.stored(*this).Left(static_cast<int>(bytes.size()))), bytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, TextFieldTest, testing::ValuesIn(kTextFields),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ByteExactTextTest, TheScriptKeepsEveryByteZeroBytesIncluded)
{
    // A piece length of 256 keeps all the bytes in a single piece. It begins with the zero byte,
    // so code that stopped at a terminator would keep nothing at all.
    const std::string bytes = Pieces(0x00, 0xFF, 256).front();
    PutText(*script, ScriptDispid::ScriptData, Characters(bytes));
    EXPECT_EQ(GetText(*script, ScriptDispid::ScriptData).substr(0, bytes.size()), Characters(bytes));
    EXPECT_EQ(BytesOf(ScriptBytes(*script).Left(static_cast<int>(bytes.size()))), bytes);
}

TEST_F(ByteExactTextTest, ATitleCutToItsLengthEndsOnAWholeCharacter)
{
    CCamera& camera = *cameras->GetAt(1);
    // "Lobby entrance " takes 15 characters, so the accented letter is the 16th and last to fit,
    // and the euro sign is the 17th and is cut.
    PutText(camera, RowDispid::Text, u"Lobby entrance \u00E9\u20AC");
    EXPECT_EQ(GetText(camera, RowDispid::Text), u"Lobby entrance \u00E9");
    // The letter is kept as the single byte 0xE9. In an encoding of two bytes for it, a cut at 16
    // bytes would have split it.
    EXPECT_EQ(BytesOf(camera.GetText()), "Lobby entrance \xE9");
}

TEST_F(ByteExactTextTest, TitlesComeBackFromTheFileByteForByte)
{
    // Each piece fills its title completely, so the comparisons after loading need no allowance
    // for trailing characters. Pieces count from 0 and cameras from 1, hence i + 1 throughout.
    const std::vector<std::string> titles = Pieces(0x80, 0xFF, 16);
    for (size_t i = 0; i < titles.size(); ++i)
        PutText(*cameras->GetAt(static_cast<LONG>(i + 1)), RowDispid::Text, Characters(titles[i]));
    CTableFile file(document);
    ASSERT_EQ(file.Serialize(*cameras, TRUE), -1);
    // The titles are emptied between saving and loading, so what is found afterwards can only have
    // come from the file.
    for (size_t i = 0; i < titles.size(); ++i)
        cameras->GetAt(static_cast<LONG>(i + 1))->SetTitle("");

    ASSERT_EQ(file.Serialize(*cameras, FALSE), -1);
    for (size_t i = 0; i < titles.size(); ++i) {
        // The stored bytes and the client's view are both checked, with the index of the title in
        // the message.
        EXPECT_EQ(BytesOf(cameras->GetAt(static_cast<LONG>(i + 1))->GetText()), titles[i]) << i;
        EXPECT_EQ(GetText(*cameras->GetAt(static_cast<LONG>(i + 1)), RowDispid::Text), Characters(titles[i])) << i;
    }
}

}  // namespace

}  // namespace corvane::corv
