// CRecentFileList: the application's list of recently used files, newest first, kept in the
// application's profile (CWinApp::GetProfileString) as the values "File1", "File2", ... of
// one section ("Recent File List" for LoadStdProfileSettings). GUI thread only.
#pragma once

#include "platform/mfc/String.h"

#include <vector>

class CRecentFileList {
public:
    // Entries answer commands start, start + 1, ...; section and entryFormat ("File%d", 1
    // for the newest) name the profile values; size is the most entries kept. The list
    // starts empty (ReadList fills it).
    CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size);
    virtual ~CRecentFileList() = default;

    // The most entries kept, and the entry at index (0 the newest; empty where there is none).
    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    CString& operator[](int index) { return m_arrNames.at(static_cast<std::size_t>(index)); }

    // Puts the absolute, normalised form of path first; an entry naming the same path moves
    // up rather than repeating, and the oldest falls off a full list.
    virtual void Add(LPCTSTR path);
    // Drops the entry at index; the later ones move up. An index outside the list is ignored.
    virtual void Remove(int index);

    // How a menu shows entry index: the file name alone when its folder is currentDir (may be
    // null), else the whole path. FALSE for an empty entry.
    BOOL GetDisplayName(CString& name, int index, LPCTSTR currentDir) const;

    // Read and write every entry through the application's profile; empty entries are written
    // as removed values, so a shorter list leaves no stale "FileN" behind.
    virtual void ReadList();
    virtual void WriteList();

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;

private:
    CString EntryName(int index) const;

    std::vector<CString> m_arrNames;
};
