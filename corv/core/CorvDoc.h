// CCorvDoc: the configuration document, one switcher configuration. It is bound from its
// construction to a document of its own in the hardware server ("CorvaneHardware.Document.1"),
// and holds the configuration's tables in a fixed order.
//
// Lifetime: made by the document template (File New and Open) or by its class factory
// ("Corvane.Document.1"); it keeps the application running (AfxOleLockApp) while it exists
// and ends when it is closed or its last reference goes. UI thread only.
#pragma once

#include "corv/core/DocumentTables.h"
#include "corv/core/proxies/HardwareDocumentProxy.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Time.h"
#include "platform/ui/OleDocument.h"

inline constexpr char kHardwareDocumentProgId[] = "CorvaneHardware.Document.1";
// CreateHardwareDocument tries this often before it gives up.
inline constexpr int kHardwareDocumentAttempts = 5;

class CCorvDoc : public COleDocument {
    DECLARE_DYNCREATE(CCorvDoc)

public:
    // Takes the application's new-document model, creates the hardware document and sets the
    // model's default baud rates. Throws CHardwareDocCreationException when the hardware
    // document cannot be created.
    CCorvDoc();
    // Lets go of the hardware document.
    ~CCorvDoc() override;

    // Creates the hardware document and attaches it, in kHardwareDocumentAttempts attempts
    // one right after the other; each failure writes a trace line to standard error. Throws
    // CHardwareDocCreationException after the last failure, or when the new document does not
    // answer the members attaching reads.
    void CreateHardwareDocument();
    // Binds the document's hardware handle to the centralized dispatcher of the hardware
    // document behind driver and keeps its cookie, which it returns. The driver keeps its own
    // reference. Throws the driver's exceptions when the hardware document does not answer.
    LONG AttachHardwareDocument(COleDispatchDriver& driver);
    // The hardware document's cookie; 0 while none is attached.
    LONG GetHardwareDocumentCookie() { return m_hardwareDocument.GetHandle().GetCookie(); }
    // The hardware document's centralized dispatcher (no reference added); null while none is
    // attached.
    LPDISPATCH GetHardwareDispatcher() { return m_hardwareDocument.GetHandle().GetDispatcher(); }

    // Asks the hardware document to take the switcher off line and reset it. Throws what the
    // hardware handle throws (CO_E_OBJNOTCONNECTED while no hardware document is attached).
    void GoOffLineAndResetSystem();

    // The system model code: 0 none, 1 to 8 the switcher models.
    SHORT GetSystemModel() const { return static_cast<SHORT>(m_nSystemModel); }

    COnLineSetup& GetOnLineSetup() { return m_onLineSetup; }
    CBackUpController& GetBackUpController() { return m_backUpController; }
    CMiscellaneousSetup& GetMiscellaneousSetup() { return m_miscellaneousSetup; }

    // Date and time texts in the miscellaneous set-up's formats (DocumentDateTime.h).
    CString FormatDate(const CTime& time) const;
    CString FormatTime(const CTime& time) const;
    BOOL ParseDate(LPCTSTR text, CTime& time) const;
    BOOL ParseTime(LPCTSTR text, CTime& time) const;

    // TRUE when a view of the document is visible.
    BOOL GetVisible() const;
    // Brings the frame of the document's first view to the front; nothing without views.
    void Activate();

    // The modified flags of the document and its tables: all cleared (after a save or a failed
    // open), or all set (before Save As and after a failed save, so that the next save writes
    // everything).
    void ClearAllModified();
    void MarkAllModified();

    // Saves under pathName; a null or empty one is asked for in the configuration-file dialog
    // (the document's path, or its title cut to a file name, proposed), and refused with a
    // message when another open document has it. replace makes the name the document's path.
    // TRUE once saved (all flags then clear); FALSE when nothing was chosen or the save
    // failed (reported; all flags then set). A file that was there before a failed save is
    // left as it was.
    BOOL DoSave(LPCTSTR pathName, BOOL replace = TRUE) override;
    // The save question of the class library; when the document may go, its flags are
    // cleared.
    BOOL SaveModified() override;
    // A path that differs byte-wise from the current one becomes the document's; an embedded
    // document stays embedded.
    void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE) override;
    // A failed open leaves nothing marked modified.
    BOOL OnOpenDocument(LPCTSTR pathName) override;

    // File Close: a document that is not embedded closes the class library's way (asking to
    // save changes first); an embedded one that automation clients still reference stays open
    // for them.
    void OnFileClose();
    // File Save As: every table is written.
    void OnFileSaveAs();

protected:
    // The last reference closes the document, which then ends.
    void OnFinalRelease() override;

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

    void SetDefaultBaudRates();
    // The name Save As proposes for a document that has no path yet.
    CString ProposedFileName() const;
    // A temporary root storage for a document that has none (made by its class factory).
    BOOL EnsureRootStorage();

    CAppLock m_appLock;
    CHardwareDocumentProxy m_hardwareDocument;
    LONG m_nSystemModel = 0;
    COnLineSetup m_onLineSetup;
    CUsers m_users;
    CKeyboards m_keyboards;
    CCameras m_cameras;
    CMonitors m_monitors;
    CMonitorGroups m_monitorGroups;
    CAlarms m_alarms;
    CSequences m_sequences;
    CTimeEvents m_timeEvents;
    CCommunicationPortSetup m_communicationPortSetup;
    CMiscellaneousSetup m_miscellaneousSetup;
    CEventHandler m_eventHandler;
    CAudioGroups m_audioGroups;
    CServiceRequests m_serviceRequests;
    CScript m_script;
    CBackUpController m_backUpController;
    CGridSize m_gridSize;
};
