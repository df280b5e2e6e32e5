// CCorvDoc: the configuration document, one switcher configuration. It is bound from its
// construction to a document of its own in the hardware server ("CorvaneHardware.Document.1"),
// holds the configuration's tables in a fixed order, sizes them by the capacity of its system
// model, and keeps them in its compound file (".cvn"): a storage "Base" with its own stream,
// one storage per table.
//
// Lifetime: made by the document template (File New and Open) or by its class factory
// ("Corvane.Document.1"); it keeps the application running (AfxOleLockApp) while it exists
// and ends when it is closed or its last reference goes. It owns its tables, capacities and
// sinks; every reference a client holds on one of them also holds the document. UI thread
// only.
//
// Its parts, each in a file pair of its own, do what their names say; the document passes its
// members on to them: CDocumentBinding, CDocumentAdviseQueue, CDocumentSupervisor,
// CDocumentStatusApplication, CDocumentViews, CDocumentModifiedFlags, CDocumentSizing,
// CDocumentTransfers, CDocumentOnLineState, and CDocumentContentsImage for a load that fails.
#pragma once

#include "corv/core/AlarmGuideClient.h"
#include "corv/core/ClientDocument.h"
#include "corv/core/DocumentAdviseQueue.h"
#include "corv/core/DocumentBinding.h"
#include "corv/core/DocumentModifiedFlags.h"
#include "corv/core/DocumentObject.h"
#include "corv/core/DocumentOnLineState.h"
#include "corv/core/DocumentSizing.h"
#include "corv/core/DocumentStatusApplication.h"
#include "corv/core/DocumentSupervisor.h"
#include "corv/core/DocumentTransfers.h"
#include "corv/core/DocumentViews.h"
#include "corv/core/OwnedTarget.h"
#include "corv/core/Status.h"
#include "corv/core/TrackerClient.h"
#include "corv/core/ViruvadClient.h"
#include "corv/core/model/AdviseList.h"
#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/proxies/HardwareDocumentProxy.h"
#include "corv/editors/EditorDocument.h"
#include "corv/gridkit/GridSize.h"
#include "corv/tables/Alarms.h"
#include "corv/tables/AudioGroups.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/CommunicationPortSetup.h"
#include "corv/tables/ConfigureVideoLossResponseSink.h"
#include "corv/tables/ControllerInterfaces.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/MiscellaneousSetup.h"
#include "corv/tables/MonitorGroups.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/Script.h"
#include "corv/tables/Sequences.h"
#include "corv/tables/ServiceRequests.h"
#include "corv/tables/TimeEvents.h"
#include "corv/tables/Users.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Time.h"
#include "platform/ole/Unknown.h"
#include "platform/ui/OleDocument.h"

#include <functional>
#include <memory>
#include <vector>

namespace corvane::corv {

class CCommSetupDlgBase;
class CEventHandler;
class CNetworkScan;
struct CControllerSetupFields;

inline constexpr char kHardwareDocumentProgId[] = "CorvaneHardware.Document.1";
// CreateHardwareDocument tries this often before it gives up.
inline constexpr int kHardwareDocumentAttempts = 5;

class CCorvDoc : public COleDocument, public CConfigurationDocument, public CClientDocument, public CEditorDocument {
    DECLARE_SERIAL(CCorvDoc)

public:
    // Takes the application's new-document model, builds the tables, the capacities and the
    // hardware document, sizes the tables by the capacity and sets the model's default baud
    // rates; a new document is unmodified. Throws CHardwareDocCreationException when the
    // hardware document cannot be created, CQuendalMemoryException when a table cannot be
    // sized.
    CCorvDoc();
    // Every table forgets the document before it goes; then the hardware document goes.
    ~CCorvDoc() override;

    // Creates the hardware document and attaches it, in kHardwareDocumentAttempts attempts
    // one right after the other; each failure writes a trace line to standard error. Throws
    // CHardwareDocCreationException after the last failure, or when the new document does not
    // answer the members attaching reads.
    void CreateHardwareDocument();
    // The hardware document's cookie; 0 while none is attached.
    LONG GetHardwareDocumentCookie() { return m_hardwareDocument.GetHandle().GetCookie(); }
    // The hardware document's centralized dispatcher (no reference added); null while none is
    // attached.
    LPDISPATCH GetHardwareDispatcher() { return m_hardwareDocument.GetHandle().GetDispatcher(); }

    // Asks the hardware document to take the switcher off line and reset it. Throws what the
    // hardware handle throws (CO_E_OBJNOTCONNECTED while no hardware document is attached).
    void GoOffLineAndResetSystem();

    // The system model code: 0 none, 1 to 8 the switcher models.
    SHORT GetSystemModel() const override { return static_cast<SHORT>(m_sizing.GetModel()); }
    // Ignored while on line, for the current model and outside 0 to 8. Otherwise the working
    // capacity is replaced by the new model's and the tables are resized to it (rows below
    // the new counts kept, those beyond dropped, missing ones created); the sinks hear the
    // new SystemCapacity and the views are updated. When memory runs out the model becomes 0,
    // the sinks hear a null SystemCapacity and COleDispatchException* 4097 is thrown.
    void SetSystemModel(SHORT model) { m_sizing.SetSystemModel(model); }
    // Sizes every table by the working capacity (SetSize: every row new), gives the alarm
    // table its automatic set-up, sizes the script, and for model 5 turns on the printer
    // port's handshaking. Throws CQuendalMemoryException when a table cannot be sized.
    void ResizeTablesToCapacity() { m_sizing.ResizeTablesToCapacity(); }
    // Sizes the array of monitor configured flags to the capacity's monitors: the flags of the
    // monitors kept stay, new ones are 1.
    void UpdateMonitorFlags();
    // After a model-5 file is loaded: each flag tells whether its monitor has a logical
    // number.
    void RecomputeMonitorFlags();

    // The physical number of the monitor with logical number logical; TRUE when it is not 0.
    BOOL GetMonitorPhysicalNumber(LONG logical, LONG& physical);
    // Whether a keyboard, of the first KeyboardLimit rows of the table, has monitor as its AT
    // primary or AT preview monitor.
    BOOL IsMonitorUsedByKeyboard(LONG monitor);

    CConfigurationDocument& GetConfiguration() override { return *this; }
    COnLineSetup& GetOnLineSetup() override { return *m_onLineSetup; }
    CBackUpController& GetBackUpController() override { return *m_backUpController; }
    CGridSize& GetGridSize() override { return m_gridSize; }
    std::vector<CString>& GetHostList() override { return m_hostList; }
    // The sink the camera table's ConfigureVideoLossResponse is given; no reference added.
    CConfigureVideoLossResponseSink& GetVideoLossResponseSink() { return *m_pVideoLossResponseSink; }
    // The capacity that goes to the hardware server, with the model's restrictions applied,
    // made anew whenever the model is set or loaded; no reference added.
    CCapacity& GetModelCapacity() { return *m_modelCapacity; }
    // The refresh-pending flags of the alarm group and alarm monitor pages of a model-5
    // document; the page that shows with its flag set clears it and rebuilds its grid.
    BOOL& RefreshAlarmGroupPage() override { return m_bRefreshAlarmGroupPage; }
    void UpdateMonitorConfiguredFlags() override { RecomputeMonitorFlags(); }
    BOOL& RefreshAlarmMonitorPage() override { return m_bRefreshAlarmMonitorPage; }
    // The configured flag of each monitor, by position.
    const std::vector<LONG>& GetMonitorFlags() const { return m_monitorFlags; }

    // Date and time texts in the miscellaneous set-up's formats (DocumentDateTime.h).
    CString FormatDate(const CTime& time) const override;
    CString FormatTime(const CTime& time) const override;
    BOOL ParseDate(LPCTSTR text, CTime& time) const override;
    BOOL ParseTime(LPCTSTR text, CTime& time) const override;

    // ---- Views, windows and the file commands (CorvDocViews.cpp) ----
    // The views and their frames (CDocumentViews).
    CView* GetFirstView() { return m_views.GetFirstView(); }
    // TRUE, and one more transfer counted on it, when the first view is a CCorvView
    // (CDocumentTransfers).
    BOOL BeginViewBusy() override { return m_transfers.BeginViewBusy(); }
    // TRUE when the on-line set-up's Host is empty or names this computer (case ignored);
    // FALSE when the computer's name cannot be had.
    BOOL IsControllerHostLocal() const;
    BOOL GetVisible() const { return m_views.GetVisible(); }
    void ShowDocument(BOOL show) { m_views.ShowDocument(show); }
    void HideViews() { m_views.HideViews(); }
    // A closed document that a client still holds gives up the visible lock its views had; it
    // may end as the call returns.
    void ReleaseVisibleLock() { m_views.ReleaseVisibleLock(); }
    // Brings the document before the operator: with the main window shown, it comes to the
    // front with the focus and the document is shown when no view of it is; with the main
    // window hidden, the document is shown at its first table page. The main window is
    // restored unless maximised.
    void Activate();
    // File Close: a document that is not embedded closes the class library's way (asking to
    // save changes first); an embedded one that automation clients still reference only lets
    // go of its alarm set-up wizard and hides its views; one that nobody references closes.
    void OnFileClose();
    // The close of a view's frame: as File Close, but a document that is not embedded asks to
    // save its changes first and closes only when it is still not embedded then.
    void CloseFromFrame();
    // Automation's Save: in place when the document's file exists, else under the document's
    // path (asked for when empty). TRUE once saved.
    BOOL Save();
    // A path that differs byte-wise from the current one becomes the document's; an embedded
    // document stays embedded and tells its sinks the new path (ChangeServerDocumentName).
    void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE) override;
    // Marks the document as being closed for as long as it closes (IsClosing), then closes it.
    void OnCloseDocument() override;
    BOOL IsClosing() const { return m_bClosing; }
    // The sinks advised on the document; the automation interface adds and removes them.
    CAdviseList& GetAdviseList() { return m_adviseList; }
    // The clipboard format of the document's device controls, registered by the first document.
    static UINT GetDeviceControlClipboardFormat();

    // The modified flags of the document and of every table: all cleared (after a save or a
    // failed open), or all set (before Save As and after a failed save, so that the next save
    // writes everything).
    void ClearAllModified() { m_modifiedFlags.SetAllModified(FALSE); }
    void MarkAllModified() { m_modifiedFlags.SetAllModified(TRUE); }

    // Saves under pathName; a null or empty one is asked for in the configuration-file dialog
    // (the document's path, or its title cut to a file name, proposed), and refused with a
    // message when another open document has it (its own file it writes again). replace
    // makes the name the document's path. TRUE once saved (all flags then clear); FALSE when
    // nothing was chosen or the save failed (reported; all flags then set), and FALSE with
    // the flags as they were when the hand-off component does not accept the saved file. A
    // file that was there before a failed save is left as it was.
    BOOL DoSave(LPCTSTR pathName, BOOL replace = TRUE) override;
    // The save question of the class library after the flag is recomputed; when the document
    // may go, its flags are cleared.
    BOOL SaveModified() override;
    // A failed open leaves nothing marked modified; the file's CQuendalFileException passes on
    // to the caller, which reports it.
    BOOL OnOpenDocument(LPCTSTR pathName) override;
    // A file that cannot be read is message 4100, "Exception occurred during file I/O",
    // except the file of a newer program (a class record of a newer schema), which says so;
    // a failed save tells its file error. For an automation client (CClientDocumentScope) the
    // text is kept for its call to throw, and nothing is shown.
    void ReportSaveLoadException(LPCTSTR pathName, CException* e, BOOL saving, UINT defaultPromptId) override;
    // File Save As: every table is written.
    void OnFileSaveAs();

    // The configuration file. LoadFromStorage reads the document from the root storage; a
    // file it cannot read leaves the document's contents as they were and throws
    // CQuendalFileException, which its caller reports as message 4100 (CArchiveException for
    // a newer schema, or the storage's own exception when the root has no "Contents" stream
    // and none can be made). SaveToStorage writes object (a table of the document, or the
    // whole document when null) and commits the root; on failure nothing of it is committed
    // and the file stays as it was; CQuendalMemoryException becomes COleDispatchException*
    // 4097, CQuendalFileException 4100, the class library's exceptions pass on.
    void LoadFromStorage() override;
    void SaveToStorage(CObject* object = nullptr) override;
    // The storage "Base" and the tables' storages, in the file's order and by the schema of
    // the document's class record. Throws CQuendalFileException for every failure but a class
    // record of a newer schema, whose CArchiveException* (badSchema) passes on.
    void Serialize(CArchive& archive) override;
    // Makes or opens the storage name in parent (the root when null), with mode; the
    // caller takes the reference. A failing storage call throws COleException* with its code.
    IStorage* CreateChildStorage(IStorage* parent, LPCTSTR name, DWORD mode);
    IStorage* OpenChildStorage(IStorage* parent, LPCTSTR name, DWORD mode);

    // The status client; null only while the document is built.
    CStatus* GetStatus() { return m_pStatus.get(); }

    // ---- The status application's switches and its pause (CDocumentStatusApplication) ----
    void ToggleStatusDisplay() { m_statusApplication.ToggleStatusDisplay(); }
    void ToggleLogging() { m_statusApplication.ToggleLogging(); }
    void ShutdownStatusApplication() { m_statusApplication.ShutdownStatusApplication(); }
    BOOL SuspendStatusApplication() override { return m_statusApplication.SuspendStatusApplication(); }
    void ResumeStatusApplication() override { m_statusApplication.ResumeStatusApplication(); }
    CSupervisorDriver* NoteAutoSetup() { return m_statusApplication.NoteAutoSetup(); }

    // Lets go of the alarm set-up wizard, the tracker and the hand-off component, then the
    // base.
    void DeleteContents() override;
    // The document's clients of the alarm set-up wizard, the tracker and the hand-off
    // component.
    CAlarmGuideClient& GetAlarmGuideClient() { return m_alarmGuide; }
    CTrackerClient& GetTrackerClient() { return m_tracker; }
    CViruvadClient& GetViruvadClient() { return m_viruvad; }

    // CConfigurationDocument and CClientDocument.
    CCmdTarget& GetDocumentTarget() override { return *this; }
    BOOL IsOnLine() const override { return m_onLineState.IsOnLine(); }
    BOOL IsEmbeddedDocument() const override { return m_bEmbedded; }
    void SetDocumentModified(BOOL modified) override { SetModifiedFlag(modified); }
    LPDISPATCH GetSystemCapacityDispatch() override;
    LPDISPATCH GetApplicationDispatch() override;
    CHardwareDispatch& GetHardwareHandle() override { return m_hardwareDocument.GetHandle(); }
    BOOL IsBatchingAdvises() const override { return m_onLineState.IsBatching(); }
    void QueueAdviseRequest(CNoRawDataCorvaneObject* object, LPDISPATCH sink, LONG id, BOOL advise) override
    {
        m_adviseQueue.QueueAdviseRequest(object, sink, id, advise);
    }
    // With a path: table alone is written into the file (message 63863 on failure); without
    // one: File Save As (message 63864 on failure). 0 on success, else the failure's code.
    LONG SaveTable(CCorvaneTable* table) override;
    void EndViewBusy() override { m_transfers.EndViewBusy(); }
    // A transfer failed: the first view is no longer busy (CDocumentTransfers).
    void ResetViewBusy() { m_transfers.ResetViewBusy(); }
    // Each table's own transfer handler, made on first use.
    LPDISPATCH GetTransferSink(CCorvaneTable* table) override { return m_transfers.GetTransferSink(table); }
    // While the document is loaded or saved as a whole, except while the service requests of
    // an older file are sized: those then create their default actions.
    BOOL IsLoadingDocument() const override { return m_bLoading && !m_bSizingServiceRequests; }
    // The document's flag becomes set when any table's is, or an embedded item's.
    void UpdateModifiedFlag() override;
    IStorage* GetRootStorage() override { return m_lpRootStg; }
    CCapacity* GetCapacity() override { return m_capacity.get(); }
    void CutKeyboardTitles(SHORT length) override;
    LONG GetPortBaud(CommunicationPortRole port) override;
    void SetPortBaud(CommunicationPortRole port, LONG baud) override;
    CUsers* GetUsers() override { return m_users.get(); }
    CKeyboards* GetKeyboards() override { return m_keyboards.get(); }
    CCameras* GetCameras() override { return m_cameras.get(); }
    CMonitors* GetMonitors() override { return m_monitors.get(); }
    CMonitorGroups* GetMonitorGroups() override { return m_monitorGroups.get(); }
    CAlarms* GetAlarms() override { return m_alarms.get(); }
    CSequences* GetSequences() override { return m_sequences.get(); }
    CTimeEvents* GetTimeEvents() override { return m_timeEvents.get(); }
    CAudioGroups* GetAudioGroups() override { return m_audioGroups.get(); }
    CServiceRequests* GetServiceRequests() override { return m_serviceRequests.get(); }
    CScript* GetScript() override { return m_script.get(); }
    CCommunicationPortSetup* GetCommunicationPortSetup() override { return m_communicationPortSetup.get(); }
    CMiscellaneousSetup* GetMiscellaneousSetup() override { return m_miscellaneousSetup.get(); }
    // Every view of the document redraws the icon cell of row on the page with pageCode.
    void InvalidateIconCell(int pageCode, LONG row) override;
    // Once the video-loss configuration ended: what the view asked for meanwhile, then
    // ResumeStatusApplication.
    void ResumeStatusApplicationAfter() override { m_statusApplication.ResumeStatusApplicationAfter(); }
    BOOL AskKeepChangedSettings(const CString& text) override;
    // Every view updates; the window layer repaints the main window by itself.
    void UpdateAllViews() override;
    using COleDocument::UpdateAllViews;
    // GetHardwareMember, with the hardware server's failure logged and answered as null.
    LPDISPATCH GetHardwareDocumentDispatch() override;
    CString GetDocumentTitle() const override { return GetTitle(); }
    void MarkDocumentModified() override { SetModifiedFlag(TRUE); }
    LONG GetAlarmCount() override { return m_alarms->GetCount(); }
    SHORT GetAlarmType(LONG number) override;
    void SetAlarmType(LONG number, SHORT type) override;
    // The first view shows the alarm set-up page, or redraws its alarm page; nothing without
    // a view.
    void ShowAlarmGuidePage(SHORT page) override;
    void RefreshAlarmPage() override;

    // ---- Going on line and off line (CorvDocOnLine.cpp) ----
    // Asks the hardware document to go on line as the first level-1 user; returns at once and
    // the outcome reaches sink, held until then, through the event handler. Nothing without a
    // model, while on line or while going on line; without a level-1 user the operator is told
    // and nothing is sent. Without a hardware document (its re-creation failed) throws
    // COleException* CO_E_OBJNOTCONNECTED; the proxy's errors, and whatever else fails while
    // the request goes out, go to the caller, and the document is then not going on line.
    void GoOnLine(LPDISPATCH sink, LONG id) override;
    // Withdraws every recorded sink from the twins, unbinds every object and lets go of the
    // hardware document; the document's sinks hear that Hardware is null. recreate (FALSE
    // only from the destructor) then makes a fresh hardware document; when that fails the
    // operator is told and the document stays without one until the next call.
    void GoOffLine(BOOL recreate);
    // The Communication Setup dialog over window (nothing unless it is a window of this
    // program): the host dialog, with the back-up controller's settings for the model with
    // two controllers. OK stores what the operator set through the objects' setters ("Local"
    // as the host stores an empty one) and goes on line, without a sink, when the operator
    // pressed Go Online.
    void SetupCommPort(HWND window) override;
    // Command ID_ONLINE_GO_OFF_LINE, posted when the switcher refused the configuration.
    void OnGoOffLine();
    // The request properties' puts, also for the frame's and the view's dialogs: passed to
    // the hardware document, on line or not, which answers on sink (none: no answer).
    void SetSystemTimeMember(LPDISPATCH sink, LONG id, DATE systemTime);
    void SetMonitorBroadcastMessageMember(LPDISPATCH sink, LONG id, LPCTSTR message);
    void SetMonitorBroadcastMessage(LPDISPATCH sink, LONG id, LPCTSTR message) override
    {
        SetMonitorBroadcastMessageMember(sink, id, message);
    }
    void ExecuteAlarmGuide(SHORT page) override { m_alarmGuide.ExecuteAlarmGuide(page); }
    BOOL IsGoingOnLine() const { return m_onLineState.IsGoingOnLine(); }
    // The on-line flags and the pending GoOnLine's sink (CDocumentOnLineState).
    CDocumentOnLineState& GetOnLineState() { return m_onLineState; }

    // The binding to the hardware document (CDocumentBinding).
    LONG AttachHardwareDocument(COleDispatchDriver& driver) { return m_binding.AttachHardwareDocument(driver); }
    void BindHardwareObjects(LONG cookie) { m_binding.BindHardwareObjects(cookie); }
    void BindTable(CCorvaneTable& table, LONG twinCookie, UINT& index)
    {
        m_binding.BindTable(table, twinCookie, index);
    }
    void UnbindHardwareObjects() { m_binding.UnbindHardwareObjects(); }
    CHardwareBindingTable* GetBindingTable() { return m_binding.GetBindingTable(); }
    // Takes the switcher's larger table sizes, smaller overlay positions, limits, options and
    // script length (hardware: the switcher's capacity); TRUE when the working capacity
    // changed. The proxy's errors go to the caller.
    BOOL AdoptHardwareCapacity(CHardwareCapacityProxy& hardware) { return m_sizing.AdoptHardwareCapacity(hardware); }
    // Cuts the working capacity's camera and keyboard limits to the switcher's and every table
    // that depends on them. TRUE.
    BOOL ApplyHardwareCameraAndKeyboardLimits(CHardwareCapacityProxy& hardware)
    {
        return m_sizing.ApplyHardwareCameraAndKeyboardLimits(hardware);
    }

    // The supervisor client and its watcher (CDocumentSupervisor).
    CSupervisorDriver* GetSupervisor() { return m_supervisor.GetSupervisor(); }
    void ReleaseSupervisor() { m_supervisor.ReleaseSupervisor(); }
    void WatchSupervisor() { m_supervisor.WatchSupervisor(); }
    BOOL IsWatchingSupervisor() { return m_supervisor.IsWatchingSupervisor(); }
    void WaitForWatcher() { m_supervisor.WaitForWatcher(); }

    // The advises and unadvises queued while the document binds (CDocumentAdviseQueue).
    void ProcessDeferredAdvises() { m_adviseQueue.ProcessDeferredAdvises(); }
    // The event handler the hardware document reports to; no reference added.
    CEventHandler& GetEventHandler();
    CHardwareDocumentProxy& GetHardwareDocument() { return m_hardwareDocument; }
    CAdviseList& GetDocumentAdviseList() { return m_adviseList; }

protected:
    // The last reference closes the document, which then ends.
    void OnFinalRelease() override;
    // Fills dialog from the on-line set-up (and the back-up controller for the dual dialog),
    // runs it and, on IDOK, stores what it holds and goes on line when asked.
    void RunCommunicationSetup(CCommSetupDlgBase& dialog, BOOL host, BOOL dual);

    // The host search that Refresh Host List runs.
    std::shared_ptr<CNetworkScan> m_pNetworkScan;

    DECLARE_MESSAGE_MAP()

private:
    // Holds the application for the document's lifetime, also when the constructor throws.
    class CAppLock {
    public:
        CAppLock();
        CAppLock(const CAppLock&) = delete;
        CAppLock& operator=(const CAppLock&) = delete;
        ~CAppLock();
    };
    // The name Save As proposes for a document that has no path yet.
    CString ProposedFileName() const;
    // A temporary root storage for a document that has none (made by its class factory).
    BOOL EnsureRootStorage();
    void StoreContents(CArchive& archive);
    void LoadContents(CArchive& archive, UINT schema);
    void LoadAudioAndServiceRequests(CArchive& archive, UINT schema);
    void UpdateAfterLoad();

    CCommunicationPort& PortOf(CommunicationPortRole port);

    // ---- Views and windows (CorvDocViews.cpp) ----
    // Keeps the document while HideViews destroys its last view.
    void OnChangedViewList() override;
    // An embedded document that automation clients still reference: a reference besides the
    // visible lock.
    BOOL IsReferencedEmbedded() const { return m_bEmbedded && m_dwRef > (m_views.AreViewsVisible() ? 1 : 0); }
    CDocumentViews m_views{*this};
    CDocumentModifiedFlags m_modifiedFlags{*this};
    BOOL m_bClosing = FALSE;

    // ---- Going on line and off line (CorvDocOnLine.cpp) ----
    // The destructor's part: the event handler withdrawn, off line, supervisor and watcher gone.
    void LeaveHardwareForDestruction();
    // Makes a fresh hardware document; the operator is told when that fails.
    void RecreateHardwareDocument();
    // The Communication Setup fields of controller, and the setters they go through.
    static CControllerSetupFields SetupFieldsOf(const CSystemControllerInterface& controller);
    static void ApplySetupFields(const CControllerSetupFields& fields, CSystemControllerInterface& controller);

    CDocumentOnLineState m_onLineState;
    CDocumentBinding m_binding{*this};
    CDocumentAdviseQueue m_adviseQueue{*this};
    CDocumentSupervisor m_supervisor{*this};
    COwnedTarget<CEventHandler> m_pEventHandler;

    CAppLock m_appLock;
    CAdviseList m_adviseList;
    std::unique_ptr<CStatus> m_pStatus;
    CHardwareDocumentProxy m_hardwareDocument;
    CDocumentSizing m_sizing;
    CDocumentObject<CCapacity> m_modelCapacity;
    CDocumentObject<CCapacity> m_capacity;
    CDocumentObject<COnLineSetup> m_onLineSetup;
    CDocumentObject<CUsers> m_users;
    CDocumentObject<CKeyboards> m_keyboards;
    CDocumentObject<CCameras> m_cameras;
    CDocumentObject<CMonitors> m_monitors;
    CDocumentObject<CMonitorGroups> m_monitorGroups;
    CDocumentObject<CAlarms> m_alarms;
    CDocumentObject<CSequences> m_sequences;
    CDocumentObject<CTimeEvents> m_timeEvents;
    CDocumentObject<CCommunicationPortSetup> m_communicationPortSetup;
    CDocumentObject<CMiscellaneousSetup> m_miscellaneousSetup;
    CDocumentObject<CAudioGroups> m_audioGroups;
    CDocumentObject<CServiceRequests> m_serviceRequests;
    CDocumentObject<CScript> m_script;
    CDocumentObject<CBackUpController> m_backUpController;
    CGridSize m_gridSize;

    BOOL m_bLoading = FALSE;
    BOOL m_bSizingServiceRequests = FALSE;
    std::vector<CString> m_hostList;
    BOOL m_bRefreshAlarmGroupPage = FALSE;
    BOOL m_bRefreshAlarmMonitorPage = FALSE;
    CDocumentStatusApplication m_statusApplication{*this};
    std::vector<LONG> m_monitorFlags;
    CDocumentTransfers m_transfers{*this};
    COwnedTarget<CConfigureVideoLossResponseSink> m_pVideoLossResponseSink;

    // ---- The automation interface ICorvaneArchiveDocument (CorvDocAutomation.cpp) ----
    // Reached through the document's IDispatch and QueryInterface for the interface's IID.
    // Members that pass a call on to the hardware document hold the document meanwhile.
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

public:
    // Whether automation clients hold the document: embedded, with a reference besides the
    // one the document holds on itself while its views show.
    BOOL IsHeldByClients() const { return IsReferencedEmbedded(); }

private:
    // Releases a parked client object, swallowing what its release throws.
    struct CSwallowingRelease {
        void operator()(IDispatch* dispatch) const;
    };
    // The document's cookie, once a client asked for it, is revoked when the document goes.
    struct CCookieRegistration {
        CCookieRegistration() = default;
        CCookieRegistration(const CCookieRegistration&) = delete;
        CCookieRegistration& operator=(const CCookieRegistration&) = delete;
        ~CCookieRegistration();
        LPDISPATCH m_pObject = nullptr;
    };

    LONG GetObjectTypeMember();
    SHORT GetVersionMember();
    SHORT GetSoftwareRevisionMember();
    // The tables and set-ups, each with a reference.
    LPDISPATCH GetCommunicationPortSetupMember();
    LPDISPATCH GetMiscellaneousSetupMember();
    LPDISPATCH GetCamerasMember();
    LPDISPATCH GetMonitorsMember();
    LPDISPATCH GetSequencesMember();
    LPDISPATCH GetKeyboardsMember();
    LPDISPATCH GetUsersMember();
    LPDISPATCH GetMonitorGroupsMember();
    LPDISPATCH GetAlarmsMember();
    LPDISPATCH GetTimeEventsMember();
    LPDISPATCH GetQSLScriptMember();
    LPDISPATCH GetBackUpControllerMember();
    LPDISPATCH GetAudioGroupsMember();
    LPDISPATCH GetServiceRequestsMember();
    LPDISPATCH GetSystemCapacityMember();
    // The hardware document while on line (asked of its dispatcher by its cookie), with a
    // reference; null off line.
    LPDISPATCH GetHardwareMember();
    // The document's cookie in this process.
    LONG GetCookieMember();
    // The documents collection and the application object this document hands out, made on
    // first use and kept with the document; each answer with a reference. Null in a process
    // without the server's application.
    LPDISPATCH GetDocumentsMember();
    LPDISPATCH GetApplicationMember();

    // The request properties: passed to the hardware document, which answers on sink; a get
    // off line answers at once (0.0, null, 0, FALSE, empty) without asking it.
    DATE GetSystemTimeMember(LPDISPATCH sink, LONG id);
    BSTR GetMonitorBroadcastMessageMember(LPDISPATCH sink, LONG id);
    SHORT GetControllerInUseMember(LPDISPATCH sink, LONG id);
    void SetControllerInUseMember(LPDISPATCH sink, LONG id, SHORT controller);
    BOOL GetControllerMirroringEnabledMember(LPDISPATCH sink, LONG id);
    void SetControllerMirroringEnabledMember(LPDISPATCH sink, LONG id, BOOL enabled);
    VARIANT GetWideMonitorBroadcastMessageMember(LPDISPATCH sink, LONG id);
    void SetWideMonitorBroadcastMessageMember(LPDISPATCH sink, LONG id, const VARIANT& message);

    BOOL GetOnLineMember();
    // The on-line set-up's connection settings.
    LONG GetBaud();
    void SetBaud(LONG baud);
    SHORT GetDataBits();
    void SetDataBits(SHORT dataBits);
    SHORT GetStopBits();
    void SetStopBits(SHORT stopBits);
    SHORT GetParity();
    void SetParity(SHORT parity);
    BOOL GetHandshaking();
    void SetHandshaking(BOOL handshaking);
    BSTR GetHost();
    void SetHost(LPCTSTR host);
    SHORT GetComPort();
    void SetComPort(SHORT comPort);
    BSTR GetCorvaneID();
    void SetCorvaneID(LPCTSTR corvaneID);
    BOOL GetAutoBaud();
    void SetAutoBaud(BOOL autoBaud);

    LPDISPATCH GetDocumentMember();
    // The document's centralized dispatcher, made on first use, with a reference.
    LPDISPATCH GetCentralizedDispatcherMember();
    // The document answers transfers of its own without doing anything.
    void Download(LPDISPATCH sink, LONG id);
    void Upload(LPDISPATCH sink, LONG id);
    // Records (removes) sink on the document and, on line, on the hardware document.
    void AdviseMember(LPDISPATCH sink, LONG id);
    void UnadviseMember(LPDISPATCH sink, LONG id);
    void PerformQSL(LPCTSTR command, LPDISPATCH sink, LONG id);
    // On line passed to the hardware document; off line nothing.
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id);

    // The first argument is not used. Access level 3 (with the status server running and on
    // line) shows the status window at that level, off line dialog 208 says why not; any
    // other level activates the document. A level that does not convert does nothing.
    void SetVisibleMember(BOOL visible, const VARIANT& accessLevel);
    // The document's path, its file name and its folder (the path without the file name and
    // its separator, "." for a bare name); null without a path.
    BSTR GetFullName();
    BSTR GetName();
    BSTR GetPath();
    // TRUE when the document has unsaved changes (the callers read it so).
    BOOL GetSaved();
    // Saves under filename, which becomes the document's path; none: File Save. A name that
    // does not convert is refused with a message.
    void SaveAs(const VARIANT& filename);

    // The object a client parks on the document, with a reference; null when none.
    LPDISPATCH GetClientDispatch();
    void SetClientDispatch(LPDISPATCH client);
    void ResetClientDispatch();
    // The status client's modified flag; setting it marks the document modified too.
    BOOL GetStatusAppModified();
    void SetStatusAppModified(BOOL modified);
    // Shows message in the main frame's status bar, and with echo also sends it to the
    // document's sinks (WriteStatusLine with the text alone).
    void StatusLineMessage(LPCTSTR message, BOOL echo);
    // The first keyboard, of the first KeyboardLimit, with monitor as its AT primary monitor
    // (answer 1) or AT preview monitor (answer 2, also when both); its number goes to
    // keyboard. None: 0 and 0.
    SHORT GetMonitorOATHStatus(LONG monitor, LONG* keyboard);
    // The AT primary and AT preview monitors of keyboard (1-based) and 1; for a keyboard that
    // does not exist 0, the outputs left alone.
    SHORT GetKeyboardOATHStatus(LONG keyboard, LONG* primary, LONG* preview);
    // The application's operator user name and password.
    void SetUserLoginInfo(LPCTSTR userName, LPCTSTR password);

    // GoOffLine and GoOffLineAndResetSystem: off line, with a fresh hardware document.
    void GoOffLineMember();
    // The Communication Setup dialog over the window with that handle.
    void SetupCommPortMember(LONG window);
    void SaveMember();
    // Closes the document as its frame would, with save_changes first saving it: under
    // filename when one is given, else File Close (which asks). Arguments that do not convert
    // are refused with a message.
    void CloseMember(const VARIANT& saveChanges, const VARIANT& filename);
    // Shows the document and has its first view show that table page and entry.
    void JumpToTable(SHORT table, LONG entry);
    // The program's rights line.
    BSTR GetCopyright();
    // The hand-off component's document, with a reference; null without one.
    LPDISPATCH GetScenefield();
    // The alarm set-up wizard's members (CAlarmGuideClient).
    void ActivateAlarmGuidePage(SHORT pageID);
    void ReleaseAlarmGuide();
    void SetAlarmsOfType(SHORT type, VARIANT* idArray);
    BOOL GetAlarmsOfType(SHORT type, VARIANT* idArray);

    // The clients of the alarm set-up wizard, the tracker and the hand-off component.
    CAlarmGuideClient m_alarmGuide{this};
    CTrackerClient m_tracker{this};
    CViruvadClient m_viruvad{this};

    std::unique_ptr<IDispatch, CSwallowingRelease> m_pClientDispatch;
    COwnedTarget<CCmdTarget> m_pDocumentsObject;
    COwnedTarget<CCmdTarget> m_pApplicationObject;
    CCookieRegistration m_cookie;
    CComPtr<IDispatch> m_pCentralizedDispatcher;
};

}  // namespace corvane::corv
