// CConfigurationDocument: what the configuration objects need of the document they belong
// to. The configuration document (CCorvDoc) implements it; the objects hold a pointer to it
// and never outlive its use (a row that leaves its document forgets the pointer).
//
// UI thread only.
#pragma once

#include "platform/ole/Dispatch.h"

class CCmdTarget;
class CString;
struct IStorage;

namespace corvane {
class CHardwareDispatch;
}  // namespace corvane

namespace corvane::corv {

class CAlarms;
class CAudioGroups;
class CCameras;
class CCapacity;
class CCommunicationPortSetup;
class CCorvaneTable;
class CKeyboards;
class CMiscellaneousSetup;
class CMonitorGroups;
class CMonitors;
class CNoRawDataCorvaneObject;
class CScript;
class CSequences;
class CServiceRequests;
class CTimeEvents;
class CUsers;

// What every configuration object answers for Version and SoftwareRevision, with or without
// a document.
inline constexpr SHORT kDocumentVersion = 643;
inline constexpr SHORT kDocumentSoftwareRevision = 12;
// The schema the configuration file is written with; streams of older schemas are read
// through their gates, newer ones are refused.
inline constexpr UINT kDocumentSchema = 12;

// The switcher ports whose baud rate follows the switcher's fastest rate.
enum class CommunicationPortRole { Console, Printer, Alarm };

class CConfigurationDocument {
public:
    // The document as an automation object: its counts (which every reference on one of its
    // objects also holds) and its IDispatch.
    virtual CCmdTarget& GetDocumentTarget() = 0;
    // Whether the document is on line with the switcher through its hardware document.
    virtual BOOL IsOnLine() const = 0;
    // Whether the document lives embedded in a container.
    virtual BOOL IsEmbeddedDocument() const = 0;
    // Marks the document changed (TRUE) or saved (FALSE).
    virtual void SetDocumentModified(BOOL modified) = 0;
    // The system capacity object and the application, each with a reference; null when
    // there is none.
    virtual LPDISPATCH GetSystemCapacityDispatch() = 0;
    virtual LPDISPATCH GetApplicationDispatch() = 0;
    // The handle on the hardware document's centralized dispatcher, from which the proxies
    // of the document's objects are copied.
    virtual CHardwareDispatch& GetHardwareHandle() = 0;
    // While the document binds its objects to their twins and replays their sinks, advises
    // and unadvises are queued rather than done (QueueAdviseRequest).
    virtual BOOL IsBatchingAdvises() const = 0;
    virtual void QueueAdviseRequest(CNoRawDataCorvaneObject* object, LPDISPATCH sink, LONG id, BOOL advise) = 0;
    // Writes table alone to the document's file; 0 on success, else the failure.
    virtual LONG SaveTable(CCorvaneTable* table) = 0;
    // While a table's transfer runs, the configuration view (when it is the document's first
    // view) keeps its editors disabled; the transfer's end, or its failure to start, ends it.
    // BeginViewBusy answers TRUE when there is such a view.
    virtual BOOL BeginViewBusy() = 0;
    virtual void EndViewBusy() = 0;
    // The sink a transfer of table reports to when its caller named none; no reference
    // added, it lives as long as the table.
    virtual LPDISPATCH GetTransferSink(CCorvaneTable* table) = 0;
    // Whether the whole document is being loaded or saved: the tables then leave the
    // document's modified flag to the document.
    virtual BOOL IsLoadingDocument() const = 0;
    // Recomputes the document's modified flag from its tables'.
    virtual void UpdateModifiedFlag() = 0;
    // The root storage of the document's file, in which each table keeps its own storage; no
    // reference added; null while the document has no file.
    virtual IStorage* GetRootStorage() = 0;
    // The system model, 0 (no system) to 8.
    virtual SHORT GetSystemModel() const = 0;
    // The working capacity, by which the tables are sized and checked; no reference added;
    // null while the document has none.
    virtual CCapacity* GetCapacity() = 0;
    // Cuts the title of every keyboard of the keyboard table to its first length characters,
    // through the keyboard's title setter.
    virtual void CutKeyboardTitles(SHORT length) = 0;
    // The baud rate of one port of the communication-port set-up, and its Baud setter.
    virtual LONG GetPortBaud(CommunicationPortRole port) = 0;
    virtual void SetPortBaud(CommunicationPortRole port, LONG baud) = 0;

    // The document's tables, through which rows size their user and keyboard sets and reach
    // the rows of other tables; no reference added; null while the document has not made
    // the table.
    virtual CUsers* GetUsers() = 0;
    virtual CKeyboards* GetKeyboards() = 0;
    virtual CCameras* GetCameras() = 0;
    virtual CMonitors* GetMonitors() = 0;
    virtual CMonitorGroups* GetMonitorGroups() = 0;
    virtual CAlarms* GetAlarms() = 0;
    virtual CSequences* GetSequences() = 0;
    virtual CTimeEvents* GetTimeEvents() = 0;
    virtual CAudioGroups* GetAudioGroups() = 0;
    virtual CServiceRequests* GetServiceRequests() = 0;
    virtual CScript* GetScript() = 0;
    virtual CCommunicationPortSetup* GetCommunicationPortSetup() = 0;
    virtual CMiscellaneousSetup* GetMiscellaneousSetup() = 0;

    // Every view whose active editor page is pageCode redraws that page's icon cell of row,
    // after the row's icon changed.
    virtual void InvalidateIconCell(int pageCode, LONG row) = 0;
    // Ends the pause of the on-line status application that the video-loss configuration
    // asked for, restoring what the pause switched off.
    virtual void ResumeStatusApplicationAfter() = 0;
    // Asks the operator, in the modal Settings Have Changed dialog without a parent window,
    // whether to keep the serial settings that text reports as changed; TRUE for Yes.
    virtual BOOL AskKeepChangedSettings(const CString& text) = 0;
    // The main window is redrawn and every view of the document updates.
    virtual void UpdateAllViews() = 0;

protected:
    ~CConfigurationDocument() = default;
};

}  // namespace corvane::corv
