/*
 * Turns a run of table changes reported by the switcher into one settled report. OnTableChanged
 * passes an entry to ArmChangeTimer, which starts or re-arms the one timer in m_pChangeTimer; when
 * the table has settled, OnChangeSettled drops the timer, and ReportTableChange starts the mirror
 * copy and then tells the sinks. A null m_pChangeTimer means that no change is waiting. Download
 * and Upload bypass the timer and go straight to the concrete table's factories.
 */
#include "corvhw/core/objects/ConfigurationObject.h"

#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/core/objects/TableChangeTimer.h"

#include "shared/SinkDispids.h"
#include "shared/SwallowedException.h"
#include "shared/TableDispids.h"

namespace corvane::corvhw {

namespace {

// The VTS_ constants are char literals, while the parameter types are passed on as BYTE; only the
// pointer type changes.
const BYTE* Types(const char* types)
{
    return reinterpret_cast<const BYTE*>(types);
}

// A client reference on the object for a scope, since a sink told of the change may drop
// the last one.
class CKeepAlive {
public:
    explicit CKeepAlive(CCmdTarget& object) : m_object(object) { m_object.ExternalAddRef(); }
    CKeepAlive(const CKeepAlive&) = delete;
    CKeepAlive& operator=(const CKeepAlive&) = delete;
    ~CKeepAlive() { m_object.ExternalRelease(); }

private:
    CCmdTarget& m_object;
};

}  // namespace

CCorvaneConfigurationObject::CCorvaneConfigurationObject(IObjectDocument* document)
    : CCorvaneObject(document, &document->GetDocumentTarget())
{
}

CCorvaneConfigurationObject::~CCorvaneConfigurationObject()
{
    StopChangeTimer();
}

LONG CCorvaneConfigurationObject::GetChangeSettleTime()
{
    return kChangeSettleTimeMs;
}

void CCorvaneConfigurationObject::SendAllHardwarePropertyChangeNotifications(LPDISPATCH, LONG) {}

std::size_t CCorvaneConfigurationObject::OnTableChanged(std::span<const std::uint8_t>)
{
    ArmChangeTimer(0);
    return 0;
}

void CCorvaneConfigurationObject::ArmChangeTimer(LONG entry)
{
    // One timer serves the whole table, so a further change joins the pending one instead of
    // causing a second report.
    if (m_pChangeTimer != nullptr) {
        m_pChangeTimer->Rearm(entry);
        return;
    }
    CallSwallowingExceptions(LogCategory::Automation, "table change: starting the timer", [&] {
        m_pChangeTimer = CTableChangeTimer::Create(*this, *GetDocument(), entry,
                                                   static_cast<DWORD>(GetChangeSettleTime()));
    });
    // Still null when Create threw, as the assignment then never ran. Reporting at once gives up
    // the quiet period but not the change.
    if (m_pChangeTimer == nullptr)
        ReportTableChange(entry);
}

void CCorvaneConfigurationObject::OnChangeSettled()
{
    const CKeepAlive keepAlive(*this);
    // Read before StopChangeTimer, which clears the pointer to the timer that holds the entry.
    const LONG entry = m_pChangeTimer == nullptr ? 0 : m_pChangeTimer->GetPendingEntry();
    StopChangeTimer();
    ReportTableChange(entry);
}

void CCorvaneConfigurationObject::ReportTableChange(LONG entry)
{
    // Swallowed so that a failed copy to the other controller can't keep the sinks from hearing of
    // the change.
    CallSwallowingExceptions(LogCategory::Automation, "table change: mirror copy",
                             [&] { CreateMirrorCopyOperation(entry); });
    FirePropertyChangeV(GetSinkList(), NotificationDispid::TableEntryChanged, Types(VTS_I4), entry);
}

void CCorvaneConfigurationObject::Download(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    CreateDownloadOperation(configurationTable, sink, id);
}

void CCorvaneConfigurationObject::Upload(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    CreateUploadOperation(configurationTable, sink, id);
}

void CCorvaneConfigurationObject::StopChangeTimer()
{
    // The member is cleared before Stop, so code reached from Stop sees no pending change and a
    // nested call finds nothing to stop.
    CTableChangeTimer* timer = m_pChangeTimer;
    m_pChangeTimer = nullptr;
    if (timer != nullptr)
        timer->Stop();
}

BEGIN_DISPATCH_MAP(CCorvaneConfigurationObject, CCorvaneObject)
    DISP_FUNCTION_ID(CCorvaneConfigurationObject, "Download", TableDispid::Download, Download, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneConfigurationObject, "Upload", TableDispid::Upload, Upload, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

CNumberedConfigurationObject::CNumberedConfigurationObject(IObjectDocument* document, DWORD count)
    : CCorvaneConfigurationObject(document), m_numberFormat(CNumberFormat::FromCount(count))
{
}

std::size_t CNumberedConfigurationObject::OnTableChanged(std::span<const std::uint8_t> data)
{
    LONG entry = 0;
    const std::size_t used = m_numberFormat.Decode(data, entry);
    ArmChangeTimer(entry);
    return used;
}

}  // namespace corvane::corvhw
