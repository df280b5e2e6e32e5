// DISPIDs of the sequence table, beyond the members of every table (TableDispid), and of its
// sequences, their step lists and steps. Each table method takes the caller's sink and id and
// answers later on the sink under its own DISPID.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {

namespace SequencesDispid {
inline constexpr DISPID DeleteSequence = 0x1950241;
inline constexpr DISPID DownloadProgrammedSequences = 0x1950242;
inline constexpr DISPID UploadProgrammedSequences = 0x1950243;
inline constexpr DISPID DeleteAllSequences = 0x1950246;
inline constexpr DISPID DownloadSequence = 0x1950644;
inline constexpr DISPID UploadSequence = 0x1950645;
}  // namespace SequencesDispid

// A sequence, beyond the members of every numbered row (RowDispid; its title is RowDispid::Text).
namespace SequenceDispid {
inline constexpr DISPID SequenceSteps = 0x1958802;
inline constexpr DISPID Relative = 0x1958821;
}  // namespace SequenceDispid

// A sequence's step list, beyond Item, _NewEnum and Count (TableDispid).
namespace SequenceStepsDispid {
inline constexpr DISPID Insert = 0x195C843;
inline constexpr DISPID ForceLength = 0x195C844;
inline constexpr DISPID Add = 0x1000941;
inline constexpr DISPID Remove = 0x1000942;
}  // namespace SequenceStepsDispid

// A step, beyond its camera and remote function (CameraRemoteFunctionDispid).
namespace SequenceStepDispid {
inline constexpr DISPID Monitor = 0x195E801;
inline constexpr DISPID DwellTime = 0x195E802;
}  // namespace SequenceStepDispid

}  // namespace corvane
