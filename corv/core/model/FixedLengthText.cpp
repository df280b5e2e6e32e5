/*
 * Keeps a row's text at a fixed length and, in the wide class, holds a 16-bit copy in step with
 * the 8-bit one. Text set from either side is cut or padded with blanks, converted to the other
 * form and compared with the old contents, so that the row is marked modified just when something
 * changed. The length, the modified flag and the notification come from the deriving row through
 * virtual hooks. Saved data holds the 8-bit text first and the wide elements after it, and loading
 * reads them in that order.
 */
#include "corv/core/model/FixedLengthText.h"

#include "platform/mfc/Exceptions.h"
#include "shared/RowDispids.h"

#include <algorithm>
#include <vector>

namespace corvane::corv {

namespace {

constexpr SHORT kBlank = 0x20;
constexpr SHORT kLastPrintable = 0x7E;
constexpr char kUnprintable = '.';

// The 8-bit form of a wide element.
char NarrowOf(SHORT element)
{
    // Negative elements fail the lower test, so they become '.' along with control characters and
    // values above 0x7E; 0x20AC gives '.', 0x41 gives 'A'.
    return element >= kBlank && element <= kLastPrintable ? static_cast<char>(element) : kUnprintable;
}

// The wide form of an 8-bit character: bytes 0x80..0xFF become negative values.
SHORT WideOf(char ch)
{
    // Going through signed char makes the result the same whether plain char is signed or not:
    // byte 0xE9 becomes -23.
    return static_cast<signed char>(ch);
}

// A view, not a copy: it is valid while the array lives. The array must have one dimension of
// VT_I2 elements, which callers check first for arrays from outside.
std::span<SHORT> ElementsOf(SAFEARRAY* array)
{
    if (array == nullptr)
        return {};
    return {static_cast<SHORT*>(array->pvData), array->rgsabound[0].cElements};
}

bool IsWideTextArray(const VARIANT& value)
{
    if (value.vt != CWideFixedLengthText::kWideTextType || SafeArrayGetDim(value.parray) != 1)
        return false;
    LONG lowerBound;
    VARTYPE elementType;
    return SUCCEEDED(SafeArrayGetLBound(value.parray, 1, &lowerBound)) && lowerBound == 0 &&
           SUCCEEDED(SafeArrayGetVartype(value.parray, &elementType)) && elementType == VT_I2;
}

// The first length elements of given, padded with blanks when there are fewer.
std::vector<SHORT> Fitted(std::span<const SHORT> given, size_t length)
{
    // With length 4, {65, 66} becomes {65, 66, 32, 32}; with length 1 it becomes {65}.
    std::vector<SHORT> elements(length, kBlank);
    std::copy_n(given.begin(), std::min(length, given.size()), elements.begin());
    return elements;
}

// text, padded with blanks to the number of elements when shorter, with its first characters
// replaced by the elements' 8-bit forms.
CString WithNarrowForm(CString text, std::span<const SHORT> elements)
{
    const int length = static_cast<int>(elements.size());
    if (text.GetLength() < length)
        text += CString(' ', length - text.GetLength());
    // Characters past the last element stay as they were, so a text longer than the elements keeps
    // its tail.
    for (int i = 0; i < length; ++i)
        text.SetAt(i, NarrowOf(elements[static_cast<size_t>(i)]));
    return text;
}

}  // namespace

void CFixedLengthText::SetText(const CString& text)
{
    const int length = GetTextLength();
    CString fitted = text.Left(length);
    if (fitted.GetLength() < length)
        fitted += CString(' ', length - fitted.GetLength());
    // Comparing after fitting means differences in padding do not count: with length 5, "CAM" and
    // "CAM  " are the same text. A length of 0 fits any text to the empty one.
    if (fitted == m_strText)
        return;
    // Stored before the hooks run, so a sink that reads the text back during the notification gets
    // the new one.
    m_strText = fitted;
    SetModified(TRUE);
    FirePropertyChange(RowDispid::Text, m_strText);
}

void CFixedLengthText::SerializeData(CArchive& ar, UINT)
{
    if (ar.IsStoring())
        ar << m_strText;
    else
        ar >> m_strText;
}

void CWideFixedLengthText::SetText(const CString& text)
{
    const CString before = m_strText;
    CFixedLengthText::SetText(text);
    std::vector<SHORT> elements(static_cast<size_t>(m_strText.GetLength()));
    std::ranges::transform(std::span(m_strText.GetString(), elements.size()), elements.begin(), WideOf);
    // Compared before the old array is replaced. The wide text can change alone: a wide 'é' (233)
    // has '.' as its 8-bit form, so setting that same 8-bit text again turns the element into 46.
    const bool wideChanged = !std::ranges::equal(elements, WideElements());
    m_pWideText = NewWideArray(elements);
    // A changed text has marked the row already.
    if (wideChanged && m_strText == before)
        SetModified(TRUE);
}

void CWideFixedLengthText::SerializeData(CArchive& ar, UINT schema)
{
    CFixedLengthText::SerializeData(ar, schema);
    if (ar.IsStoring()) {
        const std::span<const SHORT> elements = WideElements();
        // Four elements store 3. An empty array and no array both store -1, so either loads as no
        // wide text.
        ar << static_cast<LONG>(elements.size()) - 1;
        for (SHORT element : elements)
            ar << element;
        return;
    }
    LONG upperBound;
    ar >> upperBound;
    if (upperBound < -1)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    // Widening before adding keeps the largest bound from overflowing, and -1 wraps round to a
    // count of 0.
    const ULONGLONG count = static_cast<ULONGLONG>(upperBound) + 1;
    ar.CheckRemaining(count, sizeof(SHORT));
    // Grows with what is actually read: a corrupt bound cannot allocate ahead of the data.
    std::vector<SHORT> elements;
    for (ULONGLONG i = 0; i < count; ++i) {
        SHORT element;
        ar >> element;
        elements.push_back(element);
    }
    m_pWideText = count == 0 ? nullptr : NewWideArray(elements);
}

VARIANT CWideFixedLengthText::GetWideTitle() const
{
    VARIANT title;
    VariantInit(&title);
    title.vt = kWideTextType;
    title.parray = nullptr;
    if (FAILED(SafeArrayCopy(m_pWideText.get(), &title.parray)))
        AfxThrowMemoryException();
    return title;
}

void CWideFixedLengthText::SetWideTitle(const VARIANT& title)
{
    if (!IsWideTextArray(title))
        return;
    const CString textBefore = m_strText;
    // A real copy is needed, because the view from WideElements would dangle once the array is
    // replaced below.
    const std::vector<SHORT> wideBefore(WideElements().begin(), WideElements().end());
    const size_t length = GetTextLength();
    if (length == 0) {
        m_pWideText.reset();
    } else {
        const std::vector<SHORT> elements = Fitted(ElementsOf(title.parray), length);
        m_pWideText = NewWideArray(elements);
        m_strText = WithNarrowForm(m_strText, elements);
    }
    // Both forms are compared, since different wide characters can share an 8-bit form: replacing
    // 0x0416 with 0x0417 leaves '.' in the text.
    if (m_strText != textBefore || !std::ranges::equal(wideBefore, WideElements()))
        SetModified(TRUE);
}

void CWideFixedLengthText::GetWideChars(std::span<SHORT> buffer) const
{
    const std::span<const SHORT> elements = WideElements();
    // Elements of the buffer beyond this count are left untouched.
    const size_t count = std::min({static_cast<size_t>(GetTextLength()), elements.size(), buffer.size()});
    std::copy_n(elements.begin(), count, buffer.begin());
}

void CWideFixedLengthText::SetWideChars(std::span<const SHORT> chars)
{
    const std::span<SHORT> elements = ElementsOf(m_pWideText.get());
    // The shortest of the four limits wins: 3 characters given to a row of length 10 change at
    // most the first 3 places and pad nothing. Without a wide text the count is 0 and nothing
    // happens.
    const size_t count = std::min({static_cast<size_t>(GetTextLength()), chars.size(), elements.size(),
                                   static_cast<size_t>(m_strText.GetLength())});
    bool changed = false;
    for (size_t i = 0; i < count; ++i) {
        if (chars[i] == elements[i])
            continue;
        // Written straight into the owned array, so both forms change at the same index without a
        // new allocation.
        elements[i] = chars[i];
        m_strText.SetAt(static_cast<int>(i), NarrowOf(chars[i]));
        changed = true;
    }
    if (!changed)
        return;
    // Reached once after the loop, so several changed characters cause a single notification.
    SetModified(TRUE);
    FirePropertyChange(RowDispid::Text, m_strText);
}

CWideFixedLengthText::ArrayPtr CWideFixedLengthText::NewWideArray(std::span<const SHORT> elements)
{
    // The lower bound 0 is the one IsWideTextArray demands, so a title handed out by GetWideTitle
    // can be given back to SetWideTitle.
    ArrayPtr array(SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(elements.size())));
    if (!array)
        AfxThrowMemoryException();
    std::ranges::copy(elements, ElementsOf(array.get()).begin());
    return array;
}

std::span<const SHORT> CWideFixedLengthText::WideElements() const
{
    return ElementsOf(m_pWideText.get());
}

}  // namespace corvane::corv
