// CConfigurationDocument: what the configuration objects need of the document they belong
// to. The configuration document (CCorvDoc) implements it; the objects hold a pointer to it
// and never outlive its use (a row that leaves its document forgets the pointer).
//
// UI thread only.
#pragma once

#include "platform/ole/Dispatch.h"

class CCmdTarget;
class CCorvaneTable;
class CHardwareDispatch;
class CNoRawDataCorvaneObject;

// What every configuration object answers for Version and SoftwareRevision, with or without
// a document.
inline constexpr SHORT kDocumentVersion = 643;
inline constexpr SHORT kDocumentSoftwareRevision = 12;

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

protected:
    ~CConfigurationDocument() = default;
};
