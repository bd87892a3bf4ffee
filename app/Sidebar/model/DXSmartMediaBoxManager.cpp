/*
 * Holds the list of smart media boxes and keeps it in step with a property list in the preference
 * folder. Adding, removing, moving and importing each build a new list and pass it to `save`,
 * which adopts it only once the file is written. Modifying changes the shared box in place and
 * restores it on failure. `load` accepts the present form, a map with a version, and the older
 * bare list, which it migrates and saves. A file that it can't read is set aside before the next
 * save writes a new one.
 */
#include "app/Sidebar/model/DXSmartMediaBoxManager.h"

#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Values.h"
#include "workflow/SearchCondition.h"

namespace {

const QString kListKey = QStringLiteral("smartmediabox");
const QString kVersionKey = QStringLiteral("version");

// Skips malformed entries, so one bad entry does not cost the others. An entry that isn't a map
// becomes an empty one and is rejected as well.
QList<SmartMediaBoxPtr> boxesFrom(const QVariantList& entries)
{
    QList<SmartMediaBoxPtr> boxes;
    for (const QVariant& entry : entries) {
        if (const auto box = DXSmartMediaBox::smartMediaBoxWithDictionary(entry.toMap()))
            boxes << box;
    }
    return boxes;
}

QVariantList entriesFrom(const QList<SmartMediaBoxPtr>& boxes)
{
    QVariantList entries;
    for (const SmartMediaBoxPtr& box : boxes)
        entries << box->dictionary();
    return entries;
}

/// Files without a version predate the unit "hours", which took the first place among the units of a recent period.
void migrationForHours(DXSmartMediaBox& box)
{
    constexpr int kOperationIndex = 2;
    constexpr int kUnitIndex = 4;
    const QString slicesPath = QStringLiteral("SearchCriteria.CriteriaSlices");

    QVariantList slices = values::atPath(box.criteriaDictionary, slicesPath).toList();
    for (QVariant& stored : slices) {
        QVariantMap slice = stored.toMap();
        QVariantList shown = displayValuesOfSlice(slice);
        const QString key = keyOfSlice(slice);
        const bool isDate = key == "kDXSearchCreateDate" || key == "kDXSearchImportDate";
        // Only date slices whose operation is 0 carry such a unit, and the list must reach index 4
        // to have one.
        if (!isDate || shown.size() <= kUnitIndex || values::toInteger(shown[kOperationIndex]) != 0)
            continue;
        // Every unit moved up by one place, so a stored 0 becomes 1.
        shown[kUnitIndex] = values::toInteger(shown[kUnitIndex]) + 1;
        slice["displayValues"] = shown;
        stored = slice;
        values::setAtPath(box.criteriaDictionary, slicesPath, slices);
    }
}

} // namespace

DXSmartMediaBoxManager& DXSmartMediaBoxManager::sharedManager()
{
    static DXSmartMediaBoxManager shared;
    return shared;
}

QString DXSmartMediaBoxManager::smartMediaBoxPath()
{
    return paths::join(client::DXCorvixUtil::preferenceFolder(), "smartMediaBox.plist");
}

// IDs are made afresh with each box object, so one obtained before a `load` finds nothing
// afterwards.
SmartMediaBoxPtr DXSmartMediaBoxManager::smartMediaBoxWithID(const QString& uniqueID) const
{
    const auto found =
        std::find_if(m_boxes.begin(), m_boxes.end(), [&](const auto& box) { return box->uniqueID == uniqueID; });
    return found == m_boxes.end() ? nullptr : *found;
}

bool DXSmartMediaBoxManager::containsMediaBox(const DXSmartMediaBox& box) const
{
    return std::any_of(m_boxes.begin(), m_boxes.end(), [&](const auto& other) { return other->name == box.name; });
}

bool DXSmartMediaBoxManager::load()
{
    const QString path = smartMediaBoxPath();
    // Each load judges the file anew. A missing file isn't unreadable, and the list in memory
    // stays as it was.
    m_fileIsUnreadable = false;
    if (!files::exists(path)) {
        logLine("Smart MediaBox file not exist. (%@)", path);
        return false;
    }

    // A failed read gives an invalid value, which is neither list nor map and so takes the path
    // for unreadable files below.
    const QVariant root = plist::read(path).valueOr({});
    const bool isLegacy = values::isList(root);
    const QVariant entries = isLegacy ? root : root.toMap().value(kListKey);
    if (!values::isList(entries)) {
        if (!values::isMap(root))
            logLine("Can't load Smart MediaBox file. File is unknown. (%@)", path);
        logLine("Can't load Smart MediaBox file. (%@)", path);
        // The list in memory is kept, and `save` now knows that it must not overwrite this file.
        m_fileIsUnreadable = true;
        return false;
    }

    m_boxes = boxesFrom(entries.toList());
    // A version found in the file is written back at the next save. The older form has none, so
    // the current value stays.
    m_version = root.toMap().value(kVersionKey, m_version).toString();
    if (isLegacy) {
        // Must happen once per file, as a second pass would shift the units again. Saving writes
        // the form with a version, which the next load doesn't migrate. If saving fails, the file
        // still has its old units and the next load starts from those.
        for (const SmartMediaBoxPtr& box : m_boxes)
            migrationForHours(*box);
        if (save(m_boxes))
            logLine("Smart media box was migrated successfully.");
    }
    return true;
}

// Any failure returns before `m_boxes` is assigned, so the list in memory still holds the previous
// boxes. The callers depend on this and have no list to restore.
Result<> DXSmartMediaBoxManager::save(const QList<SmartMediaBoxPtr>& boxes)
{
    const QString path = smartMediaBoxPath();
    // Moves the unreadable file out of the way instead of overwriting what the user may still
    // need.
    if (m_fileIsUnreadable && files::exists(path))
        RETURN_IF_FAILED(files::setAside(path));
    m_fileIsUnreadable = false;

    RETURN_IF_FAILED(files::makeFolder(paths::parent(path)));
    RETURN_IF_FAILED(plist::write(path, QVariantMap{{kVersionKey, m_version}, {kListKey, entriesFrom(boxes)}}));
    m_boxes = boxes;
    return {};
}

Result<> DXSmartMediaBoxManager::addSmartMediaBox(const SmartMediaBoxPtr& box)
{
    return save(m_boxes + QList{box});
}

Result<> DXSmartMediaBoxManager::modifySmartMediaBox(const SmartMediaBoxPtr& box, const QString& name,
                                                     const QVariantMap& criteria)
{
    // The box is shared with the list, so `save` writes the new values through the same pointer.
    // The copy serves to undo them. Its constant ID rules out assigning it back whole, hence the
    // two separate fields.
    const DXSmartMediaBox before = *box;
    box->name = name;
    box->criteriaDictionary = criteria;
    const Result<> saved = save(m_boxes);
    if (!saved) {
        box->name = before.name;
        box->criteriaDictionary = before.criteriaDictionary;
    }
    return saved;
}

Result<> DXSmartMediaBoxManager::removeSmartMediaBox(const SmartMediaBoxPtr& box)
{
    QList<SmartMediaBoxPtr> boxes = m_boxes;
    // A box that isn't in the list changes nothing, though the file is still written.
    boxes.removeOne(box);
    return save(boxes);
}

Result<> DXSmartMediaBoxManager::moveItem(const SmartMediaBoxPtr& box, int index)
{
    QList<SmartMediaBoxPtr> boxes = m_boxes;
    const qsizetype from = boxes.indexOf(box);
    // The count itself is a valid index and means the end.
    if (from < 0 || index < 0 || index > boxes.size())
        return client::invalidParameterError();
    // Taking the box out shifts the later ones down by one. In A, B, C, D, moving A to 3 becomes
    // `move(0, 2)` and gives B, C, A, D, with A before D. Moving D to 1 needs no correction and
    // gives A, D, B, C.
    boxes.move(from, index > from ? index - 1 : index);
    return save(boxes);
}

Result<QList<SmartMediaBoxPtr>> DXSmartMediaBoxManager::importSmartMediaBoxFromPlistFile(const QString& path)
{
    const auto entries = plist::readList(path);
    if (!entries) {
        logLine(entries.error().isNotFound() ? "Smart MediaBox file not exist. (%@)"
                                             : "Can't load Smart MediaBox file. (%@)",
                path);
        return entries.error();
    }
    QList<SmartMediaBoxPtr> added = boxesFrom(*entries);
    // Compares with the boxes already held, not with others in the file, so two entries that share
    // a new name are both added.
    added.removeIf([this](const SmartMediaBoxPtr& box) { return containsMediaBox(*box); });
    RETURN_IF_FAILED(save(m_boxes + added));
    return added;
}

Result<> DXSmartMediaBoxManager::exportSmartMediaBoxToPlistFile(const QString& path) const
{
    // Writes the bare list that the import reads, without the version that the manager's own file
    // carries.
    return plist::write(path, entriesFrom(m_boxes));
}
