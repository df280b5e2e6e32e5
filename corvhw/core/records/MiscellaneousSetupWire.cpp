#include "corvhw/core/records/MiscellaneousSetupWire.h"

#include "corvhw/core/records/RecordWireFields.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

// The values that only some versions carry, by their index in the record: from which
// version on, and what an upload from an older switcher gives them.
struct SGatedValue {
    std::size_t index;
    LONG since;
    LONG absent;
};

constexpr SGatedValue kGatedValues[] = {
    {2, 408, 1},   // keyboard password login
    {3, 408, 1},   // console password login
    {9, 404, 0},   // camera display control status
    {11, 561, 0},  // physical camera number for on-screen remote control
    {13, 404, 0},  // video loss sync override
};

// The values written before the broadcast duration.
constexpr std::size_t kValuesBeforeDuration = 2;
constexpr std::size_t kDurationBytes = 2;
constexpr LONG kMissingDuration = -1;

const SGatedValue* GateOf(std::size_t index)
{
    const auto* gate = std::find_if(std::begin(kGatedValues), std::end(kGatedValues),
                                    [index](const SGatedValue& g) { return g.index == index; });
    return gate == std::end(kGatedValues) ? nullptr : gate;
}

}  // namespace

bool CMiscellaneousSetupWire::Carries(std::size_t index) const
{
    const SGatedValue* gate = GateOf(index);
    return gate == nullptr || m_nVersion >= gate->since;
}

std::size_t CMiscellaneousSetupWire::GetRecordSize() const
{
    std::size_t size = kDurationBytes;
    for (std::size_t index = 0; index < std::tuple_size_v<decltype(CMiscellaneousSetupRecord::values)>; ++index)
        size += Carries(index) ? 1 : 0;
    return size;
}

template <class Fields, class Record>
void CMiscellaneousSetupWire::Describe(Fields& wire, Record& record) const
{
    for (std::size_t index = 0; index < record.values.size(); ++index) {
        if (index == kValuesBeforeDuration)
            wire.Word(record.shortValue, kMissingDuration);
        if (Carries(index))
            wire.Byte(record.values[index]);
        else
            wire.Fixed(record.values[index], GateOf(index)->absent);
    }
}

void CMiscellaneousSetupWire::Encode(const CMiscellaneousSetupRecord& record, CWireWriter& out) const
{
    CWireFieldWriter fields(out);
    Describe(fields, record);
}

void CMiscellaneousSetupWire::Decode(CWireReader& in, CMiscellaneousSetupRecord& record) const
{
    CWireFieldReader fields(in);
    Describe(fields, record);
}

}  // namespace corvane::corvhw
