/*
 * Reads a property list from the preference folder and falls back to the embedded seed when the
 * file is missing or unusable. Each load decides anew whether the file is protected, and `save`
 * obeys that decision.
 */
#include "app/metadata/model/SeededFile.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

QString SeededFile::path() const
{
    return paths::join(client::DXCorvixUtil::preferenceFolder(), m_name);
}

QString SeededFile::seedPath() const
{
    return ":/metadata/" + m_name;
}

Result<QVariant> SeededFile::load(const std::function<bool(const QVariant&)>& isUsable)
{
    m_isProtected = false;
    Result<QVariant> content = plist::read(path());
    if (content && isUsable(*content))
        return content;

    if (content || !content.error().isNotFound()) {
        const Result<QString> aside = files::setAside(path());
        m_isProtected = !aside;
        // Returns the error before the seed is read, so the caller gets no content at all in this
        // case.
        RETURN_IF_FAILED(aside);
        logLine("%@ can't be read and was kept as %@", m_name, *aside);
    }
    content = plist::read(seedPath());
    // A failed write is logged at most, and the seed's content is still returned.
    if (content)
        save(*content);
    return content;
}

void SeededFile::save(const QVariant& content) const
{
    if (m_isProtected || !client::DXCorvixUtil::createFolder(paths::parent(path())))
        return;
    if (const Result<> written = plist::write(path(), content); !written)
        logLine("Can't save %@ : %@", m_name, written.error());
}
