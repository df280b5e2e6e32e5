/*
 * Builds the operator's texts for transfers and for going on line by joining string resources,
 * picked by direction and status, with a table name. TextsOf chooses the set of string ids for the
 * direction. For a failure, the use recorded with the status's text decides whether that text is
 * appended, replaces the failure text or counts as a transfer reason. No state is kept between
 * calls.
 */
#include "corv/core/TransferTexts.h"

#include "corv/res/resource.h"
#include "shared/StatusCodes.h"

#include "platform/win32/Errors.h"

namespace corvane::corv {

namespace {

constexpr LPCTSTR kTableWord = "Table";
constexpr LPCTSTR kLockoutTables = "Lockout Tables";
// The table whose name the operator knows by another (string IDS_DUOCOM_ACTIONS_TABLE).
constexpr LPCTSTR kActionsTableName = "CTS Actions Table";

struct DirectionTexts {
    UINT starting;
    UINT succeeded;
    UINT failed;
};

constexpr DirectionTexts kDownloadTexts{IDS_DOWNLOADING, IDS_DOWNLOAD_SUCCESSFUL, IDS_DOWNLOAD_NOT_SUCCESSFUL};
constexpr DirectionTexts kUploadTexts{IDS_UPLOADING, IDS_UPLOAD_SUCCESSFUL, IDS_UPLOAD_NOT_SUCCESSFUL};

const DirectionTexts& TextsOf(TransferDirection direction)
{
    return direction == TransferDirection::Download ? kDownloadTexts : kUploadTexts;
}

CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The text a going-on-line result adds to the starting text: a transfer reason is no such
// text, so such a code counts by its class.
const SStatusText* OnLineTextOf(HRESULT status)
{
    const SStatusText* shown = FindStatusText(status);
    return shown != nullptr && shown->use == TextUse::Reason ? FindStatusClassText(status) : shown;
}

}  // namespace

CString LockoutSubject(const CString& ownerName)
{
    // The cut is the index of "Table": "Camera Table" is cut at 7 to "Camera ", whose trailing
    // space then separates it from "Lockout Tables".
    const int cut = ownerName.Find(kTableWord);
    return (cut < 0 ? CString() : ownerName.Left(cut)) + kLockoutTables;
}

CString TransferStartText(TransferDirection direction, const CString& subject, const CString& ownerName)
{
    CString shown = subject;
    // Only the owner's name is turned into its shown form; a subject passed in is used as it
    // stands.
    if (shown.IsEmpty())
        shown = ownerName == kActionsTableName ? Loaded(IDS_DUOCOM_ACTIONS_TABLE) : ownerName;
    return Loaded(TextsOf(direction).starting) + shown;
}

CString TransferEndText(TransferDirection direction, HRESULT status)
{
    // Only S_OK counts as success, so another success code such as S_FALSE gets the failure text.
    if (status == S_OK)
        return Loaded(TextsOf(direction).succeeded);
    CString text = Loaded(TextsOf(direction).failed);
    const SStatusCode* entry = FindStatusCode(status);
    // A code whose text has another use adds nothing, since only transfer reasons belong behind
    // this text.
    if (entry != nullptr && entry->shown.use == TextUse::Reason)
        text += Loaded(entry->shown.stringId);
    return text;
}

CString OnLineResultText(HRESULT status)
{
    if (status == S_OK)
        return Loaded(IDS_CORVANE_ONLINE);
    const CString failed = Loaded(IDS_ONLINE_ATTEMPT_FAILED);
    const SStatusText* shown = OnLineTextOf(status);
    if (shown == nullptr)
        return failed;
    const CString text = Loaded(shown->stringId);
    return shown->use == TextUse::Replace ? text : failed + text;
}

}  // namespace corvane::corv
