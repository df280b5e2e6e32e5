/*
 * Keeps a fixed number of path slots in order of use and copies them to and from the application's
 * profile. The constructor sets the number of slots, and Add and Remove only shift and overwrite
 * them, so GetSize stays constant and an empty string marks a free slot. ReadList and WriteList
 * pair slot and value through EntryName and do nothing without an application object.
 */
#include "platform/mfc/RecentFileList.h"

#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

CString FullPath(LPCTSTR path)
{
    // With the error code overload a failure does not throw; the path is then kept as it was
    // given.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return CString(path);
    // Normalising works on the text alone: "/a/b/../c.txt" becomes "/a/c.txt", but symbolic links
    // are not resolved.
    return CString(absolute.lexically_normal().c_str());
}

}  // namespace

CRecentFileList::CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size)
    : m_nStart(start), m_strSectionName(section), m_strEntryFormat(entryFormat),
      m_arrNames(static_cast<std::size_t>(std::max(size, 0)))
{
}

void CRecentFileList::Add(LPCTSTR path)
{
    // Without slots, end() - 1 below would not be a valid position.
    if (m_arrNames.empty())
        return;
    const CString full = FullPath(path);
    auto at = std::find(m_arrNames.begin(), m_arrNames.end(), full);
    // A new path takes over the last slot. With A, B, C, adding C rotates to C, A, B; adding D
    // rotates the same way and then overwrites the front, giving D, A, B.
    if (at == m_arrNames.end())
        at = m_arrNames.end() - 1;
    std::rotate(m_arrNames.begin(), at, at + 1);
    m_arrNames.front() = full;
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    m_arrNames.erase(m_arrNames.begin() + index);
    // Refills the list to its fixed size: removing index 0 of A, B, C leaves B, C and an empty
    // slot.
    m_arrNames.emplace_back();
}

BOOL CRecentFileList::GetDisplayName(CString& name, int index, LPCTSTR currentDir) const
{
    if (index < 0 || index >= GetSize() || m_arrNames[static_cast<std::size_t>(index)].IsEmpty())
        return FALSE;
    const std::filesystem::path path(static_cast<LPCTSTR>(m_arrNames[static_cast<std::size_t>(index)]));
    const bool inCurrentDir = currentDir && path.parent_path() == std::filesystem::path(currentDir).lexically_normal();
    name = inCurrentDir ? CString(path.filename().c_str()) : m_arrNames[static_cast<std::size_t>(index)];
    return TRUE;
}

CString CRecentFileList::EntryName(int index) const
{
    CString entry;
    // The value names count from 1, so index 0 with "File%d" gives "File1".
    entry.Format(m_strEntryFormat, index + 1);
    return entry;
}

void CRecentFileList::ReadList()
{
    CWinApp* application = AfxGetApp();
    if (!application)
        return;
    for (int i = 0; i < GetSize(); ++i)
        m_arrNames[static_cast<std::size_t>(i)] = application->GetProfileString(m_strSectionName, EntryName(i));
}

void CRecentFileList::WriteList()
{
    CWinApp* application = AfxGetApp();
    if (!application)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        const CString& name = m_arrNames[static_cast<std::size_t>(i)];
        application->WriteProfileString(m_strSectionName, EntryName(i),
                                        name.IsEmpty() ? nullptr : static_cast<LPCTSTR>(name));
    }
}
