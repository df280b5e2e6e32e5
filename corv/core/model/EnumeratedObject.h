// CEnumeratedObject: a row of a table, with its physical number: its 1-based position in
// the table's rows.
//
// UI thread only.
#pragma once

#include "corv/core/model/CorvaneObject.h"

namespace corvane::corv {

class CEnumeratedObject : public CCorvaneObject {
public:
    // position: 0-based place in the table's rows.
    CEnumeratedObject(CConfigurationDocument* document, LONG position)
        : CCorvaneObject(document), m_nNumber(position + 1)
    {
    }

    // The number while the row belongs to a document, else 0.
    LONG GetNumber();

    // Writes or reads the number.
    void SerializeData(CArchive& archive, UINT schema) override;
    void CopyFrom(const CEnumeratedObject& other) { m_nNumber = other.m_nNumber; }

protected:
    LONG m_nNumber;

    DECLARE_DISPATCH_MAP()
};

}  // namespace corvane::corv
