// The command script: its buffer as clients read and write it, its stream and memory image
// (whatever length they stored, the buffer keeps the table's), copies, and the changes of its
// length with the capacity and the switcher.
#include "corv/tables/Script.h"
#include "corv/tables/MiscellaneousSetup.h"
#include "corv/tables/tests/SetupTablesFile.h"

#include "shared/ScriptDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::corv {

using namespace setup_test;

namespace {

// Model 2 allows scripts of 8191 bytes.
constexpr SHORT kModel = 2;
constexpr size_t kLength = 8191;

// Holds one script on a document of model 2 with its own file. Tests reach the script both
// directly and through the driver, which goes by the dispatch interface as a client does.
class ScriptTest : public testing::Test {
protected:
    ScriptTest() : file(kModel), script(new CScript(&file.document))
    {
        // Neither FALSE takes a reference: the driver only borrows the interface, and the script
        // lives by the reference it was created with.
        driver.AttachDispatch(script->GetIDispatch(FALSE), FALSE);
    }
    ~ScriptTest() override
    {
        // The driver lets go of its borrowed pointer before the release that frees the script.
        driver.ReleaseDispatch();
        script->InternalRelease();
    }

    // The length comes from the string itself, since the data holds zero bytes and would end at
    // the first of them if read as a C string.
    std::string ScriptData()
    {
        CString text;
        driver.GetProperty(ScriptDispid::ScriptData, VT_BSTR, &text);
        return std::string(static_cast<LPCTSTR>(text), static_cast<size_t>(text.GetLength()));
    }
    void PutScriptData(const std::string& text) { driver.SetProperty(ScriptDispid::ScriptData, VT_BSTR, text.c_str()); }
    Bytes Buffer(CScript& of) { return Bytes(of.GetBuffer().begin(), of.GetBuffer().end()); }
    Bytes Buffer() { return Buffer(*script); }

    // The table's length with text at its start.
    static Bytes Holding(const std::string& text, size_t length = kLength)
    {
        // The resize pads with zeros or cuts, so the same helper serves the tests that change the
        // script's length.
        Bytes bytes(text.begin(), text.end());
        bytes.resize(length, 0);
        return bytes;
    }
    // A script record: the length, then the bytes.
    static Bytes Record(const Bytes& bytes)
    {
        Bytes record;
        Put(record, static_cast<LONGLONG>(bytes.size()), 4);
        return Joined(record, bytes);
    }

    DocumentWithFile file;
    CScript* script;
    COleDispatchDriver driver;
};

TEST_F(ScriptTest, ANewScriptIsItsLengthOfZeroBytes)
{
    EXPECT_EQ(ScriptData(), std::string(kLength, '\0'));
    EXPECT_EQ(Buffer(), Bytes(kLength, 0));
}

TEST_F(ScriptTest, ScriptDataPutsFillTheBufferAndMarkTheDocumentModified)
{
    // The 11 characters are followed by 8180 zero bytes: a put replaces the whole buffer and never
    // shortens it.
    PutScriptData("MON 1 CAM 2");
    EXPECT_EQ(Buffer(), Holding("MON 1 CAM 2"));
    EXPECT_EQ(ScriptData(), std::string("MON 1 CAM 2") + std::string(kLength - 11, '\0'));
    EXPECT_TRUE(script->IsModified());
    EXPECT_TRUE(file.document.modified);

    // Five characters more than the buffer holds; the surplus is dropped without an error.
    const std::string longer(kLength + 5, 'x');
    PutScriptData(longer);
    EXPECT_EQ(Buffer(), Bytes(kLength, 'x'));

    // The same text again changes nothing.
    script->SetModified(FALSE);
    file.document.modified = FALSE;
    // The text is still five characters too long, yet it counts as unchanged, because the part
    // that fits equals what the buffer already holds.
    PutScriptData(longer);
    EXPECT_FALSE(script->IsModified());
    EXPECT_FALSE(file.document.modified);
}

TEST_F(ScriptTest, IsStoredInItsOwnStreamAndReadBack)
{
    PutScriptData("SEQ 4 RUN");
    ASSERT_EQ(file.Serialize(*script, TRUE), 0);
    EXPECT_FALSE(script->IsModified());
    EXPECT_EQ(file.Stream("QSL Script"), Joined(ClassRecord("CScript", 12), Record(Holding("SEQ 4 RUN"))));

    // A second script on the same document reads the stream back, so the bytes compared must have
    // come from the file and not from the first script.
    CScript loaded(&file.document);
    ASSERT_EQ(file.Serialize(loaded, FALSE), 0);
    EXPECT_EQ(Buffer(loaded), Holding("SEQ 4 RUN"));
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_EQ(file.document.modifiedUpdates, 2);
}

struct StoredCase {
    const char* name;
    WORD schema;
    size_t storedLength;
    BOOL modified;
};

// A stored 6 bytes leave the remaining 8185 zero, and of a stored 8231 the first 8191 are kept.
// Neither marks the script; only the older schema does, even though its length is exactly the
// table's.
const StoredCase kStored[] = {
    {"ShorterScript", 12, 6, FALSE},
    {"LongerScript", 12, kLength + 40, FALSE},
    {"OlderFile", 11, kLength, TRUE},
};

class StoredScriptLengths : public ScriptTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredScriptLengths, FillTheTablesLengthWhateverLengthTheyHold)
{
    const StoredCase& c = GetParam();
    Bytes stored(c.storedLength, 'q');
    file.WriteStream("QSL Script", Joined(ClassRecord("CScript", c.schema), Record(stored)));
    ASSERT_EQ(file.Serialize(*script, FALSE), 0);
    EXPECT_EQ(Buffer(), Holding(std::string(std::min(c.storedLength, kLength), 'q')));
    EXPECT_EQ(ScriptData().size(), kLength);
    EXPECT_EQ(script->IsModified(), c.modified);
}

INSTANTIATE_TEST_SUITE_P(Files, StoredScriptLengths, testing::ValuesIn(kStored),
                         [](const auto& info) { return info.param.name; });

TEST_F(ScriptTest, ADamagedStreamRaisesTheArchivesErrorAndChangesNothing)
{
    PutScriptData("KEEP");
    struct Damage {
        Bytes record;
        LONG failure;
    };
    // A length of -1 with nothing after it must be refused as a bad index, before any bytes are
    // read by it.
    Bytes negative;
    Put(negative, -1, 4);
    Bytes truncated = Record(Bytes(20, 'z'));
    // The record still announces 20 bytes but now holds 19, so the read runs into the end of the
    // stream.
    truncated.resize(truncated.size() - 1);
    for (const Damage& d :
         {Damage{negative, CArchiveException::badIndex}, Damage{truncated, CArchiveException::endOfFile}}) {
        file.WriteStream("QSL Script", Joined(ClassRecord("CScript", 12), d.record));
        EXPECT_EQ(file.Serialize(*script, FALSE), d.failure);
        // The text from before the load is intact, so a failed read must not leave a partly filled
        // buffer.
        EXPECT_EQ(Buffer(), Holding("KEEP"));
    }
}

TEST_F(ScriptTest, RawDataIsTheRecordAndAShorterImageLeavesZeroBytes)
{
    PutScriptData("ALARM 3");
    VARIANT raw = script->GetRawData();
    ASSERT_EQ(raw.vt, VT_BSTR);
    // The byte length is used because the string carries binary data. Four bytes of length and
    // 8191 of script make 8195, so the image has 8196.
    const Bytes image(reinterpret_cast<const BYTE*>(raw.bstrVal),
                      reinterpret_cast<const BYTE*>(raw.bstrVal) + SysStringByteLen(raw.bstrVal));
    // The record, padded to an even length.
    EXPECT_EQ(image, Joined(Record(Holding("ALARM 3")), Bytes{0}));
    VariantClear(&raw);

    const Bytes shorter = Record(Bytes{'M', 'O'});
    VARIANT small;
    VariantInit(&small);
    small.vt = VT_BSTR;
    small.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(shorter.data()),
                                          static_cast<UINT>(shorter.size()));
    // The two bytes replace "ALARM 3" entirely; nothing of the longer text may remain behind them.
    script->SetRawData(small);
    EXPECT_EQ(Buffer(), Holding("MO"));
    VariantClear(&small);
}

TEST_F(ScriptTest, CopyObjectTakesAsManyBytesAsTheBufferHolds)
{
    CScript* source = new CScript(&file.document);
    source->SetScriptData("FROM SOURCE");
    script->SetModified(FALSE);
    script->CopyObject(source->GetIDispatch(FALSE));
    EXPECT_EQ(Buffer(), Holding("FROM SOURCE"));
    // Unlike a put, a copy leaves the modified flag as it was, although the bytes have changed.
    EXPECT_FALSE(script->IsModified());
    source->InternalRelease();

    // A script without a document has no bytes: the copy is all zero bytes.
    LPDISPATCH empty = script->NewObject();
    script->CopyObject(empty);
    EXPECT_EQ(Buffer(), Bytes(kLength, 0));
    // NewObject hands over a reference, which the test has to release.
    empty->Release();
}

TEST_F(ScriptTest, CopyObjectOfAnythingButAScriptChangesNothing)
{
    PutScriptData("KEEP");
    CMiscellaneousSetup* setup = new CMiscellaneousSetup(&file.document);
    // The setup table is a valid dispatch object of the wrong class; it and null must raise the
    // same error.
    for (LPDISPATCH source : {setup->GetIDispatch(FALSE), static_cast<LPDISPATCH>(nullptr)}) {
        EXPECT_EQ(FailureOf([&] { script->CopyObject(source); }), E_INVALIDARG);
        EXPECT_EQ(Buffer(), Holding("KEEP"));
    }
    setup->InternalRelease();
}

TEST_F(ScriptTest, ResizingKeepsTheLeadingBytesAndResettingClearsThem)
{
    PutScriptData("0123456789");
    // Cutting from 8191 to 4 bytes loses "456789" for good: growing to 6 adds two zero bytes after
    // "0123". The reset then returns to the table's full length, not to the 6 bytes last set.
    script->ResizeScript(static_cast<LONG>(kLength), 4);
    EXPECT_EQ(Buffer(), Bytes({'0', '1', '2', '3'}));
    script->ResizeScript(4, 6);
    EXPECT_EQ(Buffer(), Holding("0123", 6));
    script->ResetScript();
    EXPECT_EQ(Buffer(), Bytes(kLength, 0));
}

// A switcher whose capacity answers limit for the script length.
struct SwitcherCapacity {
    // Attaches the recorder to the capacity's hardware handle, so that a question put to the
    // switcher is answered with limit.
    explicit SwitcherCapacity(CCapacity& capacity, LONG limit)
    {
        dispatcher.answer.value.vt = VT_I4;
        dispatcher.answer.value.lVal = limit;
        CHardwareDispatch& handle = capacity.GetHardwareCapacity().GetHandle();
        handle.Attach(&dispatcher, FALSE);
        handle.SetCookie(0x3C);
        m_handle = &handle;
    }
    // Releases the handle before the recorder it points to is destroyed with the other members.
    ~SwitcherCapacity() { m_handle->Release(); }

    RecordingDispatch dispatcher;

private:
    CHardwareDispatch* m_handle;
};

TEST_F(ScriptTest, GrowsToALongerLimitOfTheSwitcherOnly)
{
    PutScriptData("KEEP");
    {
        // The inner scope ends this attachment before the next one uses the same handle. A limit
        // equal to the present 8191 is no growth.
        SwitcherCapacity same(file.Capacity(), static_cast<LONG>(kLength));
        EXPECT_FALSE(script->GrowToHardwareLimit());
    }
    SwitcherCapacity longer(file.Capacity(), 9000);
    EXPECT_TRUE(script->GrowToHardwareLimit());
    EXPECT_EQ(Buffer(), Holding("KEEP", 9000));
    // After the growth the capacity itself answers the switcher's 9000 in place of the model's
    // 8191.
    EXPECT_EQ(file.Capacity().GetQSLScriptDataLengthLimit(), 9000);
}

}  // namespace

}  // namespace corvane::corv
