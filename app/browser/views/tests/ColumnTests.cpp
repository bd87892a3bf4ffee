/*
 * Checks how the list sorts its rows, what a status cell says and which columns a stored layout
 * leads to. Columns come either from the general set or from metadata fields registered with the
 * shared namespace manager. Stored layouts are written to the preferences first, because a
 * `DXColumnManager` created afterwards reads them. Both places are shared by the whole program, so
 * the order of these steps matters.
 */
#include "app/Utils/Preferences.h"
#include "app/browser/list/DXColumnManager.h"
#include "app/browser/list/ListCells.h"
#include "app/browser/list/ListSorting.h"
#include "app/browser/views/tests/SamplePages.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXProject.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "tests/support/TestSupport.h"

namespace {

// The identifier must belong to a general column, as the index found is used without a check.
DXColumnItem general(const QString& identifier)
{
    return DXColumnItem::generalColumnItems().at(indexOfColumn(DXColumnItem::generalColumnItems(), identifier));
}

QString shown(const DXColumnManager& manager)
{
    QStringList identifiers;
    for (const DXColumnItem& column : manager.columnsForDisplay())
        identifiers << column.columnIdentifier;
    return identifiers.join(' ');
}

QVariantMap entry(const QString& identifier, int type = 0)
{
    return {{"TABLECOLUMN_IDENTIFIER", identifier}, {"TABLECOLUMN_NAME", "Old"}, {"TABLECOLUMN_TYPE", type}};
}

// The namespace has to be registered with the shared manager before the field counts as existing.
// Its column is then identified as `custom.take`.
DXMetaProperty addCustomField(const QString& type)
{
    const auto field = DXMetaProperty::metaPropertyWithName("take", type, "custom");
    const auto custom = DXMetaNameSpace::nameSpaceWithTag("custom", "Custom");
    custom->addMetaProperty(field);
    DXMetaNameSpaceManager::sharedManager().addMetaNameSpace(custom);
    return field;
}

TEST(ListSorting, OrdersEachKindOfColumn)
{
    const auto duration = [](const char* text) { return QVariantMap{{"duration", text}}; };
    // The values are chosen so that comparing them as text would fail: 80, 900 and 1000 bytes, or
    // `9:30`, which is shorter than `00:10:00`. The custom field holds 10 and 9 for the same
    // reason, and B has none, which sorts before both.
    const ThumbnailItemList items{
        samples::item({{"name", "c"}, {"importstatus", 1}, {"filesize", 900}, {"mediainfo", duration("01:00:00")}}),
        samples::item({{"name", "B"}, {"importtype", 0}, {"filesize", 1000}, {"mediainfo", duration("9:30")}}),
        samples::item({{"name", "a"}, {"importstatus", -1}, {"filesize", 80}, {"mediainfo", duration("00:10:00")}})};
    const auto project = [](const char* name) {
        return std::make_shared<client::DXProject>(name, name, "db", client::ProjectType::Project);
    };
    const client::ProjectPtr lower = project("alps"), upper = project("Zoo");
    items[1]->asset()->setProject(lower);
    items[2]->asset()->setProject(upper);
    items[0]->asset()->setMetaValue(10, u"custom.take");
    items[2]->asset()->setMetaValue(9, u"custom.take");

    // Rows that tie keep their given order in both directions: c and a have no import type, and c
    // precedes a either way. Names ignore case, but among projects `Zoo` comes before `alps`, and
    // c, which is given no project, is last when ascending.
    const struct {
        DXColumnItem column;
        QString ascending;
        QString descending;
    } cases[] = {{general("name"), "aBc", "cBa"},
                 {general("importstatus"), "acB", "Bca"},
                 {general("importtype"), "caB", "Bca"},
                 {general("filesize"), "acB", "Bca"},
                 {general("duration"), "Bac", "caB"},
                 {general("project"), "aBc", "cBa"},
                 {DXColumnItem::columnItemFromMetaProperty(addCustomField("Integer")), "Bac", "caB"}};
    for (const auto& [column, ascending, descending] : cases) {
        SCOPED_TRACE(column.columnIdentifier.toStdString());
        EXPECT_EQ(samples::names(sortedItems(items, column, Qt::AscendingOrder)).join(""), ascending);
        EXPECT_EQ(samples::names(sortedItems(items, column, Qt::DescendingOrder)).join(""), descending);
    }
}

TEST(ListCells, OnlyADuplicateShowsItsProgress)
{
    const ThumbnailItemPtr item = samples::item({{"name", "a"}, {"importstatus", 1}});
    // The progress is set in both cases, so only the duplicate mark decides whether the cell gives
    // the 42% or the plain import status.
    item->setDuplicateStatus({{}, 42, client::ImportStatus::Running, {}, {}});
    item->asset()->setIsDuplicated(false);
    EXPECT_EQ(listCell(*item, general("importstatus")).text, "Importing…");
    item->asset()->setIsDuplicated(true);
    EXPECT_EQ(listCell(*item, general("importstatus")).text, "Copying… 42%");
}

TEST(Columns, AnOldLayoutIsBroughtUpToDate)
{
    // The old `category` column gives way to six columns in its place. The unknown field is
    // dropped, and so is the `tags` entry, which lacks a name and a type.
    preferences::listViewColumnInformations.set({entry("name"), entry("category"), entry("gone.field", 1),
                                                 QVariantMap{{"TABLECOLUMN_IDENTIFIER", "tags"}}, entry("rating")});
    EXPECT_EQ(shown(DXColumnManager()), "name frameio online project fcpxlibrary importstatus importdisklabel rating");

    preferences::listViewColumnInformations.set({entry("rating")});
    EXPECT_EQ(shown(DXColumnManager()), "rating");

    // With `category` as the only entry no known column remains, and the result is a layout that
    // begins with type, not those six columns.
    preferences::listViewColumnInformations.set({entry("category")});
    EXPECT_TRUE(shown(DXColumnManager()).startsWith("type name extension"));
}

TEST(Columns, TheColumnOfARemovedFieldGoes)
{
    const DXMetaProperty field = addCustomField("String");
    DXColumnManager manager;
    manager.updateDisplayColumns({general("name"), DXColumnItem::columnItemFromMetaProperty(field)});
    // Refreshing while the field still exists must keep its column. That shows that the later loss
    // is due to the removal and not to the refresh itself.
    manager.refreshMetadataColumns();
    EXPECT_EQ(shown(manager), "name custom.take");

    DXMetaNameSpaceManager::sharedManager().nameSpaceWithTag("custom")->removeMetaProperty(field);
    manager.refreshMetadataColumns();
    EXPECT_EQ(shown(manager), "name");
}

} // namespace
