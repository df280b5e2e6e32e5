/*
 * Reads and writes, in one fixed order, a flag and two size maps for each of the kGridKindCount
 * grid kinds. The stream holds neither a kind's index nor the number of kinds, so storing and
 * loading must stay in step, and changing the count or the order changes the file's layout.
 */
#include "corv/gridkit/GridSize.h"

#include "platform/mfc/Archive.h"

namespace corvane::corv {

IMPLEMENT_SERIAL(CGridSize, CCmdTarget, 0)

CGridSize::CGridSize() = default;

CGridSize::CGridSize(CDocument* /*document*/)
{
    m_bInitWidths.fill(TRUE);
}

void CGridSize::Serialize(CArchive& archive)
{
    for (int kind = 0; kind < kGridKindCount; ++kind) {
        if (archive.IsStoring()) {
            archive << static_cast<BYTE>(InitWidths(kind) != FALSE);
            StoreMap(archive, ColWidths(kind));
            StoreMap(archive, RowHeights(kind));
            continue;
        }
        BYTE flag = 0;
        archive >> flag;
        InitWidths(kind) = flag;
        LoadMap(archive, ColWidths(kind));
        LoadMap(archive, RowHeights(kind));
    }
}

void CGridSize::StoreMap(CArchive& archive, const SizeMap& map)
{
    // The count goes first because LoadMap has nothing else to tell it where the pairs end. Two
    // columns take 4 + 2 * 8 = 20 bytes.
    archive << static_cast<LONG>(map.GetCount());
    POSITION position = map.GetStartPosition();
    while (position != nullptr) {
        int key = 0;
        int value = 0;
        map.GetNextAssoc(position, key, value);
        archive << static_cast<LONG>(key) << static_cast<LONG>(value);
    }
}

void CGridSize::LoadMap(CArchive& archive, SizeMap& map)
{
    LONG count = 0;
    archive >> count;
    // Each pair is read before it is added, so a damaged count ends at the end of the
    // stream rather than in memory.
    for (LONG i = 0; i < count; ++i) {
        LONG key = 0;
        LONG value = 0;
        archive >> key >> value;
        map.SetAt(key, value);
    }
}

}  // namespace corvane::corv
