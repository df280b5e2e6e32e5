/*
 * Fills and clears the logical font description a CFont keeps, with CreateFont packing its
 * arguments for CreateFontIndirect so that both refuse a font already created.
 */
#include "platform/ui/Font.h"

#include <cstring>

BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    if (m_bCreated || font == nullptr)
        return FALSE;
    m_logFont = *font;
    // Ends a name that fills all 32 characters, at the cost of its last one.
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_bCreated = true;
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCTSTR faceName)
{
    LOGFONT font{height,    width,   escapement,   orientation,   weight,  italic,         underline,
                 strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, {}};
    // A null name leaves the face name empty; a longer one is cut to 31 characters.
    if (faceName != nullptr)
        std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

BOOL CFont::DeleteObject()
{
    if (!m_bCreated)
        return FALSE;
    m_logFont = LOGFONT{};
    m_bCreated = false;
    return TRUE;
}
