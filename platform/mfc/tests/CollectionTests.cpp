/*
 * Checks the array, list and map classes by editing small containers and comparing the outcome
 * with expected values, and by comparing the exact bytes they serialize to. The two Contents
 * overloads flatten an array or a string list into a vector, so one comparison covers order,
 * values and length. Store and Load pass an object through an archive over a memory file, so the
 * layout can be checked and read back without touching the disk. Table rows run on a container
 * built afresh inside the loop, so one row's edits can't reach the next.
 */
#include "platform/mfc/Archive.h"
#include "platform/mfc/Array.h"
#include "platform/mfc/List.h"
#include "platform/mfc/Map.h"
#include "platform/mfc/MemFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

std::vector<int> Contents(const CArray<int, int>& array)
{
    std::vector<int> values;
    for (int i = 0; i < array.GetSize(); ++i)
        values.push_back(array[i]);
    return values;
}

TEST(CArrayOperations, ChangeTheElementsAsTheLibraryDoes)
{
    struct Case {
        const char* name;
        std::function<void(CArray<int, int>&)> operation;
        std::vector<int> expected;
    };
    // Rows start from {1, 2, 3}. Inserting 9 at index 5 first has to fill slots 3 and 4 with
    // zeros, which gives six elements. Two rows use the array as its own source: the inserted
    // value must still be 3 after the elements shift, and Append must copy the three original
    // elements, not a count that grows with the array.
    const Case cases[] = {
        {"Add", [](auto& a) { a.Add(4); }, {1, 2, 3, 4}},
        {"SetSize grows with zeros", [](auto& a) { a.SetSize(5, 16); }, {1, 2, 3, 0, 0}},
        {"SetSize shrinks", [](auto& a) { a.SetSize(1); }, {1}},
        {"InsertAt middle", [](auto& a) { a.InsertAt(1, 9, 2); }, {1, 9, 9, 2, 3}},
        {"InsertAt past the end", [](auto& a) { a.InsertAt(5, 9); }, {1, 2, 3, 0, 0, 9}},
        {"InsertAt own element", [](auto& a) { a.InsertAt(0, a[2]); }, {3, 1, 2, 3}},
        {"RemoveAt", [](auto& a) { a.RemoveAt(0, 2); }, {3}},
        {"SetAtGrow", [](auto& a) { a.SetAtGrow(4, 7); }, {1, 2, 3, 0, 7}},
        {"Append itself", [](auto& a) { a.Append(a); }, {1, 2, 3, 1, 2, 3}},
        {"ElementAt", [](auto& a) { a.ElementAt(1) = 5; }, {1, 5, 3}},
        {"RemoveAll", [](auto& a) { a.RemoveAll(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArray<int, int> array;
        for (int value : {1, 2, 3})
            array.Add(value);
        c.operation(array);
        EXPECT_EQ(Contents(array), c.expected);
        // The upper bound is the last valid index, so the RemoveAll row expects -1 here.
        EXPECT_EQ(array.GetUpperBound(), array.GetSize() - 1);
    }
}

TEST(CArrayOperations, IndexesOutsideTheArrayThrow)
{
    // With one element, index 1 is the first invalid one. RemoveAt(0, 2) starts at a valid index
    // but its count runs past the end, so the range has to be checked as a whole.
    CArray<int, int> array;
    array.Add(1);
    EXPECT_THROW(array.GetAt(1), std::out_of_range);
    EXPECT_THROW(array.SetAt(-1, 0), std::out_of_range);
    EXPECT_THROW(array.RemoveAt(0, 2), std::out_of_range);
}

using Bytes = std::vector<BYTE>;

Bytes Store(CObject& object)
{
    CMemFile file;
    {
        // The inner scope destroys the archive before the file is measured. A storing archive
        // buffers its output and flushes it on destruction, so without the scope the length could
        // miss the last bytes.
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    // Writing left the position at the end, where a read would return nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Taking the bytes by value gives the memory file a writable buffer that outlives both locals.
// Exceptions from Serialize pass through to the caller, which the oversized count test relies on.
void Load(CObject& object, Bytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

TEST(TypedArrays, SerializeAsCountThenElements)
{
    CByteArray bytes;
    bytes.Add(0x10);
    bytes.Add(0x20);
    CWordArray words;
    words.Add(0x1234);
    CDWordArray dwords;
    dwords.Add(0xA1801201);
    CStringArray strings;
    strings.Add("ab");
    strings.Add("");
    CByteArray many;
    // 65536 elements is the smallest size that no longer fits a 16-bit count. The marked last
    // element later shows that the whole array came back.
    many.SetSize(0x10000);
    many[0xFFFF] = 0x7E;

    struct Case {
        const char* name;
        CObject& array;
        Bytes expected;
    };
    // The count is a little-endian 16-bit word, followed by the elements in their own width, so
    // 0x1234 becomes 34 12. A short string is a length byte plus its characters, which leaves a
    // single zero byte for the empty one.
    const Case cases[] = {
        {"bytes", bytes, {0x02, 0x00, 0x10, 0x20}},
        {"words", words, {0x01, 0x00, 0x34, 0x12}},
        {"dwords", dwords, {0x01, 0x00, 0x01, 0x12, 0x80, 0xA1}},
        {"strings", strings, {0x02, 0x00, 0x02, 'a', 'b', 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stored = Store(c.array);
        EXPECT_EQ(stored, c.expected);
        // The runtime class creates an empty object of the row's own type, so one loop serves all
        // four array classes.
        std::unique_ptr<CObject> copy(c.array.GetRuntimeClass()->CreateObject());
        Load(*copy, stored);
        // Storing the copy again compares contents without needing an equality test per element
        // type.
        EXPECT_EQ(Store(*copy), stored);
    }

    const Bytes manyStored = Store(many);
    // The word FFFF announces that a 32-bit count follows; 0x00010000 is then written as 00 00 01
    // 00.
    EXPECT_EQ(Bytes(manyStored.begin(), manyStored.begin() + 6), (Bytes{0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}));
    CByteArray manyCopy;
    Load(manyCopy, manyStored);
    EXPECT_EQ(manyCopy.GetSize(), 0x10000);
    EXPECT_EQ(manyCopy[0xFFFF], 0x7E);
}

TEST(TypedArrays, CountBeyondTheDataThrowsBeforeAllocating)
{
    CDWordArray array;
    try {
        // FF FF selects the 32-bit count, FF FF FF 7F reads as 0x7FFFFFFF elements, and only two
        // bytes of data remain. The load must fail on that mismatch, and the size check below
        // confirms that the array was not grown first.
        Load(array, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x02});
        ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
    }
    EXPECT_EQ(array.GetSize(), 0);
}

TEST(TypedArrays, ObjectArrayStoresObjectRecords)
{
    CByteArray first;
    first.Add(1);
    CObArray array;
    array.Add(&first);
    array.Add(nullptr);
    array.Add(&first);
    const Bytes stored = Store(array);
    // After the count of 3, FFFF introduces a new class with schema 0 and a 10-character name,
    // then the object's own data: count 1 and the byte 1. The null pointer is 00 00. The class
    // took index 1 and the object index 2, so the repeated pointer is stored as just 02 00.
    const Bytes expected = {0x03, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00, 'C',  'B',  'y',  't', 'e',
                            'A',  'r',  'r',  'a',  'y',  0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00};
    EXPECT_EQ(stored, expected);

    CObArray loaded;
    Load(loaded, stored);
    ASSERT_EQ(loaded.GetSize(), 3);
    // Slots 0 and 2 hold the same pointer, so exactly one owner is taken; a second would delete
    // the object twice.
    std::unique_ptr<CObject> owned(loaded[0]);
    EXPECT_EQ(loaded[1], nullptr);
    EXPECT_EQ(loaded[2], loaded[0]);
    ASSERT_TRUE(loaded[0]->IsKindOf(RUNTIME_CLASS(CByteArray)));
    EXPECT_EQ(static_cast<CByteArray*>(loaded[0])->GetAt(0), 1);
}

std::vector<CString> Contents(const CStringList& list)
{
    std::vector<CString> values;
    // GetNext returns the element at the position and advances it, leaving null after the tail,
    // which ends the loop.
    for (POSITION at = list.GetHeadPosition(); at;)
        values.push_back(list.GetNext(at));
    return values;
}

TEST(CListOperations, PositionsWalkAndEditTheList)
{
    struct Case {
        const char* name;
        std::function<void(CStringList&)> operation;
        std::vector<CString> expected;
    };
    const Case cases[] = {
        {"AddHead", [](auto& l) { l.AddHead("z"); }, {"z", "a", "b", "c"}},
        {"InsertBefore found", [](auto& l) { l.InsertBefore(l.Find("b"), "x"); }, {"a", "x", "b", "c"}},
        {"InsertAfter tail", [](auto& l) { l.InsertAfter(l.GetTailPosition(), "d"); }, {"a", "b", "c", "d"}},
        {"RemoveAt index", [](auto& l) { l.RemoveAt(l.FindIndex(1)); }, {"a", "c"}},
        {"RemoveHead and Tail",
         [](auto& l) {
             EXPECT_STREQ(l.RemoveHead(), "a");
             EXPECT_STREQ(l.RemoveTail(), "c");
         },
         {"b"}},
        {"SetAt", [](auto& l) { l.SetAt(l.GetTailPosition(), "q"); }, {"a", "b", "q"}},
        {"RemoveAll then reuse",
         [](auto& l) {
             l.RemoveAll();
             l.AddTail("n");
         },
         {"n"}},
        {"many past one block",
         [](auto& l) {
             // The list is built with a block size of 4, so 25 more nodes force it to obtain
             // further blocks. Removing 25 from the tail must leave the original three.
             for (int i = 0; i < 25; ++i)
                 l.AddTail("m");
             for (int i = 0; i < 25; ++i)
                 l.RemoveTail();
         },
         {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringList list(4);
        for (const char* text : {"a", "b", "c"})
            list.AddTail(text);
        c.operation(list);
        EXPECT_EQ(Contents(list), c.expected);
        EXPECT_EQ(list.GetCount(), static_cast<int>(c.expected.size()));
    }
}

TEST(CListOperations, BackwardWalkFindAndEmptyList)
{
    CPtrList list(10);
    int values[3] = {};
    for (int& value : values)
        list.AddTail(&value);
    // GetPrev returns the current element before stepping back, so the first call yields the tail.
    POSITION at = list.GetTailPosition();
    EXPECT_EQ(list.GetPrev(at), &values[2]);
    EXPECT_EQ(list.GetPrev(at), &values[1]);
    // A search with a start position begins after that position, so the head's value is not found
    // from the head.
    EXPECT_EQ(list.Find(&values[0], list.GetHeadPosition()), nullptr);
    EXPECT_EQ(list.FindIndex(3), nullptr);

    CPtrList empty;
    EXPECT_EQ(empty.GetHeadPosition(), nullptr);
    EXPECT_THROW(empty.GetHead(), std::out_of_range);
}

TEST(CListOperations, ObjectAndStringListsSerializeAsCountThenElements)
{
    CStringList strings;
    strings.AddTail("ab");
    EXPECT_EQ(Store(strings), (Bytes{0x01, 0x00, 0x02, 'a', 'b'}));

    CObList objects;
    // The cast gives the null the type of a single element, which selects that overload of
    // AddTail.
    objects.AddTail(static_cast<CObject*>(nullptr));
    EXPECT_EQ(Store(objects), (Bytes{0x01, 0x00, 0x00, 0x00}));
    CStringList loaded;
    Load(loaded, {0x02, 0x00, 0x01, 'x', 0x00});
    EXPECT_EQ(Contents(loaded), (std::vector<CString>{"x", ""}));
}

TEST(CMapOperations, LookupSetRemoveAndIterate)
{
    CMap<CString, LPCTSTR, int, int> map;
    map.SetAt("one", 1);
    map["two"] = 2;
    map["two"] += 20;
    int value = -1;
    EXPECT_TRUE(map.Lookup("two", value));
    EXPECT_EQ(value, 22);
    // A failed lookup must leave the output variable alone, hence 22 is expected again.
    EXPECT_FALSE(map.Lookup("three", value));
    EXPECT_EQ(value, 22);
    EXPECT_TRUE(map.RemoveKey("one"));
    EXPECT_FALSE(map.RemoveKey("one"));
    map.SetAt("four", 4);

    int sum = 0;
    int seen = 0;
    // Only the number of pairs and their sum are checked, as a hash map promises no order: 22 for
    // "two" plus 4 for "four" is 26.
    for (POSITION at = map.GetStartPosition(); at;) {
        CString key;
        map.GetNextAssoc(at, key, value);
        sum += value;
        ++seen;
    }
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(sum, 26);
    map.RemoveAll();
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

}  // namespace
