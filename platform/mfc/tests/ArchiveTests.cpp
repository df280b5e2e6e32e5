/*
 * Pins down the byte format of CArchive and its behaviour on damaged input. Stored turns a writing
 * action into bytes, and LoadCause runs a reading action over bytes and reports the archive
 * exception as a number, so most tests compare hand-written byte lists in both directions. Small
 * serializable classes supply the object records. Further tests cover truncated or contradictory
 * data, the direction of an archive, and how its buffer and the file position relate.
 */
#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Runs write on a storing archive and returns everything that reached the file. The small buffer
// makes longer output cross buffer boundaries.
Bytes Stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // The inner scope ends the archive before the file is measured; bytes still in its buffer
        // would otherwise be missing from the result.
        CArchive ar(&file, CArchive::store, 16);
        write(ar);
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Gives the characters alone, without length or terminator; the tests put the prefix in front
// themselves.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The cause of the archive exception that action throws, -1 when it throws none.
int CauseOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        // The exception is thrown by pointer, so whoever catches it has to release it, after the
        // cause has been read.
        e->Delete();
        return cause;
    }
    return -1;
}

// Loads from a copy of the bytes; the archive's cause when it throws one, -1 otherwise.
int LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    // CMemFile takes a pointer to writable memory, so it works on a copy that has to outlive both
    // the file and the archive.
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load, 16);
    try {
        read(ar);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// The plainest serial class: one WORD, so each object adds two bytes after its tag and a wrong
// position in the stream shows in the value.
class CTestPoint : public CObject {
    DECLARE_SERIAL(CTestPoint)

public:
    CTestPoint() = default;
    explicit CTestPoint(WORD value) : m_value(value) {}

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }

    WORD m_value = 0;
};
IMPLEMENT_SERIAL(CTestPoint, CObject, 1)

class CTestOther : public CObject {
    // Adds no fields of its own, so in the stream its objects are nothing but their tags.
    DECLARE_SERIAL(CTestOther)
};
IMPLEMENT_SERIAL(CTestOther, CObject, 1)

// Reads its field only from schema 3 on; remembers the schema it was loaded with.
class CTestVersioned : public CObject {
    DECLARE_SERIAL(CTestVersioned)

public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_extra;
            return;
        }
        m_loadedSchema = ar.GetObjectSchema();
        // Asked twice on purpose: the first call uses the schema up, and the second result shows
        // that.
        m_secondSchema = ar.GetObjectSchema();
        if (m_loadedSchema >= 3)
            ar >> m_extra;
    }

    // The starting value differs from the 0x77 in the test data, which shows whether the field was
    // read.
    BYTE m_extra = 0x55;
    UINT m_loadedSchema = 0;
    UINT m_secondSchema = 0;
};
// VERSIONABLE_SCHEMA lets records of another schema through to Serialize; CTestPoint, declared
// without it, is refused with badSchema.
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 3)

class CTestDynamicOnly : public CObject {
    // Can be created by name but has no serial support, which makes it the example for refusals in
    // both directions.
    DECLARE_DYNCREATE(CTestDynamicOnly)
};
IMPLEMENT_DYNCREATE(CTestDynamicOnly, CObject)

// Holds another object; loading it reads a nested object record.
class CTestHolder : public CObject {
    DECLARE_SERIAL(CTestHolder)

public:
    // Owns the inner object, so a test that points m_inner at a local object must set it back to
    // null before the holder ends.
    ~CTestHolder() override { delete m_inner; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_inner;
        else
            m_inner = ar.ReadObject(nullptr);
    }

    CObject* m_inner = nullptr;
};
IMPLEMENT_SERIAL(CTestHolder, CObject, 1)

Bytes PointClassRecord()
{
    // New-class tag 0xFFFF, schema 1, name length 10, then the name without a terminator, all
    // words with the low byte first.
    return Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, Text("CTestPoint")});
}

struct PrimitiveCase {
    const char* name;
    std::function<void(CArchive&)> write;
    Bytes bytes;
    std::function<bool(CArchive&)> readsBack;
};

// Builds a case whose two actions each hold a copy of value. T is named at each use, as it picks
// the archive operator and with it the number of bytes: a bare 0xAB would be an int and take four.
template <class T>
PrimitiveCase Primitive(const char* name, T value, Bytes bytes)
{
    return {name, [value](CArchive& ar) { ar << value; }, std::move(bytes),
            [value](CArchive& ar) {
                T read{};
                ar >> read;
                return read == value;
            }};
}

TEST(ArchivePrimitives, WriteTheLibraryBytesAndReadThemBack)
{
    // Numbers are stored low byte first in their own size: 0x1234 becomes 34 12, and -2.5, whose
    // bits are 0xC004000000000000, ends in 04 C0.
    const PrimitiveCase cases[] = {
        Primitive<BYTE>("BYTE", 0xAB, {0xAB}),
        Primitive<char>("char", 'x', {0x78}),
        Primitive<WORD>("WORD", 0x1234, {0x34, 0x12}),
        Primitive<SHORT>("SHORT", -2, {0xFE, 0xFF}),
        Primitive<DWORD>("DWORD", 0x12345678, {0x78, 0x56, 0x34, 0x12}),
        Primitive<LONG>("LONG", -1, {0xFF, 0xFF, 0xFF, 0xFF}),
        Primitive<BOOL>("BOOL", TRUE, {0x01, 0x00, 0x00, 0x00}),
        Primitive<int>("int", 0x01020304, {0x04, 0x03, 0x02, 0x01}),
        Primitive<LONGLONG>("LONGLONG", -2, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        Primitive<ULONGLONG>("ULONGLONG", 0x0102030405060708ull, {8, 7, 6, 5, 4, 3, 2, 1}),
        Primitive<float>("float", 1.0f, {0x00, 0x00, 0x80, 0x3F}),
        Primitive<double>("double", -2.5, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}),
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Stored(c.write), c.bytes);
        // Two checks in one: the inner one compares the value, the outer -1 says that no archive
        // exception was thrown.
        EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { EXPECT_TRUE(c.readsBack(ar)); }), -1);
        // One byte too few must be noticed even for the one-byte types, where nothing at all is
        // left.
        Bytes shorter(c.bytes.begin(), c.bytes.end() - 1);
        EXPECT_EQ(LoadCause(shorter, [&](CArchive& ar) { c.readsBack(ar); }), CArchiveException::endOfFile);
    }
}

TEST(ArchiveStrings, LengthPrefixByLengthClass)
{
    struct Case {
        int length;
        Bytes prefix;
    };
    // Lengths up to 254 take one byte. From 255 to 0xFFFD comes 0xFF and a word, from 0xFFFE on
    // 0xFF, 0xFFFF and a double word. 0xFFFE cannot use the word form: its bytes FF FE FF would be
    // the marker of a wide string. The cases sit on both sides of each limit.
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(static_cast<size_t>(c.length), 'a');
        // A running alphabet instead of one letter, so that a block lost, repeated or shifted at a
        // buffer boundary changes the text.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const Bytes bytes = Stored([&](CArchive& ar) { ar << CString(text.c_str()); });
        EXPECT_EQ(bytes, Concat({c.prefix, Text(text)}));
        // The old content shows that reading replaces the string, also in the case of length 0.
        CString read("old");
        EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) { ar >> read; }), -1);
        EXPECT_EQ(std::string(read), text);
    }
}

TEST(ArchiveStrings, WideFormIsReadAsUtf8)
{
    struct Case {
        const char* name;
        Bytes bytes;
        const char* text;
    };
    // After the marker FF FE FF comes the length in 16-bit units, in the same prefix form, then
    // the units. The pair D83D DE00 counts as two units and becomes the single character U+1F600,
    // four bytes in UTF-8. A surrogate without its partner turns into U+FFFD, the bytes EF BF BD.
    const Case cases[] = {
        {"short", {0xFF, 0xFE, 0xFF, 0x02, 0x41, 0x00, 0xE9, 0x00}, "A\xC3\xA9"},
        {"euro and pair", {0xFF, 0xFE, 0xFF, 0x03, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}, "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"word length", {0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 0x5A, 0x00}, "Z"},
        {"lone surrogate", {0xFF, 0xFE, 0xFF, 0x01, 0x00, 0xD8}, "\xEF\xBF\xBD"},
        {"empty", {0xFF, 0xFE, 0xFF, 0x00}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString read("old");
        EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { ar >> read; }), -1);
        EXPECT_STREQ(read, c.text);
    }
}

TEST(ArchiveStrings, ReadingLeavesTheFollowingFieldsInPlace)
{
    // Fields follow each other without padding or terminators: the last byte is the zero length of
    // the empty string, the four before it are the DWORD 7.
    const Bytes bytes = Stored([](CArchive& ar) { ar << CString("ab") << static_cast<DWORD>(7) << CString(""); });
    EXPECT_EQ(bytes, (Bytes{0x02, 'a', 'b', 0x07, 0x00, 0x00, 0x00, 0x00}));
}

TEST(ArchiveObjects, TagsForNewClassClassIndexObjectIndexAndNull)
{
    CTestPoint first(0x1111);
    CTestPoint second(0x2222);
    // Classes and objects share one numbering from 1: the class gets 1, first 2, second 3. The
    // cast on the null pointer selects the operator for objects.
    const Bytes bytes = Stored(
        [&](CArchive& ar) { ar << &first << &second << &first << static_cast<const CObject*>(nullptr); });
    // The tag 0x8001 is class index 1 with the top bit set, followed by a new object; 0x0002
    // refers back to first; 0x0000 is null.
    const Bytes expected = Concat(
        {PointClassRecord(), {0x11, 0x11}, {0x01, 0x80, 0x22, 0x22}, {0x02, 0x00}, {0x00, 0x00}});
    ASSERT_EQ(bytes, expected);

    // Declared outside the action, so that the objects can still be examined once the archive is
    // gone.
    std::unique_ptr<CObject> a;
    std::unique_ptr<CObject> b;
    EXPECT_EQ(LoadCause(bytes,
                        [&](CArchive& ar) {
                            CTestPoint* point;
                            ar >> point;
                            a.reset(point);
                            b.reset(ar.ReadObject(RUNTIME_CLASS(CTestPoint)));
                            // A back reference gives the same pointer again. It is compared but
                            // not put into an owner, which would delete the object twice.
                            EXPECT_EQ(ar.ReadObject(nullptr), a.get());
                            EXPECT_EQ(ar.ReadObject(nullptr), nullptr);
                        }),
              -1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(static_cast<CTestPoint*>(a.get())->m_value, 0x1111);
    EXPECT_EQ(static_cast<CTestPoint*>(b.get())->m_value, 0x2222);
}

TEST(ArchiveObjects, BigObjectEscapeForIndicesFrom0x7FFF)
{
    // Class index 1, objects 2 .. 0x8000; the object of index 0x7FFF needs the escape, and so
    // does the class that is entered after them.
    std::vector<std::unique_ptr<CTestPoint>> points;
    for (int i = 0; i < 0x7FFF; ++i)
        points.push_back(std::make_unique<CTestPoint>(static_cast<WORD>(i)));
    CTestOther other1;
    CTestOther other2;
    const Bytes bytes = Stored([&](CArchive& ar) {
        for (const auto& point : points)
            ar << point.get();
        // points[i] has index i + 2. So points[0x7FFD] has 0x7FFF, the first index that needs the
        // escape, and points[0x7FFC] has 0x7FFE, the last that fits a plain tag.
        ar << points[0x7FFD].get() << points[0x7FFC].get() << &other1 << &other2;
    });
    // The escape is the word 0x7FFF followed by a double word. CTestOther is entered after object
    // 0x8000 and gets class index 0x8001; with the top bit of the double word set that is
    // 0x80008001, stored as 01 80 00 80.
    const Bytes expectedTail = Concat({{0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00},
                                       {0xFE, 0x7F},
                                       {0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00},
                                       Text("CTestOther"),
                                       {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80}});
    // Has to stop the test on failure, since the next line steps back from the end by the length
    // of the tail.
    ASSERT_GT(bytes.size(), expectedTail.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(expectedTail.size()), bytes.end()), expectedTail);

    std::vector<std::unique_ptr<CObject>> loaded;
    EXPECT_EQ(LoadCause(bytes,
                        [&](CArchive& ar) {
                            for (int i = 0; i < 0x7FFF; ++i)
                                loaded.emplace_back(ar.ReadObject(RUNTIME_CLASS(CTestPoint)));
                            EXPECT_EQ(ar.ReadObject(nullptr), loaded[0x7FFD].get());
                            EXPECT_EQ(ar.ReadObject(nullptr), loaded[0x7FFC].get());
                            loaded.emplace_back(ar.ReadObject(RUNTIME_CLASS(CTestOther)));
                            loaded.emplace_back(ar.ReadObject(RUNTIME_CLASS(CTestOther)));
                        }),
              -1);
    // The 0x7FFF points and the two CTestOther objects; the two back references add nothing.
    ASSERT_EQ(loaded.size(), 0x8001u);
    EXPECT_EQ(static_cast<CTestPoint*>(loaded[0x7FFE].get())->m_value, 0x7FFE);
    EXPECT_TRUE(loaded.back()->IsKindOf(RUNTIME_CLASS(CTestOther)));
}

TEST(ArchiveObjects, VersionableClassSeesTheStoredSchemaOnce)
{
    struct Case {
        WORD storedSchema;
        UINT seen;
        BYTE extra;
    };
    // Schema 3 carries the extra byte and delivers 0x77. Schema 2 has no such byte, so the field
    // keeps its 0x55.
    const Case cases[] = {{3, 3, 0x77}, {2, 2, 0x55}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedSchema);
        Bytes bytes = Concat(
            {{0xFF, 0xFF, static_cast<BYTE>(c.storedSchema), 0x00, 0x0E, 0x00}, Text("CTestVersioned")});
        if (c.storedSchema >= 3)
            bytes.push_back(0x77);
        std::unique_ptr<CObject> object;
        EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) { object.reset(ar.ReadObject(nullptr)); }), -1);
        const auto* versioned = static_cast<CTestVersioned*>(object.get());
        ASSERT_NE(versioned, nullptr);
        EXPECT_EQ(versioned->m_loadedSchema, c.seen);
        // The first call in Serialize used the schema up, and (UINT)-1 stands for none.
        EXPECT_EQ(versioned->m_secondSchema, static_cast<UINT>(-1));
        EXPECT_EQ(versioned->m_extra, c.extra);
    }
}

TEST(ArchiveObjects, ClassRecordStoreAndLoad)
{
    const Bytes bytes = Stored([](CArchive& ar) { RUNTIME_CLASS(CTestVersioned)->Store(ar); });
    // A bare class record has no 0xFFFF tag, which belongs to the object record around it. The
    // schema is written as 3, without the VERSIONABLE_SCHEMA flag.
    ASSERT_EQ(bytes, Concat({{0x03, 0x00, 0x0E, 0x00}, Text("CTestVersioned")}));

    EXPECT_EQ(LoadCause(bytes,
                        [](CArchive& ar) {
                            UINT schema = 0;
                            EXPECT_EQ(CRuntimeClass::Load(ar, &schema), RUNTIME_CLASS(CTestVersioned));
                            EXPECT_EQ(schema, 3u);
                        }),
              -1);
    const Bytes unknown = Concat({{0x01, 0x00, 0x05, 0x00}, Text("CNone")});
    EXPECT_EQ(LoadCause(unknown,
                        [](CArchive& ar) {
                            UINT schema = 0;
                            // Load answers null for a name it does not know; the badClass
                            // exception comes when such a record is read through ReadObject.
                            EXPECT_EQ(CRuntimeClass::Load(ar, &schema), nullptr);
                        }),
              -1);
}

TEST(ArchiveObjects, ReadClassWithoutSchemaPointerSetsTheObjectSchema)
{
    Bytes bytes = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0E, 0x00}, Text("CTestVersioned")});
    EXPECT_EQ(LoadCause(bytes,
                        [](CArchive& ar) {
                            EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CTestVersioned)), RUNTIME_CLASS(CTestVersioned));
                            // ReadClass got no place to put the schema, so it leaves it in the
                            // archive for the next GetObjectSchema, which takes it away.
                            // SetObjectSchema then supplies a new one.
                            EXPECT_EQ(ar.GetObjectSchema(), 2u);
                            EXPECT_EQ(ar.GetObjectSchema(), static_cast<UINT>(-1));
                            ar.SetObjectSchema(12);
                            EXPECT_EQ(ar.GetObjectSchema(), 12u);
                        }),
              -1);
}

TEST(ArchiveObjects, WritingAClassThatIsNotSerialIsRefused)
{
    CTestDynamicOnly object;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    // CauseOf and LoadCause catch CArchiveException, but this refusal is a CNotSupportedException,
    // so it needs a handler of its own.
    try {
        ar << &object;
        ADD_FAILURE() << "no exception";
    } catch (CNotSupportedException* e) {
        e->Delete();
    }
}

// Reads strings or point objects until the archive throws.
void ReadUntilFailure(CArchive& ar, bool strings)
{
    std::vector<std::unique_ptr<CObject>> objects;
    // Left by an exception alone; since the input is finite, reading on ends at the latest with
    // endOfFile. The objects read so far are freed as the stack unwinds.
    for (;;) {
        if (strings) {
            CString text;
            ar >> text;
        } else {
            CObject* object = ar.ReadObject(RUNTIME_CLASS(CTestPoint));
            // A back reference returns an object that is already owned here; entering it a second
            // time would delete it twice.
            if (object &&
                std::none_of(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == object; }))
                objects.emplace_back(object);
        }
    }
}

TEST(ArchiveHostile, MalformedInputThrowsTheMatchingCause)
{
    struct Case {
        const char* name;
        bool strings;
        Bytes bytes;
        int cause;
    };
    // In the cases with PointClassRecord, index 1 is the class and 2 the object, so tag 0x0001
    // asks for an object where a class stands and 0x8002 the reverse. The big forms name class
    // 0x9000 and object 0x10000. The wrong schema is 2, while CTestPoint has 1.
    const Case cases[] = {
        {"string longer than the data",
         true,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},
         CArchiveException::endOfFile},
        {"wide string longer than the data",
         true,
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
         CArchiveException::endOfFile},
        {"two wide markers", true, {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}, CArchiveException::genericException},
        {"unknown class", false, Concat({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, Text("CNone")}),
         CArchiveException::badClass},
        {"class name too long", false, Concat({{0xFF, 0xFF, 0x01, 0x00, 0x40, 0x00}, Bytes(64, 'C')}),
         CArchiveException::badClass},
        {"class that is not serial", false, Concat({{0xFF, 0xFF, 0x01, 0x00, 0x10, 0x00}, Text("CTestDynamicOnly")}),
         CArchiveException::badClass},
        {"wrong schema", false, Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0A, 0x00}, Text("CTestPoint"), {0, 0}}),
         CArchiveException::badSchema},
        {"class of another kind", false, Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, Text("CTestOther")}),
         CArchiveException::badClass},
        {"class index never defined", false, {0x05, 0x80}, CArchiveException::badIndex},
        {"class index 0", false, {0x00, 0x80}, CArchiveException::badIndex},
        {"object index never defined", false, {0x09, 0x00}, CArchiveException::badIndex},
        {"object index naming a class", false, Concat({PointClassRecord(), {0x11, 0x11}, {0x01, 0x00}}),
         CArchiveException::badIndex},
        {"class index naming an object", false, Concat({PointClassRecord(), {0x11, 0x11}, {0x02, 0x80}}),
         CArchiveException::badIndex},
        {"big class index never defined", false, {0xFF, 0x7F, 0x00, 0x90, 0x00, 0x80}, CArchiveException::badIndex},
        {"big object index never defined", false, {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { ReadUntilFailure(ar, c.strings); }), c.cause);
    }
}

TEST(ArchiveHostile, EveryTruncationThrowsEndOfFile)
{
    CTestPoint point(0x4242);
    CTestPoint inner(0x1313);
    CTestHolder holder;
    holder.m_inner = &inner;
    // Brings the main record kinds together: a string with a three-byte prefix, a new class, a
    // nested object whose class is known by then, a back reference and a short string. Together
    // they make 349 bytes.
    const Bytes whole = Stored([&](CArchive& ar) {
        ar << CString(std::string(300, 'x').c_str()) << &point << &holder << &point << CString("tail");
    });
    // The inner object is a local variable, and the holder's destructor would delete it.
    holder.m_inner = nullptr;
    // Stops one byte short of the whole, so each prefix lacks something that the reads below ask
    // for.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<long>(length));
        EXPECT_EQ(LoadCause(prefix,
                            [](CArchive& ar) {
                                CString text;
                                ar >> text;
                                // Held by owners at once, because a later read throws in most
                                // passes and the objects must be freed on the way out; a holder
                                // frees its inner object too.
                                std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
                                std::unique_ptr<CObject> second(ar.ReadObject(nullptr));
                                EXPECT_EQ(ar.ReadObject(nullptr), first.get());
                                ar >> text;
                            }),
                  CArchiveException::endOfFile);
    }
}

// A file whose length cannot be asked, as a pipe.
class CUnsizedFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    // Reading cannot compare a stored length with the file's size here and has to find the end by
    // reading.
    ULONGLONG GetLength() const override { AfxThrowFileException(CFileException::badSeek); }
};

TEST(ArchiveHostile, HugeStringLengthOnAFileWithoutLengthThrowsEndOfFile)
{
    // Announces 0x7FFFFFFF characters. The 100000 that follow let reading get under way before the
    // data runs out.
    Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    bytes.resize(bytes.size() + 100000, 'z');
    CUnsizedFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CString text("old");
    try {
        ar >> text;
        ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
    }
    // A failed read leaves the target string as it was; no partial text gets into it.
    EXPECT_STREQ(text, "old");
}

TEST(ArchiveUse, ReadingAStoringArchiveAndWritingALoadingOneAreRefused)
{
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    BYTE value = 0;
    // The cause names what the archive can do, not what was tried: reading from a storing archive
    // gives writeOnly.
    EXPECT_EQ(CauseOf([&] { storing >> value; }), CArchiveException::writeOnly);
    Bytes bytes{1, 2};
    CMemFile input(bytes.data(), 2);
    CArchive loading(&input, CArchive::load);
    EXPECT_EQ(CauseOf([&] { loading << value; }), CArchiveException::readOnly);
}

TEST(ArchiveUse, FlushOfALoadingArchiveHandsUnreadBytesBackToTheFile)
{
    Bytes bytes{1, 2, 3, 4, 5, 6, 7, 8};
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive outer(&file, CArchive::load, 512);
    BYTE first = 0;
    outer >> first;
    outer.Flush();
    // The buffer has room for all eight bytes, but just one was used; Flush sets the file back to
    // the byte after it, so that another reader can go on there.
    EXPECT_EQ(file.GetPosition(), 1u);
    {
        // Ends before the position is checked: closing the inner archive hands back what it read
        // ahead, which leaves the file at 1 + 2 = 3.
        CArchive inner(&file, CArchive::load, 512);
        WORD next = 0;
        inner >> next;
        EXPECT_EQ(next, 0x0302);
    }
    EXPECT_EQ(file.GetPosition(), 3u);
    BYTE after = 0;
    // The outer archive dropped its buffer in Flush, so it reads from the file's present position
    // and gets the byte after those the inner one took.
    outer >> after;
    EXPECT_EQ(after, 4);
}

TEST(ArchiveUse, ClosingWritesTheBufferAndDetaches)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store, 512);
    ar << static_cast<DWORD>(1);
    // The four bytes fit in the buffer, so nothing has reached the file before Close.
    EXPECT_EQ(file.GetLength(), 0u);
    ar.Close();
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(ar.GetFile(), nullptr);
    // After Close the archive has no file any more, so writing is refused rather than kept in the
    // buffer.
    EXPECT_EQ(CauseOf([&] { ar << static_cast<DWORD>(2); }), CArchiveException::genericException);
}

}  // namespace
