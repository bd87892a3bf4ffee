/*
 * Builds the list of metadata namespaces from a text table in the program's resources and finds
 * fields in it by key path. The table is parsed once, when the shared manager is first asked for,
 * and later additions go into the same list. One mutex guards the list, while the namespaces in it
 * are shared objects with a lock of their own.
 */
#include "metadata-kit/DXMetaNameSpaceManager.h"

#include "platform/Files.h"

namespace {

/// One line of namespaces.table, whose header explains the columns.
DXMetaProperty parseField(const QString& line, const QString& tag)
{
    const auto column = [&](int index) { return line.section('|', index, index).trimmed(); };
    auto property = DXMetaProperty::metaPropertyWithName(column(0), column(2), tag);
    property.localizedName = column(1);
    property.editable = column(3).contains(u"edit");
    property.multiple = column(3).contains(u"multiple");
    // "1=Manual; 2=Auto" gives the values "1" and "2". Only the first "=" splits, so a title may
    // contain another.
    for (const QString& code : column(4).split(';', Qt::SkipEmptyParts))
        property.metaCode.codeValues.append({code.section('=', 0, 0).trimmed(), code.section('=', 1).trimmed()});
    return property;
}

QList<std::shared_ptr<DXMetaNameSpace>> builtInNameSpaces()
{
    const QString table = QString::fromUtf8(files::read(QStringLiteral(":/metadata/namespaces.table")).valueOr({}));
    QList<std::shared_ptr<DXMetaNameSpace>> nameSpaces;
    DXMetaProperty field;
    for (const QString& line : table.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // "[exif] Camera" gives the tag "exif" and the name "Camera". A heading must precede
            // the first field, because `nameSpaces.last()` needs a list that is not empty.
            nameSpaces.append(std::make_shared<DXMetaNameSpace>(line.section(']', 0, 0).mid(1), line.section("] ", 1)));
            continue;
        }
        DXMetaProperty parsed = parseField(line, nameSpaces.last()->tag());
        if (line.startsWith(' ')) {
            // For a member "Fired" of "Flash", this turns the "exif.Fired" from `parseField` into
            // "exif.Flash.Fired".
            parsed.keyPath = field.keyPath + '.' + parsed.name;
            field.structure.push_back(parsed);
        } else {
            field = parsed;
        }
        // After a member line this adds the grown struct again, which replaces the shorter copy of
        // the same name. A struct therefore needs no closing mark in the table.
        nameSpaces.last()->addMetaProperty(field);
    }
    return nameSpaces;
}

} // namespace

DXMetaNameSpaceManager::DXMetaNameSpaceManager() : m_nameSpaces(builtInNameSpaces()) {}

DXMetaNameSpaceManager& DXMetaNameSpaceManager::sharedManager()
{
    static DXMetaNameSpaceManager manager;
    return manager;
}

void DXMetaNameSpaceManager::addMetaNameSpace(std::shared_ptr<DXMetaNameSpace> nameSpace)
{
    const std::scoped_lock lock(m_mutex);
    const auto found = std::ranges::find(m_nameSpaces, nameSpace->tag(), &DXMetaNameSpace::tag);
    if (found == m_nameSpaces.end())
        m_nameSpaces.append(std::move(nameSpace));
    else
        *found = std::move(nameSpace);
}

QList<std::shared_ptr<DXMetaNameSpace>> DXMetaNameSpaceManager::nameSpaces() const
{
    const std::scoped_lock lock(m_mutex);
    return m_nameSpaces;
}

std::shared_ptr<DXMetaNameSpace> DXMetaNameSpaceManager::nameSpaceWithTag(const QString& tag) const
{
    const std::scoped_lock lock(m_mutex);
    const auto found = std::ranges::find(m_nameSpaces, tag, &DXMetaNameSpace::tag);
    return found == m_nameSpaces.end() ? nullptr : *found;
}

std::optional<DXMetaProperty> DXMetaNameSpaceManager::metaPropertyWithKeyPath(const QString& keyPath) const
{
    const auto nameSpace = nameSpaceWithTag(keyPath.section('.', 0, 0));
    // The namespace accepts bare names too, so without the test for a dot the path "exif" would
    // look for a field called "exif".
    return nameSpace && keyPath.contains('.') ? nameSpace->metaPropertyWithKeyPath(keyPath) : std::nullopt;
}
