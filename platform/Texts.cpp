#include "platform/Texts.h"

#include "platform/Files.h"

#include <QDirIterator>

#include <shared_mutex>

namespace {

class TextTable {
public:
    TextTable()
    {
        for (QDirIterator tables(":/texts", {"*.texts"}); tables.hasNext();)
            load(tables.next());
    }

    void load(const QString& path)
    {
        const std::unique_lock lock(m_mutex);
        for (const QString& line : QString::fromUtf8(files::read(path).valueOr({})).split('\n')) {
            const qsizetype separator = line.indexOf(" = ");
            if (separator < 0 || line.startsWith('#'))
                continue;
            QString wording = line.sliced(separator + 3).trimmed();
            if (wording.startsWith('"') && wording.endsWith('"') && wording.count('"') == 2)
                wording = wording.sliced(1, wording.size() - 2);
            m_wordings.insert(line.first(separator).trimmed(), wording.replace("\\n", "\n"));
        }
    }

    std::optional<QString> find(const QString& key) const
    {
        const std::shared_lock lock(m_mutex);
        const auto found = m_wordings.find(key);
        return found == m_wordings.end() ? std::nullopt : std::optional(*found);
    }

private:
    mutable std::shared_mutex m_mutex;
    QHash<QString, QString> m_wordings;
};

TextTable& table()
{
    static auto* const instance = new TextTable; // outlives background work at exit
    return *instance;
}

} // namespace

QString LocalizedString(const QString& key)
{
    return table().find(key).value_or(key);
}

void installTextTable(const QString& path)
{
    table().load(path);
}
