// The fixed-length texts of configuration rows: a row's title, a user's name, a time event's
// message. CFixedLengthText keeps the 8-bit text; CWideFixedLengthText adds the same text as
// 16-bit characters, the form the clients and the title editors use. The row that derives
// from them supplies the hooks, which share their names and signatures with the row's own
// members so that one override serves both bases. UI thread only.
#pragma once

#include "platform/mfc/Archive.h"
#include "platform/mfc/String.h"
#include "platform/ole/Dispatch.h"
#include "platform/ole/SafeArray.h"
#include "platform/ole/Variant.h"
#include "platform/win32/Types.h"

#include <memory>
#include <span>

namespace corvane::corv {

class CFixedLengthText {
public:
    CFixedLengthText() = default;
    CFixedLengthText(const CFixedLengthText&) = delete;
    CFixedLengthText& operator=(const CFixedLengthText&) = delete;
    virtual ~CFixedLengthText() = default;

    // Cuts the text to GetTextLength bytes or pads it with blanks up to that. When the result
    // differs from the current text it is stored, then SetModified (TRUE) and
    // FirePropertyChange (RowDispid::Text, the new text) are called; otherwise nothing happens.
    virtual void SetText(const CString& text);
    // The 8-bit text; empty until it is first set or loaded.
    const CString& GetText() const { return m_strText; }

    // The text's length: the owning row's limit (0 while the row has no document).
    virtual WORD GetTextLength() const = 0;
    // The owning row's modified flag.
    virtual void SetModified(BOOL modified) = 0;
    // Tells the sinks advised on the owning row that the text property changed.
    virtual void FirePropertyChange(DISPID dispid, LPCTSTR text) = 0;
    // The text in the CString archive form; the schema is not consulted. A row's override of
    // the same name replaces this one: the row calls it explicitly for its text.
    virtual void SerializeData(CArchive& ar, UINT schema);

protected:
    CString m_strText;
};

// The wide text is a one-dimensional VT_I2 array with lower bound 0, or none. Setting the
// 8-bit text rebuilds it with every byte sign-extended; setting the wide text rebuilds the
// 8-bit text with '.' for every element outside printable ASCII (0x20..0x7E).
class CWideFixedLengthText : public CFixedLengthText {
public:
    // The type of the VARIANTs that carry wide text.
    static constexpr VARTYPE kWideTextType = VT_ARRAY | VT_I2;

    // As CFixedLengthText::SetText, then the wide text becomes one element per byte of the
    // stored text (an empty array for an empty text). A wide text changed while the 8-bit text
    // stays the same still calls SetModified (TRUE), since both are saved.
    void SetText(const CString& text) override;
    // The 8-bit text, then the wide text's upper bound as 32 bits (-1 for none) and its
    // elements as 16 bits each. Loading takes the stored elements as the wide text; an upper
    // bound below -1 throws CArchiveException* (genericException), missing elements endOfFile.
    void SerializeData(CArchive& ar, UINT schema) override;

    // A kWideTextType VARIANT that the caller owns: a copy of the wide text, or no array when
    // there is none. Throws CMemoryException* when the copy fails.
    VARIANT GetWideTitle() const;
    // Ignores anything but a one-dimensional VT_I2 array with lower bound 0 in a
    // kWideTextType VARIANT. Otherwise, with a length of 0 the wide text is dropped; else a
    // copy of the array, cut or padded with blanks to GetTextLength elements, becomes the wide
    // text, and the 8-bit text (padded with blanks when shorter) takes each element's
    // character. The caller's array is left alone. SetModified (TRUE) when the 8-bit or the
    // wide text changed; no notification is sent.
    void SetWideTitle(const VARIANT& title);
    // Copies the first GetTextLength elements of the wide text into buffer, as many as the
    // buffer and the wide text hold; nothing when there is no wide text.
    void GetWideChars(std::span<SHORT> buffer) const;
    // Takes each of the first GetTextLength characters that differs from its element into the
    // wide text and its 8-bit form into the text, as far as characters, wide text and text
    // reach. When one changed: SetModified (TRUE) and FirePropertyChange (RowDispid::Text, the
    // 8-bit text).
    void SetWideChars(std::span<const SHORT> chars);

private:
    struct ArrayDeleter {
        void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
    };
    using ArrayPtr = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

    // A new wide array holding elements; throws CMemoryException* when there is no memory.
    static ArrayPtr NewWideArray(std::span<const SHORT> elements);
    // The wide text's elements; empty when there is none.
    std::span<const SHORT> WideElements() const;

    ArrayPtr m_pWideText;  // null: no wide text
};

}  // namespace corvane::corv
