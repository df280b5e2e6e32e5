/*
 * Shows a Qt file dialog driven by the Windows-style structure m_ofn. The constructor fills m_ofn,
 * DoModal copies it into the widget through SetUp, and a name then comes either from the user or
 * from a queue of prepared answers. Both routes pass through Accepts, which completes and checks
 * the name and writes it back to m_ofn.lpstrFile, where the Get functions read it. The queue and
 * the record of dialogs shown are shared by the whole process and have no lock.
 */
#include "platform/ui/FileDialog.h"

#include "platform/ui/LayerStrings.h"
#include "platform/ui/UiApplication.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

// Size of the name buffer with its closing NUL, so the longest path it holds has 259 characters.
constexpr DWORD kMaxPath = 260;

struct FileDialogHook {
    std::deque<std::optional<CString>> answers;  // nullopt: cancel
    // Filled by DoModal for dialogs that found an answer waiting, and emptied by
    // TakeShownFileDialogs.
    std::vector<ShownFileDialog> shown;
};

FileDialogHook& Hook()
{
    static FileDialogHook hook;
    return hook;
}

// The pairs of a filter in the dialog's form: text, NUL, patterns, NUL, ..., NUL.
struct FilterPair {
    QString text;
    QString patterns;
};

// Steps over one NUL-ended string at a time until it meets an empty text. "Text", NUL, "*.txt",
// NUL, NUL gives one pair; a null filter gives none.
std::vector<FilterPair> FilterPairs(LPCTSTR filter)
{
    std::vector<FilterPair> pairs;
    while (filter && *filter) {
        FilterPair pair;
        pair.text = QString::fromLocal8Bit(filter);
        filter += std::char_traits<char>::length(filter) + 1;
        // A text with no patterns after it is dropped, and the walk stops before it can step past
        // the closing NUL.
        if (!*filter)
            break;
        pair.patterns = QString::fromLocal8Bit(filter);
        filter += std::char_traits<char>::length(filter) + 1;
        pairs.push_back(pair);
    }
    return pairs;
}

// Qt's form: "text (patterns)", with the patterns blank-separated and "*.*" meaning every file.
QString QtFilterOf(const FilterPair& pair)
{
    // "Images" with "*.png; *.jpg" becomes "Images (*.png *.jpg)". Trimming removes the blank
    // after the semicolon.
    QStringList patterns = pair.patterns.split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
        pattern = pattern.trimmed();
        // Read as a plain wildcard, "*.*" would miss names without a dot.
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
    }
    return pair.text + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
}

// The error_code overload keeps a folder that cannot be read from throwing; such a path counts as
// absent.
bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

namespace {

// Tells a file's type and icon from its name alone. From its contents they would mean reading
// every file listed, and some (the kernel's message file) keep their reader waiting for ever.
class CNameOnlyIconProvider final : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        return info.isDir() ? QFileIconProvider::icon(QAbstractFileIconProvider::Folder)
                            : QFileIconProvider::icon(QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info);
        // MatchExtension keeps the lookup to the name's extension; the default mode may open the
        // file to look at its contents.
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
};

// Made before the dialog and ended after it, which uses it to its end.
struct IconProviderHolder {
    CNameOnlyIconProvider nameOnlyIcons;
};

}  // namespace

// Bases are built in the order listed and destroyed in reverse, so the holder comes first to make
// the icon provider outlive QFileDialog. As an ordinary member it would be destroyed before the
// dialog, which does not own it.
class CFileDialog::FileDialogWidget final : private IconProviderHolder, public QFileDialog {
public:
    FileDialogWidget()
    {
        // The icon provider works with Qt's own dialog, not with the platform's native one.
        setOption(QFileDialog::DontUseNativeDialog);
        setIconProvider(&nameOnlyIcons);
    }
};

// m_ofn points into m_fileBuffer, m_strDefExt and m_converted, so these must keep their storage
// for as long as m_ofn is used.
CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                         CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_strFilter(filter), m_strDefExt(defaultExt), m_fileBuffer(kMaxPath, '\0')
{
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_ofn.Flags = flags;
    m_ofn.nFilterIndex = 1;
    if (fileName) {
        const std::string name(fileName);
        // Copies at most 259 characters into a zeroed buffer, so the last NUL survives and a
        // longer name is cut short.
        std::copy_n(name.begin(), std::min<std::size_t>(name.size(), kMaxPath - 1), m_fileBuffer.begin());
    }
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = kMaxPath;
    m_ofn.lpstrDefExt = defaultExt ? static_cast<LPCTSTR>(m_strDefExt) : nullptr;
    if (filter) {
        const std::string given(filter);
        m_converted.assign(given.begin(), given.end());
        std::replace(m_converted.begin(), m_converted.end(), '|', '\0');
        // One NUL ends the last pattern and the second ends the list, even when the given filter
        // has no closing bars. The pointer is taken after both, since growing the buffer may move
        // it.
        m_converted.push_back('\0');
        m_converted.push_back('\0');
        m_ofn.lpstrFilter = m_converted.data();
    }
}

CFileDialog::~CFileDialog() = default;

CString CFileDialog::DialogTitle() const
{
    if (m_ofn.lpstrTitle)
        return CString(m_ofn.lpstrTitle);
    return AfxLayerString(m_bOpenFileDialog ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE);
}

// Uses the queue when an answer is waiting at the start and the real dialog otherwise. The widget
// is built, set up and attached either way, so OnInitDialog overrides find it in both cases.
INT_PTR CFileDialog::DoModal()
{
    EnsureUiApplication();
    FileDialogHook& hook = Hook();
    const bool answered = !hook.answers.empty();
    if (answered) {
        // Recorded before any answer is tried, because Accepts overwrites lpstrFile and the record
        // should hold the name first proposed.
        hook.shown.push_back({m_bOpenFileDialog, DialogTitle(), CString(m_ofn.lpstrInitialDir),
                              CString(m_ofn.lpstrFile), m_strFilter, m_strDefExt, m_ofn.Flags});
    }
    FileDialogWidget dialog;
    SetUp(dialog);
    Attach(&dialog, 0);
    OnInitDialog();
    const INT_PTR result = answered ? RunAnswered() : RunDialog(dialog);
    // The widget is a local of this call, so the link to it must be cut before it is destroyed.
    Detach();
    return result;
}

void CFileDialog::SetUp(FileDialogWidget& dialog) const
{
    dialog.setWindowTitle(QString::fromLocal8Bit(static_cast<LPCTSTR>(DialogTitle())));
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                              : QFileDialog::AnyFile);
    // The overwrite question is asked once, with the others, in Accepts.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (const FilterPair& pair : FilterPairs(m_ofn.lpstrFilter))
        filters << QtFilterOf(pair);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // nFilterIndex counts from 1. The cast to a signed type comes before the subtraction, so 0
        // gives -1 and is clamped to the first filter; 5 with two filters selects the second.
        const qsizetype index = std::clamp<qsizetype>(static_cast<qsizetype>(m_ofn.nFilterIndex) - 1, 0,
                                                      filters.size() - 1);
        dialog.selectNameFilter(filters[index]);
    }
    const std::filesystem::path proposed(m_ofn.lpstrFile);
    // An existing initial folder wins over the folder of the proposed name. If neither exists, the
    // dialog keeps its own starting folder.
    if (m_ofn.lpstrInitialDir && Exists(m_ofn.lpstrInitialDir))
        dialog.setDirectory(QString::fromLocal8Bit(m_ofn.lpstrInitialDir));
    else if (proposed.has_parent_path() && Exists(proposed.parent_path()))
        dialog.setDirectory(QString::fromLocal8Bit(proposed.parent_path().c_str()));
    if (!proposed.empty())
        dialog.selectFile(QString::fromLocal8Bit(proposed.filename().c_str()));
    if (m_ofn.lpstrDefExt)
        dialog.setDefaultSuffix(QString::fromLocal8Bit(m_ofn.lpstrDefExt));
}

// A refused answer is followed by the next one, as a user would try again, and running out counts
// as Cancel. Answers left after an accepted one wait for the next dialog.
INT_PTR CFileDialog::RunAnswered()
{
    FileDialogHook& hook = Hook();
    while (!hook.answers.empty()) {
        // Copied, because pop_front destroys the element at the front.
        const std::optional<CString> answer = hook.answers.front();
        hook.answers.pop_front();
        if (!answer)
            return IDCANCEL;
        if (Accepts(*answer))
            return IDOK;
    }
    return IDCANCEL;
}

INT_PTR CFileDialog::RunDialog(FileDialogWidget& dialog)
{
    // A refused choice shows the same dialog again with its state kept; the loop ends with an
    // accepted name or when the user cancels.
    while (dialog.exec() == QDialog::Accepted) {
        const QStringList chosen = dialog.selectedFiles();
        if (!chosen.isEmpty() && Accepts(CString(chosen.front().toLocal8Bit().constData())))
            return IDOK;
    }
    return IDCANCEL;
}

BOOL CFileDialog::Accepts(const CString& chosen)
{
    std::filesystem::path path(static_cast<LPCTSTR>(chosen));
    // A folder is where to look, never the file chosen (Open with an empty name gives it).
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        return FALSE;
    // Runs before the existence checks so that they test the final name. With "txt" as the
    // default, "notes" becomes "notes.txt" while "notes.old" stays as it is.
    if (m_ofn.lpstrDefExt && *m_ofn.lpstrDefExt && !path.has_extension())
        path += std::string(".") + m_ofn.lpstrDefExt;
    if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !Exists(path))
        return FALSE;
    // A bare name such as "notes.txt" has no parent path, so the current folder is checked
    // instead.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if ((m_ofn.Flags & OFN_PATHMUSTEXIST) && !Exists(folder))
        return FALSE;
    if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
        const CString question = CString(path.c_str()) + " already exists.\nDo you want to replace it?";
        if (ShowMessageBox(this, question, DialogTitle(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return FALSE;
    }
    const std::string full = path.string();
    // Leaves room for the NUL: with nMaxFile at 260, a path of 259 characters fits and one of 260
    // is refused.
    if (full.size() >= m_ofn.nMaxFile)
        return FALSE;
    std::copy(full.c_str(), full.c_str() + full.size() + 1, m_ofn.lpstrFile);
    // The path is stored first so that an OnFileNameOK override can read it through GetPathName.
    // TRUE from the override refuses the name, hence the negation.
    return !OnFileNameOK();
}

BOOL CFileDialog::OnInitDialog()
{
    return TRUE;
}

BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}

CString CFileDialog::GetPathName() const
{
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const
{
    return CString(std::filesystem::path(m_ofn.lpstrFile).filename().c_str());
}

CString CFileDialog::GetFileExt() const
{
    const std::string extension = std::filesystem::path(m_ofn.lpstrFile).extension().string();
    // The extension comes with its dot, which is skipped: "archive.tar.gz" gives "gz", and
    // GetFileTitle gives "archive.tar".
    return CString(extension.empty() ? "" : extension.c_str() + 1);
}

CString CFileDialog::GetFileTitle() const
{
    return CString(std::filesystem::path(m_ofn.lpstrFile).stem().c_str());
}

// Answers are used in the order they were queued, and they pass the same checks as a name typed by
// the user.
void QueueFileDialogAnswer(LPCTSTR path)
{
    Hook().answers.emplace_back(CString(path));
}

void QueueFileDialogCancel()
{
    Hook().answers.emplace_back(std::nullopt);
}

std::vector<ShownFileDialog> TakeShownFileDialogs()
{
    std::vector<ShownFileDialog> shown;
    // Swapping empties the shared record, so the next call returns just the dialogs shown since
    // this one.
    shown.swap(Hook().shown);
    return shown;
}
