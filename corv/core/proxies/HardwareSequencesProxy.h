// CHardwareSequencesProxy: the proxy of the hardware server's sequence table: the programmed
// sequences and single sequences transfer on their own, and the switcher deletes them on
// request. Its rows have no twins.
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareTableProxy.h"

namespace corvane::corv {

class CHardwareSequencesProxy final : public CHardwareTableProxy {
public:
    void DeleteSequence(LONG sequence, LPDISPATCH sink, LONG id);
    void DeleteAllSequences(LPDISPATCH sink, LONG id);
    void DownloadProgrammedSequences(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void UploadProgrammedSequences(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void DownloadSequence(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void UploadSequence(LPDISPATCH table, LPDISPATCH sink, LONG id);
};

}  // namespace corvane::corv
