// CFont: a logical font as the drawing contexts select it (CDC::SelectObject). Heights are in
// the context's logical units: negative for the character height, positive for the cell
// height, as Windows reads them; both are taken as the character height here. Face names go
// through the layer's font substitutes (UiApplication.cpp). GUI thread only.
#pragma once

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <string>

inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    TCHAR lfFaceName[LF_FACESIZE];
};

class CFont {
public:
    CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // FALSE when the font exists already (DeleteObject first).
    BOOL CreateFontIndirect(const LOGFONT* font);
    // The fields of LOGFONT in their order; the fields the layer does not draw are kept only.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR faceName);
    BOOL DeleteObject();

    BOOL IsCreated() const { return m_bCreated; }
    const LOGFONT& GetLogFont() const { return m_logFont; }

private:
    LOGFONT m_logFont{};
    bool m_bCreated = false;
};
