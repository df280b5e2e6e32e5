// CTableArchive: the archive a table writes itself to and reads itself from, over a stream of
// the configuration file or over a memory image (RawData, the clipboard, copies). Only a
// memory file is archived flat.
//
// CTableStorage: one table's storage in the configuration file, named by the table's name,
// and its stream, named by the table's name followed by " Stream". The stream begins with the
// class record of the table's class (16-bit schema, 16-bit name length, the name); the schema
// read becomes the archive's object schema.
//
// UI thread only, the thread of the document's root storage.
#pragma once

#include "platform/mfc/Archive.h"
#include "platform/mfc/OleStreamFile.h"
#include "platform/ole/Unknown.h"

namespace corvane::corv {

class CConfigurationDocument;

class CTableArchive : public CArchive {
public:
    // As CArchive; the archive does not own file.
    CTableArchive(CFile* file, UINT mode, int bufferSize);
};

class CTableStorage {
public:
    // Storing creates (replacing) the storage and its stream in the document's root storage
    // and writes the class record of object's class; loading opens them and reads the
    // record. A storage that cannot be opened or created throws COleException* with the
    // storage call's code (STG_E_INVALIDPOINTER for a document without a file); a stream
    // that cannot be opened throws CFileException* with its cause. A record that names no
    // class of the program, or a class that is neither object's nor derived from it, throws
    // CArchiveException* (badClass); a schema newer than that class's throws badSchema.
    CTableStorage(LPCTSTR objectName, CObject* object, CConfigurationDocument* document, BOOL loading, int bufferSize);
    CTableStorage(const CTableStorage&) = delete;
    CTableStorage& operator=(const CTableStorage&) = delete;
    // Without Close (a store that failed) nothing written is committed: a storage created
    // for storing stays empty.
    ~CTableStorage();

    // The archive over the stream, until Close.
    CTableArchive& GetArchive() { return m_archive; }
    // Closes the archive (writing what it buffers) and the stream; when storing, commits the
    // storage into the root storage (STGC_OVERWRITE), a failed commit throwing
    // COleException* with its code.
    void Close();

private:
    // Opens or creates the storage and its stream (into m_stream).
    CComPtr<IStorage> Open(LPCTSTR objectName, CConfigurationDocument* document, BOOL loading);
    void ReadClassRecord(const CObject& object);

    COleStreamFile m_stream;
    BOOL m_bStoring;
    CComPtr<IStorage> m_pStorage;
    CTableArchive m_archive;
};

}  // namespace corvane::corv
