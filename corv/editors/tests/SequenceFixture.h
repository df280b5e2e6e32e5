// The editors' tables with a sequences table beside them, for the sequence page and grids.
#pragma once

#include "corv/editors/tests/TableEditorFixture.h"

#include "corv/tables/Sequences.h"

namespace corvane::corv::editors_test {

// 4 sequences with titles of 8, a pool of 12 steps, dwell times up to 60 seconds; the cameras'
// and monitors' logical numbers are ten times their physical ones.
class CSequenceTables : public CEditorTables {
public:
    explicit CSequenceTables(SHORT model = 3, LONG pool = 12)
        : CEditorTables(model, {{CapacityIndex::SequenceLimit, 4},
                                {CapacityIndex::SequenceTitleLength, 8},
                                {CapacityIndex::SequenceStepTotalLimit, pool},
                                {CapacityIndex::SequenceStepDwellTimeLimit, 60}})
    {
        document.sequences = new CSequences(&document, 4);
    }
    ~CSequenceTables() { document.sequences->InternalRelease(); }

    CSequence& Sequence(LONG n) { return *document.sequences->GetAt(n); }
    CSequenceSteps& Steps(LONG n) { return Sequence(n).GetSteps(); }
    CSequenceStep& Step(LONG n, LONG s) { return *Steps(n).GetStepAt(s); }
};

}  // namespace corvane::corv::editors_test
