/*
 * Registers two features that run at different points of the launch. The first loads the metadata
 * and role models and offers roles to the browser; the second builds the map, the inspector with
 * its basic and metadata panes, the tags window and their commands. The models come under their
 * own order so that they are loaded separately from the views. The second feature needs the
 * content view to exist already.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/Utils/Commands.h"
#include "app/browser/DXContentViewController.h"
#include "app/browser/search/ContentActions.h"
#include "app/metadata/DXInspectorViewController.h"
#include "app/metadata/DXMetaViewController.h"
#include "app/metadata/basic/DXBasicViewController.h"
#include "app/metadata/fields/DXRoleEditorPanel.h"
#include "app/metadata/fields/DXTagsWindow.h"
#include "app/metadata/map/DXMapViewController.h"
#include "app/metadata/model/DXMetaViewManager.h"

// Anything other than Video is treated as Audio, so a further kind would need its own case here.
static RoleItemType roleItemType(content::RoleKind kind)
{
    return kind == content::RoleKind::Video ? RoleItemType::Video : RoleItemType::Audio;
}

static const Feature models(Feature::Order::Models, [](DXAppDelegate& app) {
    // Both managers are loaded before the role hooks are offered, so a caller of those hooks can't
    // see an empty list just because loading is still to come.
    DXMetaViewManager::sharedManager().load();
    DXRoleManager::sharedManager().load();

    content::roles.provide(&app, [](content::RoleKind kind) {
        QList<content::Role> roles;
        // Copies each item into the browser's own Role type, which keeps callers independent of
        // DXRoleItem and of later changes to the manager's list.
        for (const DXRoleItem& role : DXRoleManager::sharedManager().roleItems(roleItemType(kind)))
            roles.append({role.name, role.displayName(), role.subRoles});
        return roles;
    });
    content::addRoleWithKeyPath.provide(&app, [](content::RoleKind kind, const QString& keyPath) {
        // Saves only when the manager reports that it added the role; a refused key path leaves
        // the stored roles untouched.
        if (DXRoleManager::sharedManager().addRoleWithKeyPath(roleItemType(kind), keyPath))
            DXRoleManager::sharedManager().save();
    });
});

static const Feature inspectorAndMap(Feature::Order::Metadata, [](DXAppDelegate& app) {
    QWidget* window = &app.window();
    auto* content = app.find<DXContentViewController>();

    // Before the inspector, which reads the map's selection and so must hear of changes after it.
    content->setResultView(ContentViewType::Map, new DXMapViewController);

    auto* inspector = new DXInspectorViewController;
    auto* metadata = new DXMetaViewController;
    inspector->setPane(InspectorType::Basic, new DXBasicViewController);
    inspector->setPane(InspectorType::Metadata, metadata);
    content->setInspector(inspector);
    // The inspector can't open the sidebar it sits in, so it asks, and the content view does it.
    QObject::connect(inspector, &DXInspectorViewController::showRequested, content,
                     [content] { content->setShowRightSidebar(true); });

    auto* tags = new DXTagsWindow(window);
    commands::bind(
        CommandId::ShowTagsViewer, tags, [tags] { tags->toggle(); },
        [tags] { return CommandState().check(tags->isVisible()); });
    commands::bind(CommandId::EditMetadataLayout, metadata, [metadata] { metadata->editMetadataAction(); });
    // Before the quit waits for the edits on their way.
    QObject::connect(&app, &DXAppDelegate::saveUserInterfaces, metadata, &DXMetaViewController::savePendingEdits);
    commands::bind(CommandId::EditRoles, window, [window] { DXRoleEditorPanel::editRoles(window); });
});
