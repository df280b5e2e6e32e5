// DISPIDs of the sequence table, beyond the members of every table (TableDispid). Each takes
// the caller's sink and id and answers later on the sink under its own DISPID.
#pragma once

#include "platform/ole/Dispatch.h"

namespace SequencesDispid {
inline constexpr DISPID DeleteSequence = 0x1950241;
inline constexpr DISPID DownloadProgrammedSequences = 0x1950242;
inline constexpr DISPID UploadProgrammedSequences = 0x1950243;
inline constexpr DISPID DeleteAllSequences = 0x1950246;
inline constexpr DISPID DownloadSequence = 0x1950644;
inline constexpr DISPID UploadSequence = 0x1950645;
}  // namespace SequencesDispid
