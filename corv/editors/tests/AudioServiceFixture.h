// The editors' tables with the audio groups and service requests besides: 4 audio groups
// numbered 1 to 4 of at most 6 cameras, logical group numbers up to 32, and 6 service requests
// of 5 actions whose texts share 100 characters. The 8 cameras have logical numbers 1000 above
// their physical ones, up to 9999, so that a number of four digits is an ordinary camera.
#pragma once

#include "corv/editors/AudioEditor.h"
#include "corv/editors/ServiceRequestEditor.h"
#include "corv/editors/tests/TableEditorFixture.h"

#include "corv/tables/AudioGroups.h"
#include "corv/tables/ServiceRequests.h"

#include <deque>
#include <set>

namespace corvane::corv::editors_test {

class CAudioServiceTables : public CEditorTables {
public:
    CAudioServiceTables()
        : CEditorTables(3, {{CapacityIndex::LogicalCameraNumberLimit, 9999},
                            {CapacityIndex::AudioGroupLimit, 4},
                            {CapacityIndex::LogicalAudioGroupNumberLimit, 32},
                            {CapacityIndex::AudioGroupTitleLength, 10},
                            {CapacityIndex::AudioGroupCameraLimit, 6},
                            {CapacityIndex::ServiceRequestLimit, 6},
                            {CapacityIndex::ServiceRequestActionLimit, 5},
                            {CapacityIndex::ServiceRequestActionCombinedLengthLimit, 100}})
    {
        for (LONG n = 1; n <= document.capacity->GetCameraLimit(); ++n)
            document.cameras->GetAt(n)->SetLogicalNumber(1000 + n);
        document.audioGroups = new CAudioGroups(&document, document.capacity->GetAudioGroupLimit());
        document.serviceRequests = new CServiceRequests(&document, document.capacity->GetServiceRequestLimit());
    }
    ~CAudioServiceTables()
    {
        document.serviceRequests->InternalRelease();
        document.audioGroups->InternalRelease();
    }

    CAudioGroup& Group(LONG n) { return *document.audioGroups->GetAt(n); }
    CServiceRequestAction& Action(LONG request, size_t action)
    {
        return *document.serviceRequests->GetAt(request)->GetActions().GetAction(action);
    }
    // The physical cameras in group n's set.
    std::set<LONG> CamerasOf(LONG n)
    {
        std::set<LONG> cameras;
        for (LONG camera = 1; camera <= 8; ++camera)
            if (Group(n).GetCameraSet().GetBit(camera - 1))
                cameras.insert(camera);
        return cameras;
    }
    // The logical group numbers of the groups in row order.
    std::vector<LONG> GroupNumbers()
    {
        std::vector<LONG> numbers;
        for (LONG n = 1; n <= document.audioGroups->GetCount(); ++n)
            numbers.push_back(Group(n).GetLogicalNumber());
        return numbers;
    }
};

// The audio grid answering its swap questions from a list (OK once it is used up); the
// questions asked are kept.
class CAnsweringAudioGrid : public CTestedGrid<CAudioGrid> {
public:
    using CTestedGrid::CTestedGrid;

    std::deque<int> answers;
    std::vector<std::string> questions;

protected:
    int Ask(const CString& text, UINT) override
    {
        questions.push_back(text.GetString());
        if (answers.empty())
            return IDOK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

using CServiceRequestTestGrid = CTestedGrid<CRssrGrid>;

}  // namespace corvane::corv::editors_test
