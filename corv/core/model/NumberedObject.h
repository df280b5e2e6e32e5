// CNumberedObject: a row with a logical number, the number under which the switcher and the
// operators know it (kUnconfigured for a row not in use), and with client storage, an opaque
// byte string that clients keep with the row.
//
// UI thread only.
#pragma once

#include "corv/core/model/ByteString.h"
#include "corv/core/model/EnumeratedObject.h"

namespace corvane::corv {

// The logical number of an unconfigured row.
inline constexpr LONG kUnconfigured = -1;

class CNumberedObject : public CEnumeratedObject {
public:
    CNumberedObject(CConfigurationDocument* document, LONG position) : CEnumeratedObject(document, position) {}

    // Whether n may become this row's logical number.
    virtual BOOL IsLogicalNumberAvailable(LONG n) = 0;
    // Puts the row into (TRUE) or takes it out of its table's configured rows.
    virtual void UpdateConfiguredList(BOOL insert) = 0;
    // Gives the row the defaults of logical number n (kUnconfigured: of an unused row).
    virtual void InitializeForLogicalNumber(LONG n) = 0;
    // The logical number while the row belongs to a document, else 0.
    virtual LONG GetLogicalNumber();

    // A refused or unchanged number, or any number for a row that belongs to no document,
    // changes nothing and reports nothing. Otherwise the row
    // joins or leaves its table's configured rows, is marked modified, and its sinks hear
    // the new number.
    void SetLogicalNumber(LONG n);
    // A BSTR of the stored bytes, each as one character (0 to 255); a null BSTR when there are
    // none.
    VARIANT GetClientStorage();
    // Stores the bytes of a BSTR as they are (any other value is converted to a BSTR first)
    // and marks the row modified. Longer than CByteString::kMaxCount: E_INVALIDARG, nothing
    // changes.
    void SetClientStorage(const VARIANT& storage);

    // The number, the client storage, then the logical number.
    void SerializeData(CArchive& archive, UINT schema) override;
    void CopyFrom(const CNumberedObject& other);

protected:
    LONG m_nLogicalNumber = kUnconfigured;
    CByteString m_clientStorage;

    DECLARE_DISPATCH_MAP()
};

}  // namespace corvane::corv
