/*
 * Converts a saved search to and from its stored dictionary, and turns its criteria into a
 * predicate for assets outside the trash.
 */
#include "app/Sidebar/model/DXSmartMediaBox.h"

#include "catalog-client/core/SearchQueries.h"
#include "platform/Values.h"
#include "workflow/DXSearchCriteria.h"

SmartMediaBoxPtr DXSmartMediaBox::smartMediaBoxWithName(const QString& name, const QVariantMap& criteria)
{
    auto box = std::make_shared<DXSmartMediaBox>();
    box->name = name;
    box->criteriaDictionary = criteria;
    return box;
}

SmartMediaBoxPtr DXSmartMediaBox::smartMediaBoxWithDictionary(const QVariantMap& dictionary)
{
    // Checks the types too, so a name that isn't text or criteria that aren't a map reject the
    // entry.
    if (!values::isText(dictionary["name"]) || !values::isMap(dictionary["criteria"]))
        return nullptr;
    return smartMediaBoxWithName(dictionary["name"].toString(), dictionary["criteria"].toMap());
}

QVariantMap DXSmartMediaBox::dictionary() const
{
    return {{"name", name}, {"criteria", criteriaDictionary}};
}

Predicate DXSmartMediaBox::predicate() const
{
    Predicate untrashed = client::SearchQueries::createQueryWithTrash(false);
    const auto criteria = DXSearchCriteria::criteriaWithCriteria(criteriaDictionary);
    // Criteria that can't be read, or that set no condition, match every asset outside the trash.
    if (!criteria || criteria->predicateFormat().isEmpty())
        return untrashed;
    return Predicate::allOf({criteria->predicate(), untrashed});
}
