// The texts the operator reads about a table transfer and about going on line: functions of
// the direction, the subject, the owner table's name and the status alone, over the
// configuration server's string table (corv/res/corv.rc, which the program compiles in) and
// the status codes of shared/StatusCodes.h. Any thread.
#pragma once

#include "platform/mfc/String.h"

namespace corvane::corv {

enum class TransferDirection { Download, Upload };

// The subject of a lockout transfer: ownerName up to its first "Table" (all of it when it has
// none), then "Lockout Tables".
CString LockoutSubject(const CString& ownerName);

// "Downloading " or "Uploading ", then subject, or ownerName when subject is empty (the
// "CTS Actions Table" by its shown name, "Duocom Actions Table").
CString TransferStartText(TransferDirection direction, const CString& subject, const CString& ownerName);

// Status 0: "Download Successful" or "Upload Successful". Any other status: "Download Not
// Successful" or "Upload Not Successful", followed directly by the status's transfer reason
// when it has one.
CString TransferEndText(TransferDirection direction, HRESULT status);

// The text of a going-on-line result: "Corvane Online" for 0; otherwise "Corvane online
// attempt failed --", which the text of the status (its own, else that of its class) follows
// or replaces as the status code table says.
CString OnLineResultText(HRESULT status);

}  // namespace corvane::corv
