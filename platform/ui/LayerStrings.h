// The texts of the window layer's own prompts and names, by the class library's string ids.
// A program's string table may give its own text for an id; otherwise the layer's is used.
#pragma once

#include "platform/mfc/String.h"

inline constexpr UINT AFX_IDS_OPENFILE = 0xF000;
inline constexpr UINT AFX_IDS_SAVEFILE = 0xF001;
inline constexpr UINT AFX_IDS_ALLFILTER = 0xF002;
inline constexpr UINT AFX_IDS_UNTITLED = 0xF003;
inline constexpr UINT AFX_IDS_SAVEFILECOPY = 0xF004;
inline constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 0xF104;
inline constexpr UINT AFX_IDP_COMMAND_FAILURE = 0xF108;
inline constexpr UINT AFX_IDP_FAILED_TO_START_PRINT = 0xF10C;
// The prompt of the Window menu's child frames.
inline constexpr UINT AFX_IDS_MDICHILD = 0xEF1F;
// "%1" and "%2" stand for the lowest and the highest number accepted.
inline constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
// The refusals of dialog data exchange; "%1" of the string size is the most characters.
inline constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
inline constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;
inline constexpr UINT AFX_IDP_PARSE_UINT = 0xF117;

// The program's text for id, else the layer's; empty for an id neither has.
CString AfxLayerString(UINT id);
// result := the text of id (as AfxLayerString) with each "%1" replaced by s1, and in the
// second form each "%2" by s2.
void AfxFormatString1(CString& result, UINT id, LPCTSTR s1);
void AfxFormatString2(CString& result, UINT id, LPCTSTR s1, LPCTSTR s2);
