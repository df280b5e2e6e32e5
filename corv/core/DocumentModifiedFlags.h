// CDocumentModifiedFlags: the modified flags of a document's tables, its status options and
// the document itself, set or cleared together and asked together. Part of CCorvDoc, which
// passes its members on to it; UI thread only.
#pragma once

#include "platform/win32/Types.h"

#include <vector>

namespace corvane::corv {

class CCorvDoc;
class CCorvaneObject;

class CDocumentModifiedFlags {
public:
    explicit CDocumentModifiedFlags(CCorvDoc& document) : m_document(document) {}
    CDocumentModifiedFlags(const CDocumentModifiedFlags&) = delete;
    CDocumentModifiedFlags& operator=(const CDocumentModifiedFlags&) = delete;

    // Every table's flag, the status options', the hand-off component's and, last, the
    // document's own.
    void SetAllModified(BOOL modified);
    BOOL AnyTableModified() const;

private:
    // The tables in the order the modified flags are walked.
    std::vector<CCorvaneObject*> ModifiableTables() const;

    CCorvDoc& m_document;
};

}  // namespace corvane::corv
