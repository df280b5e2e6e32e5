// CGridSize: the column widths and row heights the user gave the editors' grids, kept in the
// configuration document so that every grid opens with the sizes it had when the file was
// saved. One flag and two maps per grid kind; a grid points its engine straight at its kind's
// maps, so what the user sets lands here at once.
//
// UI thread only.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Map.h"

#include <array>

class CArchive;
class CDocument;

namespace corvane::corv {

// The grid kinds whose sizes are kept, by index: cameras 0, monitors 1, users 2, sequence steps
// 3, sequence titles 4, time events 5, port parameters 6, keyboards 7, miscellaneous options 8,
// rights kinds 0 to 6 at 9 to 15, alarms 16, custom activations 17, custom alarms 18, alarm
// groups 19, switch alarms 20, alarm types 21.
inline constexpr int kGridKindCount = 22;

class CGridSize : public CCmdTarget {
    DECLARE_SERIAL(CGridSize)

public:
    using SizeMap = CMap<int, int, int, int>;

    // Read by name: every map empty, every flag 0 until the record is read.
    CGridSize();
    // The record of a new document, which the record keeps nothing of: every grid still lays
    // out its default widths.
    explicit CGridSize(CDocument* document);

    // For each kind in index order: the flag (1 byte), the width count and its (column, width)
    // pairs, the height count and its (row, height) pairs, 32-bit each. Reading adds to the
    // maps (a key read twice keeps the later value); archive errors go to the caller.
    void Serialize(CArchive& archive) override;

    // 1 while the grid of kind has not laid out its default column widths.
    BOOL& InitWidths(int kind) { return m_bInitWidths.at(static_cast<size_t>(kind)); }
    SizeMap& ColWidths(int kind) { return m_colWidths.at(static_cast<size_t>(kind)); }
    SizeMap& RowHeights(int kind) { return m_rowHeights.at(static_cast<size_t>(kind)); }

private:
    static void StoreMap(CArchive& archive, const SizeMap& map);
    static void LoadMap(CArchive& archive, SizeMap& map);

    std::array<BOOL, kGridKindCount> m_bInitWidths{};
    std::array<SizeMap, kGridKindCount> m_colWidths;
    std::array<SizeMap, kGridKindCount> m_rowHeights;
};

}  // namespace corvane::corv
