/*
 * Drives the metadata panels and sheets as a user would, by typing, clicking and choosing from
 * menus, then compares what they report or store. The field panel is checked through its modified
 * values, while the role, layout and tag editors are also checked through the shared managers,
 * their files or the preferences. Since the layout and role managers are shared objects, the
 * fixture loads both before each test. Sheets open over the fixture's window, and alerts are taken
 * from the presenter.
 */
#include "app/Utils/PasteboardTypes.h"
#include "app/Utils/Preferences.h"
#include "app/metadata/DXReviewCommentPanel.h"
#include "app/metadata/fields/DXMetaGroupViewController.h"
#include "app/metadata/fields/DXRoleEditorPanel.h"
#include "app/metadata/fields/DXTagsWindow.h"
#include "app/metadata/layout/DXMetaPropertyPanel.h"
#include "app/metadata/layout/MetaFieldTable.h"
#include "app/metadata/layout/NamingPanels.h"
#include "app/metadata/model/DXMetaViewManager.h"
#include "app/metadata/model/TagList.h"
#include "app/metadata/tests/Gestures.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXSlateTokenField.h"
#include "metadata-kit/DXMetaNameSpace.h"
#include "platform/PropertyList.h"

using namespace support;

namespace {

class Editors : public WindowTest {
protected:
    Editors()
    {
        layout.load();
        DXRoleManager::sharedManager().load();
        showWindow(&window, {1100, 760});
    }

    void addField(const QString& key, const QString& type) const
    {
        // Changes the name space in memory; nothing is saved here.
        layout.customNameSpace()->addMetaProperty(DXMetaProperty::metaPropertyWithName(key, type, "custom"));
    }

    DXMetaViewManager& layout = DXMetaViewManager::sharedManager();
    QWidget window;
};

TEST_F(Editors, EachTypeReportsWhatWasEntered)
{
    for (const QString type : {"String", "Integer", "Real", "Boolean", "Rational", "Date", "Lang-Alt"})
        addField(type, type);
    DXMetaProperty fixed = DXMetaProperty::metaPropertyWithName("Shot ★", "Date", "custom");
    fixed.editable = false;
    layout.customNameSpace()->addMetaProperty(fixed);
    DXMetaGroup group = layout.metaGroupForCustomMeta();
    group.addMetaKeys({"photoshop.Urgency", kRolesKeyPath, "iptc.CreatorContactInfo", "no.such"});
    DXMetaGroupViewController panel(group);
    // Seven types and the fixed field make eight custom fields. Urgency, the roles and the contact
    // info make eleven, and "no.such" gets no field. The contact info counts once, although it
    // brings fields of its own such as City.
    ASSERT_EQ(panel.metaFieldViewControllers().size(), 11);
    panel.setMetaDictionary(
        QVariantMap{{"custom", QVariantMap{{"Integer", 7}, {"Rational", "1/50"}, {"Boolean", "yes"}}},
                    {"photoshop", QVariantMap{{"Urgency", "5"}}},
                    {"iptc", QVariantMap{{"CreatorContactInfo", QVariantList{QVariantMap{{"CiAdrCity", "Rome"}}}}}}});
    showWindow(&panel, {340, 600});
    savePicture(&panel, "metadata-field-editors");
    // Filling the panel must not count as an edit, even where a text such as "yes" or "5" is shown
    // by a check box or a pop-up.
    EXPECT_FALSE(panel.isModified());
    EXPECT_EQ(findControl<QLineEdit>(&panel, "City")->text(), "Rome");
    EXPECT_TRUE(findControl<QLineEdit>(&panel, "Date")->isReadOnly());
    EXPECT_TRUE(findControl<QLineEdit>(&panel, "Lang-Alt")->isReadOnly());
    // Shown only, an editable date or text in several languages still reads as a text; a fixed one as what it is.
    for (const auto& [field, placeholder] :
         {std::pair("Date", "String"), {"Lang-Alt", "String"}, {"Shot ★", "Date"}, {"String", "Enter text"}})
        EXPECT_EQ(findControl<QLineEdit>(&panel, field)->placeholderText(), placeholder) << field;
    for (const QString label : {"Date:", "Shot ★:", "City:"})
        EXPECT_TRUE(findControl<QLabel>(&panel, label)) << qPrintable(label);

    // Entries that are no fraction are dropped without an edit, and the field returns to its last
    // valid value.
    for (const QString invalid : {"1/2/3", "1.5", "a/b"}) {
        enter(&panel, "Rational", invalid);
        EXPECT_EQ(findControl<QLineEdit>(&panel, "Rational")->text(), "1/50");
    }
    enter(&panel, "Integer", "seven");
    EXPECT_TRUE(presenter.takeAlert().contains("seven"));
    // The field was empty at first, so typing and clearing leads back to the start and leaves
    // nothing modified. The Integer field below held 7, so there clearing is an edit.
    enter(&panel, "String", "typed");
    enter(&panel, "String", "");
    EXPECT_FALSE(panel.isModified());

    enter(&panel, "Integer", "");
    enter(&panel, "Real", "23.976");
    enter(&panel, "Rational", "12/5");
    enter(&panel, "City", "Bern");
    findControl<QCheckBox>(&panel, "Boolean")->click();
    choose(findControl<QComboBox>(&panel, "Urgency"), "Not set");
    // A cleared number and "Not set" are both reported as an empty text. The Boolean was on
    // through "yes", so one click makes it false. City is reported below its struct without a list
    // index.
    EXPECT_EQ(panel.modifiedValues(), (QVariantMap{{"custom.Integer", ""},
                                                   {"custom.Real", 23.976},
                                                   {"custom.Rational", "12/5"},
                                                   {"custom.Boolean", false},
                                                   {"photoshop.Urgency", ""},
                                                   {"iptc.CreatorContactInfo.CiAdrCity", "Bern"}}));
}

// The second argument of `setMetaDictionary` marks the values as those of several assets, so a
// missing value reads as mixed and not as empty.
TEST_F(Editors, MixedValuesStayUntouched)
{
    addField("good", "Boolean");
    DXMetaGroupViewController panel({"G", {"custom.good", kRolesKeyPath}});
    const QVariantMap roles{{"com_apple_role", QVariantMap{{"audiorole", "foley.steps"}}}};
    panel.setMetaDictionary(QVariantMap{{"fcpx", roles}}, true);
    // Nobody added "foley.steps" to the list. Showing an asset that has it must be enough to make
    // it known and write it to the role file.
    EXPECT_TRUE(contentOf(DXRoleManager::sharedManager().rolePlistPath()).contains("steps"));

    auto* box = findControl<QCheckBox>(&panel);
    box->click();
    EXPECT_EQ(panel.modifiedValues(), QVariantMap({{"custom.good", true}}));
    // The box goes from mixed to on, then to off, then back to mixed, so a user can take an edit
    // back.
    box->click();
    box->click();
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);

    auto* button = findControl<QPushButton>(&panel, "Roles");
    // The dictionary has no video role, which reads as mixed, and of the audio role the subrole is
    // shown. Choosing Music must report the audio role alone.
    EXPECT_EQ(button->text(), "Mixed.steps");
    findMenuItem(button->menu(), "Music")->trigger();
    EXPECT_EQ(panel.modifiedValues(), QVariantMap({{"fcpx.com_apple_role.audiorole", "music"}}));
}

// Goes through the same steps twice, ending first with Cancel and then with OK. The second round
// starts from an unchanged list only if Cancel really dropped the first round's edits.
TEST_F(Editors, RoleEditorChangesNothingBeforeOK)
{
    DXRoleManager& shared = DXRoleManager::sharedManager();
    for (const QString ending : {"Cancel", "OK"}) {
        DXRoleEditorPanel::editRoles(&window);
        auto* sheet = waitForWindow<DXRoleEditorPanel>();
        // A name can't hold a full stop, since that parts a role from its subrole. After the alert
        // and the deletion one new role is left, and it is called "B-Roll".
        for (const QString name : {"B.Roll", "B-Roll"}) {
            findMenuItem(sheet->findChild<QMenu*>(), "New Video Role")->trigger();
            enterInRow(sheet, name);
        }
        EXPECT_TRUE(presenter.takeAlert().contains("B-Roll"));
        click(sheet, "Delete Role");

        auto* list = findControl<QTreeView>(sheet, "Roles");
        const QModelIndex video = list->model()->index(0, 0);
        // Row 1 is a built-in role, which can be neither deleted nor renamed. Row 2 is the new
        // one.
        list->setCurrentIndex(list->model()->index(1, 0, video));
        EXPECT_FALSE(findControl<QAbstractButton>(sheet, "Delete Role")->isEnabled());
        EXPECT_FALSE(list->currentIndex().flags().testFlag(Qt::ItemIsEditable));
        list->setCurrentIndex(list->model()->index(2, 0, video));
        click(sheet, "Add Subrole");
        enterInRow(sheet, "Aerial");
        savePicture(sheet, "metadata-role-editor");

        // The sheet shows three video roles by now, while the shared list must still have its two.
        EXPECT_EQ(shared.roleItems(RoleItemType::Video).size(), 2);
        click(sheet, ending);
        settle();
    }
    // Reading the file again shows that OK saved the roles and didn't just change them in memory.
    shared.load();
    EXPECT_EQ(shared.roleItems(RoleItemType::Video).mid(2),
              (QList<DXRoleItem>{{"B-Roll", RoleItemType::Video, {"Aerial"}}}));
}

// Starts without groups and builds one up by button and by drop. The sheet is never confirmed, so
// what is found afterwards was stored as it was made.
TEST_F(Editors, LayoutEditorBuildsAnEmptyLayoutUp)
{
    while (!layout.metaGroups().isEmpty())
        layout.removeMetaGroup(0);
    auto* editor = new DXMetaPropertyPanel(5);
    editor->begin(&window);
    EXPECT_FALSE(findControl<QAbstractButton>(editor, "Remove Group")->isEnabled());

    click(editor, "New Group");
    auto* naming = waitForWindow<DXMetaViewPanel>();
    fill(naming, "Name", "Shoot");
    click(naming, "OK");

    click(editor, "New Custom Field");
    auto* field = waitForWindow<DXMetaFieldPanel>();
    fill(field, "Title", "Scene");
    // The first two keys are refused and the panel stays open for the next try. The third is
    // accepted and stored in lower case.
    for (const QString key : {"2scene", "scene.2", "Scene_2"}) {
        ASSERT_TRUE(field->isVisible());
        fill(field, "Key", key);
        savePicture(field, "metadata-new-field");
        click(field, "OK");
    }
    ASSERT_TRUE(waitUntil([&] { return layout.metaGroupForCustomMeta().metaKeys == QStringList{"custom.scene_2"}; }));

    auto* groupTable = findControl<MetaFieldTable>(editor, "Fields of the Group");
    auto* properties = findControl<MetaFieldTable>(editor, "Available Fields");
    EXPECT_FALSE(properties->acceptDrops());
    properties->selectAll();
    click(editor, "Add Selected Fields to Group");
    QMimeData dragged;
    dragged.setData(pasteboard::kMetadata, plist::serialize(QStringList{"dc.title", "exif.FNumber"}));
    // Dropping at row 0 puts both dragged fields before the one that the button added.
    groupTable->model()->dropMimeData(&dragged, Qt::CopyAction, 0, 0, {});
    // Loads from the file, so the comparison below covers what was saved.
    layout.load();
    EXPECT_EQ(layout.metaGroups(), (QList<DXMetaGroup>{{"Shoot", {"dc.title", "exif.FNumber", "custom.scene_2"}}}));
    choose(findControl<QComboBox>(editor, "Category"), "All Fields");
    savePicture(editor, "metadata-layout-editor");

    // Deleting a custom field has to remove it from the group, the stored search fields and the
    // custom field file. The entry "name" must stay.
    preferences::storedSearchFieldKeys.set({{"custom.scene_2", true}, {"name", true}});
    click(editor, "Delete Custom Field");
    ASSERT_TRUE(waitUntil([&] { return layout.metaGroups()[0].metaKeys.size() == 2; }));
    EXPECT_EQ(preferences::storedSearchFieldKeys().keys(), QStringList{"name"});
    EXPECT_FALSE(contentOf(layout.customMetaPlistPath()).contains("scene_2"));
}

TEST_F(Editors, TagWindowStoresAndFollowsTheList)
{
    DXTagsWindow tags;
    showWindow(&tags);
    enter(findControl<DXSlateTokenField>(&tags), {}, "sunset,beach,sunset");
    EXPECT_EQ(preferences::tagsString(), "beach,sunset");
    // Changes the list behind the window's back. Its count must go from 2 to 3 without a touch.
    taglist::checkNewTags({"interview"});
    EXPECT_TRUE(findControl<QLabel>(&tags, "Tags: 3"));
    savePicture(&tags, "metadata-tags");
}

TEST_F(Editors, TheTagWindowOpensBesideItsOwnerWhereItWasLeftAndEscapeClosesIt)
{
    QWidget owner;
    showWindow(&owner, {600, 400});
    owner.move(100, 120);
    auto tags = std::make_unique<DXTagsWindow>(&owner);
    tags->show();
    settle();
    const QRect area = tags->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(tags->frameGeometry())) << "Not on the free part of the screen";
    // A gap of up to 20 pixels on each side still counts as beside the owner.
    EXPECT_TRUE(owner.frameGeometry().adjusted(-20, -20, 20, 20).intersects(tags->frameGeometry()))
        << "Far from its owner";
    savePicture(tags.get(), "metadata-tags-window");

    // With the focus in the text editor, Escape reaches that first and still has to close the
    // window.
    auto* typing = findControl<DXSlateTokenField>(tags.get())->editor();
    typing->setFocus();
    QTest::keyClick(typing, Qt::Key_Escape);
    EXPECT_FALSE(tags->isVisible());

    tags->show();
    // Half the free area, a little in from its corner, lies well within the screen.
    tags->setGeometry(QRect(area.topLeft() + QPoint(30, 40), area.size() / 2));
    const QRect left = tags->geometry();
    tags.reset(); // as at quitting
    DXTagsWindow again(&owner);
    again.show();
    settle();
    EXPECT_EQ(again.geometry(), left);
}

TEST_F(Editors, ReviewCommentMustNotBeBlank)
{
    const client::AssetPtr asset = client::DXAsset::assetWithName("clip");
    asset->setMetaValue("Check the sound", u"vuzurozu.WorkToDo");
    // The asset passed twice stands for a selection of several. No comment is filled in then, even
    // though both have the same one.
    EXPECT_EQ(DXReviewCommentPanel({}, {asset, asset}).comment(), "");

    auto* sheet = new DXReviewCommentPanel({}, {asset});
    sheet->begin(&window);
    EXPECT_EQ(sheet->comment(), "Check the sound");
    EXPECT_TRUE(findControl<QPushButton>(sheet, "OK")->isEnabled());
    savePicture(sheet, "metadata-review-comment");
    // White space alone counts as blank.
    findControl<QPlainTextEdit>(sheet)->setPlainText(" \n ");
    EXPECT_FALSE(findControl<QPushButton>(sheet, "OK")->isEnabled());
}

} // namespace
