/*
 * Sends the sequence table's deletions and transfers to the hardware server. Each transfer differs
 * from the others only in its DISPID and shares the argument order table, sink, id.
 */
#include "corv/core/proxies/HardwareSequencesProxy.h"

#include "shared/SequenceDispids.h"

namespace corvane::corv {

// Spells out its type string because the sequence number precedes sink and id; DeleteAllSequences
// has no such argument and uses CallWithSink.
void CHardwareSequencesProxy::DeleteSequence(LONG sequence, LPDISPATCH sink, LONG id)
{
    Call(SequencesDispid::DeleteSequence, VTS_I4 VTS_DISPATCH VTS_I4, sequence, sink, id);
}

void CHardwareSequencesProxy::DeleteAllSequences(LPDISPATCH sink, LONG id)
{
    CallWithSink(SequencesDispid::DeleteAllSequences, sink, id);
}

void CHardwareSequencesProxy::DownloadProgrammedSequences(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(SequencesDispid::DownloadProgrammedSequences, table, sink, id);
}

void CHardwareSequencesProxy::UploadProgrammedSequences(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(SequencesDispid::UploadProgrammedSequences, table, sink, id);
}

void CHardwareSequencesProxy::DownloadSequence(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(SequencesDispid::DownloadSequence, table, sink, id);
}

void CHardwareSequencesProxy::UploadSequence(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(SequencesDispid::UploadSequence, table, sink, id);
}

}  // namespace corvane::corv
