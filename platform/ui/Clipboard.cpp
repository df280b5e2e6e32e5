/*
 * Numbers clipboard formats by name and carries text and registered formats between byte vectors
 * and Qt's clipboard. RegisterClipboardFormat fills a table shared by the whole process;
 * MimeTypeOf turns a number back into its name and wraps that in a MIME type, which serves as the
 * key both when NewMimeData stores bytes and when GetClipboardFormatData looks for them. A format
 * must therefore be registered in this process before its bytes can be stored or found.
 */
#include "platform/ui/Clipboard.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/MimeData.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;

// Names that differ only in case compare as equal, so "Rows" and "ROWS" share one entry, which
// keeps the spelling registered first.
struct Caseless {
    bool operator()(const std::string& left, const std::string& right) const
    {
        return ::strcasecmp(left.c_str(), right.c_str()) < 0;
    }
};

struct FormatTable {
    std::mutex lock;
    std::map<std::string, UINT, Caseless> formats;
};

FormatTable& Formats()
{
    static FormatTable table;
    return table;
}

// The name a registered format was given; empty for any other number.
std::string FormatName(UINT format)
{
    FormatTable& table = Formats();
    const std::lock_guard<std::mutex> hold(table.lock);
    // The map is ordered by name, so a number is found by walking it; the name is copied out
    // before the lock is released.
    for (const auto& [name, number] : table.formats) {
        if (number == format)
            return name;
    }
    return {};
}

QClipboard* SystemClipboard()
{
    // A program with only a QCoreApplication has no clipboard to ask; the cast gives null then.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? QGuiApplication::clipboard()
                                                                                   : nullptr;
}

}  // namespace

QString MimeTypeOf(UINT format)
{
    const std::string name = FormatName(format);
    if (name.empty())
        return {};
    return QStringLiteral("application/x-corvane-format;value=\"%1\"").arg(QString::fromLatin1(name.c_str()));
}

// The caller owns the result. Formats that are not registered have no MIME type and are left out.
QMimeData* NewMimeData(const std::map<UINT, std::vector<BYTE>>& data)
{
    auto* mime = new QMimeData;
    for (const auto& [format, bytes] : data) {
        if (format == CF_TEXT) {
            // The text ends at its NUL.
            const auto end = std::find(bytes.begin(), bytes.end(), BYTE{0});
            mime->setText(QString::fromLocal8Bit(reinterpret_cast<const char*>(bytes.data()), end - bytes.begin()));
            continue;
        }
        const QString mimeType = MimeTypeOf(format);
        if (!mimeType.isEmpty())
            mime->setData(mimeType, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<qsizetype>(bytes.size())));
    }
    return mime;
}

BOOL SetClipboardContents(const CString& text, UINT format, const std::vector<BYTE>& bytes)
{
    COleDataSource source;
    const LPCTSTR chars = text;
    source.CacheGlobalData(CF_TEXT, std::vector<BYTE>(chars, chars + text.GetLength()));
    // CF_TEXT is passed over so that bytes cannot compete with the text cached above.
    if (format != 0 && format != CF_TEXT)
        source.CacheGlobalData(format, bytes);
    return source.SetClipboard();
}

BOOL IsClipboardTextAvailable()
{
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard == nullptr ? nullptr : clipboard->mimeData();
    return data != nullptr && data->hasText();
}

BOOL GetClipboardText(CString& text)
{
    if (!IsClipboardTextAvailable())
        return FALSE;
    const QByteArray bytes = SystemClipboard()->mimeData()->text().toLocal8Bit();
    text = CString(bytes.constData());
    return TRUE;
}

BOOL GetClipboardFormatData(UINT format, std::vector<BYTE>& bytes)
{
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard == nullptr ? nullptr : clipboard->mimeData();
    const QString mimeType = MimeTypeOf(format);
    if (data == nullptr || mimeType.isEmpty() || !data->hasFormat(mimeType))
        return FALSE;
    const QByteArray stored = data->data(mimeType);
    bytes.assign(stored.begin(), stored.end());
    return TRUE;
}

UINT RegisterClipboardFormat(LPCTSTR name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    FormatTable& table = Formats();
    const std::lock_guard<std::mutex> hold(table.lock);
    // Entries are never removed, so their count gives a free number: 0xC000 for the first name,
    // 0xC001 for the second. For a known name try_emplace leaves the entry alone and its old
    // number is answered.
    const UINT next = kFirstRegisteredFormat + static_cast<UINT>(table.formats.size());
    return table.formats.try_emplace(name, next).first->second;
}
