/*
 * Connects the document with an alarm guide reached through automation. The driver is created when
 * first needed, given the document's dispatch interface and kept until it is released; failures to
 * create or run it end in a message box. The alarm methods work on the document alone and exchange
 * alarm numbers as arrays of VT_I4 inside a VARIANT.
 */
#include "corv/core/AlarmGuideClient.h"

#include "corv/core/ClientDocument.h"
#include "corv/res/resource.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/SafeArray.h"
#include "platform/ui/MessageBox.h"

#include <vector>

namespace corvane::corv {

namespace {

// The numbers idArray holds when it is a one-dimensional VT_I4 array; none otherwise.
std::vector<LONG> AlarmNumbers(const VARIANT* idArray)
{
    std::vector<LONG> numbers;
    if (idArray == nullptr || idArray->vt != (VT_ARRAY | VT_I4) || idArray->parray == nullptr ||
        SafeArrayGetDim(idArray->parray) != 1)
        return numbers;
    LONG lower = 0;
    // Starting with upper below lower keeps the loop empty if the bounds cannot be read.
    LONG upper = -1;
    SafeArrayGetLBound(idArray->parray, 1, &lower);
    SafeArrayGetUBound(idArray->parray, 1, &upper);
    for (LONG index = lower; index <= upper; ++index) {
        LONG number = 0;
        if (SUCCEEDED(SafeArrayGetElement(idArray->parray, &index, &number)))
            numbers.push_back(number);
    }
    return numbers;
}

}  // namespace

// A failed creation leaves the member empty, so the next call tries again.
CAlarmGuideDriver* CAlarmGuideClient::GetAlarmGuide()
{
    if (!m_pAlarmGuide)
        m_pAlarmGuide = CreateAlarmGuide();
    return m_pAlarmGuide.get();
}

std::unique_ptr<CAlarmGuideDriver> CAlarmGuideClient::CreateAlarmGuide()
{
    CString progId;
    progId.LoadString(IDS_ALARM_GUIDE_PROGID);
    auto driver = std::make_unique<CAlarmGuideDriver>();
    UINT error = IDS_ALARM_GUIDE_CREATION_FAILED;
    // Only a failed CreateDispatch is repeated. Once the object exists, a failed Initialize ends
    // the loop at once and changes which message is shown.
    for (int attempt = 1; attempt <= kAlarmGuideAttempts; ++attempt) {
        if (!driver->CreateDispatch(progId))
            continue;
        if (driver->Initialize(m_pDocument->GetDocumentTarget().GetIDispatch(FALSE)) == S_OK)
            return driver;
        error = IDS_ALARM_GUIDE_INITIALIZATION_FAILED;
        break;
    }
    AfxMessageBox(error);
    return nullptr;
}

void CAlarmGuideClient::ExecuteAlarmGuide(SHORT page)
{
    try {
        CAlarmGuideDriver* guide = GetAlarmGuide();
        // CreateAlarmGuide has already shown its message, so returning here avoids a second one.
        if (guide == nullptr)
            return;
        if (guide->ExecuteWizard(page) == S_OK)
            return;
    } catch (...) {
        // Whatever went wrong, the operator hears of it below.
        SwallowCurrentException(LogCategory::Automation, "running the alarm guide");
    }
    AfxMessageBox(IDS_ALARM_GUIDE_EXECUTION_ERROR);
}

void CAlarmGuideClient::ReleaseAlarmGuide()
{
    if (!m_pAlarmGuide)
        return;
    // The member is emptied before the call out, so it no longer holds the driver even if
    // Uninitialize throws; the local pointer then destroys it.
    const std::unique_ptr<CAlarmGuideDriver> guide = std::move(m_pAlarmGuide);
    guide->Uninitialize();
}

void CAlarmGuideClient::ActivateAlarmGuidePage(SHORT pageID)
{
    CallSwallowingExceptions(LogCategory::Automation, "showing the alarm guide's page",
                             [this, pageID] { m_pDocument->ShowAlarmGuidePage(pageID); });
}

void CAlarmGuideClient::SetAlarmsOfType(SHORT type, VARIANT* idArray)
{
    const LONG count = m_pDocument->GetAlarmCount();
    for (const LONG number : AlarmNumbers(idArray)) {
        // Alarm numbers start at 1: with 5 alarms, 0 and 6 are passed over and the rest of the
        // array still applies.
        if (number >= 1 && number <= count)
            m_pDocument->SetAlarmType(number, type);
    }
    m_pDocument->RefreshAlarmPage();
    // The caller's array is freed here, so it must not be used after the call.
    if (idArray != nullptr)
        VariantClear(idArray);
}

BOOL CAlarmGuideClient::GetAlarmsOfType(SHORT type, VARIANT* idArray)
{
    std::vector<LONG> numbers;
    const LONG count = m_pDocument->GetAlarmCount();
    for (LONG number = 1; number <= count; ++number) {
        if (m_pDocument->GetAlarmType(number) == type)
            numbers.push_back(number);
    }
    // Frees the old content, so idArray must be an initialized variant. When no alarm matches, it
    // is left empty and the result is FALSE.
    VariantClear(idArray);
    if (numbers.empty())
        return FALSE;
    // The array is zero-based although alarm numbers are not: alarms 2 and 5 become elements 0 and
    // 1. The variant then owns it, and the caller clears it.
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(numbers.size()));
    if (array == nullptr)
        AfxThrowMemoryException();
    for (LONG index = 0; index < static_cast<LONG>(numbers.size()); ++index)
        SafeArrayPutElement(array, &index, &numbers[static_cast<size_t>(index)]);
    idArray->vt = VT_ARRAY | VT_I4;
    idArray->parray = array;
    return TRUE;
}

}  // namespace corvane::corv
