// What the tests of the keyboards, sequences, service requests and audio groups tables add to
// the shared table file: the base parts of row records built by hand, the load of a memory
// image, and a test document of one system model whose file is made when a test first needs it.
#pragma once

#include "corv/tables/tests/TableFile.h"

#include "corv/core/model/CorvaneObject.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"

#include <optional>

namespace corvane::corv {

namespace tables_test {

// The numbered part of a row: number, empty client storage, logical number.
inline Bytes Numbered(LONG number, LONG logical)
{
    return Long(number) + Long(0) + Long(logical);
}

// The named part of a row: the title, its wide form (one element per character), then the
// numbered part.
inline Bytes Named(const std::string& title, LONG number, LONG logical)
{
    Bytes wide = Long(static_cast<LONG>(title.size()) - 1);
    for (const char c : title)
        wide = wide + Short(c);
    return Text(title) + wide + Numbered(number, logical);
}

// Reads bytes into object as a memory image; the archive error's cause, or -1 for none.
inline int LoadImage(CNoRawDataCorvaneObject& object, Bytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive archive(&file, CArchive::load);
        object.SerializeData(archive, kMemorySchema);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

class ModelDocument : public testing::Test {
protected:
    explicit ModelDocument(SHORT model) : capacity(CapacityOfModel(document, model)) {}

    // Made at the first call, so that only the tests that store or load make a file.
    CTableFile& File()
    {
        if (!m_file)
            m_file.emplace(document);
        return *m_file;
    }

    model_test::CTestDocument document;
    CHeld<CCapacity> capacity;

private:
    std::optional<CTableFile> m_file;
};

}  // namespace tables_test

}  // namespace corvane::corv
