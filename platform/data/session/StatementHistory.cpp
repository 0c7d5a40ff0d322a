#include "StatementHistory.h"

#include "SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

namespace querysession {

namespace {

constexpr int kLimit = 1000;

} // namespace

StatementHistory::StatementHistory(QString folder) : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder)) {}

QString StatementHistory::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/lessondesk/query-history");
}

QString StatementHistory::fileFor(const QString& databasePath) const
{
    // One file per database: its name for the reader, a digest of its full path to keep two
    // databases of the same name apart.
    const QFileInfo info(databasePath);
    const QString full = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray digest = QCryptographicHash::hash(full.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    QString name = info.fileName();
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-' && c != u'_')
            c = u'_';
    return m_folder + u'/' + name + u'-' + QString::fromLatin1(digest) + QStringLiteral(".json");
}

void StatementHistory::load(const QString& databasePath)
{
    m_file = fileFor(databasePath);
    m_entries.clear();
    QFile file(m_file);
    if (file.open(QIODevice::ReadOnly)) {
        // A history is a help, never a reason to fail: an unreadable one starts afresh.
        const QJsonDocument document = QJsonDocument::fromJson(file.read(64 << 20));
        for (const QJsonValue& value : document.array())
            if (value.isString())
                m_entries << value.toString();
    }
    m_recall = int(m_entries.size());
}

void StatementHistory::add(const QString& statement)
{
    const QString text = statement.trimmed();
    if (!text.isEmpty() && (m_entries.isEmpty() || m_entries.constLast() != text)) {
        m_entries << text;
        while (m_entries.size() > kLimit)
            m_entries.removeFirst();
        save();
    }
    m_recall = int(m_entries.size());
}

void StatementHistory::clear()
{
    m_entries.clear();
    m_recall = 0;
    save();
}

std::optional<QString> StatementHistory::previous()
{
    if (m_recall == 0)
        return std::nullopt;
    return m_entries[--m_recall];
}

std::optional<QString> StatementHistory::next()
{
    if (m_recall >= m_entries.size())
        return std::nullopt;
    ++m_recall;
    return m_recall == m_entries.size() ? QString() : m_entries[m_recall];
}

void StatementHistory::save() const
{
    if (m_file.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // A history that cannot be written stays as it was on the disk, never emptied.
    SafeFileWriter file(m_file);
    if (file.open() && file.write(QJsonDocument(QJsonArray::fromStringList(m_entries)).toJson(QJsonDocument::Indented)))
        file.commit();
}

} // namespace querysession
