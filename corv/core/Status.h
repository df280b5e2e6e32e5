// CStatus: a configuration document's client of the status and event-log server
// ("Stat.Document", an in-process server). It starts and stops the server's status run while
// the document is on line, keeps the operator's wishes for the status display and for
// logging to file, lets the operator edit the logging options, and keeps the server's own
// settings in the configuration file ("Status App Storage" / "Status App Stream").
//
// Without a status server (none installed, or one without a persistence interface) the
// document works on: questions answer FALSE and operations succeed, except Start and
// EditOptions, which say why they cannot.
//
// Owned by its document, which it keeps a pointer to; UI thread only. Automation clients may
// also create one by its class id (kCorvStatusClass): that one has no document and no server.
#pragma once

#include "corv/core/StatDocDriver.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/ole/Storage.h"
#include "platform/ole/Unknown.h"

class CArchive;

namespace corvane::corv {

class CClientDocument;

// The status server is created this often, one attempt right after the other.
inline constexpr int kStatusServerAttempts = 5;

class CStatus : public CCmdTarget {
    DECLARE_DYNCREATE(CStatus)

public:
    // A client without document and without server (the class factory's).
    CStatus();
    // Creates the status server; when that fails, or the server cannot save its settings,
    // shows why (once; a client's document logs it, see CClientDocumentScope) and works on
    // without it.
    explicit CStatus(CClientDocument* document);
    CStatus(const CStatus&) = delete;
    CStatus& operator=(const CStatus&) = delete;
    ~CStatus() override;

    // Called by the document's destructor: ends any status run, swallowing every failure.
    void Shutdown();

    // The document is on line and the server's status run is going.
    BOOL IsRunning();
    // IsRunning, and the status window shows.
    BOOL IsVisible();
    // IsRunning, and the server logs to file.
    BOOL IsLogging();

    // Switches logging to file off; the status run ends too unless the display is wished.
    void StopLogging();
    // Hides the status window and, when forced or when the server is not logging to file,
    // ends the status run. FALSE when the server refused to end it.
    BOOL Stop(BOOL force);
    // Starts the status run for the document (checkOnly: only checks that a server exists)
    // and applies the wishes. FALSE, after a message saying why, when it cannot.
    BOOL Start(BOOL checkOnly);
    // Lets the operator edit the logging options; an accepted change marks the options and
    // the document modified. FALSE, after a message, when the server cannot.
    BOOL EditOptions();
    // EditOptions, unless one is already running, which answers TRUE at once.
    BOOL EditOptionsOnce();
    // The document came on line: ends any earlier status run, takes the saved wishes and
    // starts the server when either is set.
    void ComeOnLine();

    // The document's status options item: the two saved wishes and the server's storage
    // (schema: the document's schema when loading, the one it passes when storing). Files
    // of schema 0 to 4, 0xFFFF and 0xFFFFFFFF hold no options. Without a status server the
    // storage is written with an empty stream and is not read. Throws COleException* when
    // the storage is missing while a server wants it, or when the server's save or the
    // commit fails; the archive's exceptions pass on.
    void SerializeOptions(CArchive& ar, UINT schema);

    // The options changed since the last save; setting either value marks the document
    // modified.
    BOOL GetModified() const { return m_bModified; }
    void SetModified(BOOL modified);

    // Gives the running status server the operator's level (1 to 4).
    void SetServerUserLevel(SHORT level) { m_driver.SetUserLevel(level); }

    // The wishes for the current time on line (the view's Display and Log to File
    // commands), and the saved ones, which the file keeps and which become the wishes each
    // time the document comes on line (the Auto Start commands).
    BOOL GetDisplayWish() const { return m_bDisplayWish; }
    void SetDisplayWish(BOOL wish) { m_bDisplayWish = wish; }
    BOOL GetLoggingWish() const { return m_bLoggingWish; }
    void SetLoggingWish(BOOL wish) { m_bLoggingWish = wish; }
    BOOL GetSavedDisplayWish() const { return m_bSavedDisplayWish; }
    void SetSavedDisplayWish(BOOL wish) { m_bSavedDisplayWish = wish; }
    BOOL GetSavedLoggingWish() const { return m_bSavedLoggingWish; }
    void SetSavedLoggingWish(BOOL wish) { m_bSavedLoggingWish = wish; }

private:
    BOOL HasServer() const { return m_driver.m_lpDispatch != nullptr; }
    BOOL CreateServer();
    void ReportMissingServer();
    // The server's Initialize when it has no run (never initialised, or its last run
    // ended). FALSE, after its message, when the server refused.
    BOOL InitializeServer();
    CString TitledText(UINT id) const;
    void LoadServerOptions();
    void StoreServerOptions();
    void TakeSavedWishes();

    CClientDocument* m_pDocument;
    BOOL m_bDisplayWish = FALSE;
    BOOL m_bLoggingWish = FALSE;
    BOOL m_bSavedDisplayWish = FALSE;
    BOOL m_bSavedLoggingWish = FALSE;
    CStatDocDriver m_driver;
    BOOL m_bModified = TRUE;
    CComPtr<IPersistStreamInit> m_pPersist;
    BOOL m_bEditingOptions = FALSE;
};

}  // namespace corvane::corv
