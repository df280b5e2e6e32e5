// The wire form of automation calls and their replies, built on Marshal.h's values.
//
// A Call's payload: the target object id (8), the operation (1, CallOp), then per operation:
//   Invoke         DISPID (4), LCID (4), flags (2), what the caller wants back (1: 1 result,
//                  2 EXCEPINFO), then the arguments: cArgs (4), cNamedArgs (4), the named
//                  DISPIDs (4 each), the VARIANTs in rgvarg order (so the reverse order stays)
//   GetIDsOfNames  LCID (4), count (4), the names as BSTRs
//   Next, Skip     count (4)
//   Reset, Clone   nothing
// The reply's payload after its HRESULT (left empty when the call never reached the object):
//   Invoke         the result VARIANT, the by-reference arguments' values (count (4), then
//                  each in its type's form, in rgvarg order), EXCEPINFO present (1) and its
//                  fields (wCode (2), source, description, help file, help context (4),
//                  scode (4)), the bad argument's index (4)
//   GetIDsOfNames  count (4), the DISPIDs
//   Next           count (4), the VARIANTs
//   Clone          an object reference
// A QueryInterface's payload: the target object id (8) and the IID (16); id 0 asks for the
// endpoint's root object, whose reference then comes back in the reply.
// A Release's payload: count (4), then per object its id (8) and the references given back (4).
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/ole/Marshal.h"

#include <deque>
#include <vector>

namespace ole {

enum class CallOp : std::uint8_t { Invoke = 1, GetIDsOfNames = 2, Next = 3, Skip = 4, Reset = 5, Clone = 6 };

constexpr std::uint8_t kWantResult = 1;
constexpr std::uint8_t kWantExcepInfo = 2;

// The callee's copy of a call's arguments. Owns every VARIANT and the cells that by-reference
// arguments point at, and frees them when destroyed. Not copyable: Params() points into it.
class ReceivedArguments {
public:
    ReceivedArguments() = default;
    ReceivedArguments(const ReceivedArguments&) = delete;
    ReceivedArguments& operator=(const ReceivedArguments&) = delete;
    ~ReceivedArguments();

    // Reads the arguments of an Invoke; false (reader.Why() tells) for damaged ones.
    bool Read(MarshalReader& reader);
    DISPPARAMS* Params() { return &m_params; }

private:
    std::vector<VARIANT> m_args;
    std::vector<DISPID> m_named;
    std::deque<VARIANT> m_cells;
    DISPPARAMS m_params{};
};

void WriteArguments(MarshalWriter& writer, const DISPPARAMS& params);

// The values the by-reference arguments hold now: what the callee sends back.
void WriteByRefResults(MarshalWriter& writer, const DISPPARAMS& params);
// Stores the values sent back into the caller's by-reference arguments, freeing what they
// held. Nothing is stored unless every value read and fits its argument's type.
bool ReadByRefResults(MarshalReader& reader, const DISPPARAMS& params);

// Calls pfnDeferredFillIn first when it is set.
void WriteExcepInfo(MarshalWriter& writer, EXCEPINFO& info);
// Fills info (its BSTRs then belong to the caller).
bool ReadExcepInfo(MarshalReader& reader, EXCEPINFO& info);

}  // namespace ole
