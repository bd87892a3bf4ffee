/*
 * Puts the annotation pane into the inspector and ties its actions to the keyword window, to
 * saving and to quitting. The play view, the sidebar's search fields and the inspector are looked
 * up with `find`, so the features that create them have to run before this one. The pane and the
 * keyword window work on the same AnnotationActions object, which is taken from the pane.
 */
#include "app/DXAppDelegate.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/Sidebar/SidebarSearchFields.h"
#include "app/Utils/Commands.h"
#include "app/annotations/DXAnnotationViewController.h"
#include "app/annotations/DXKeywordWindow.h"
#include "app/metadata/DXInspectorViewController.h"
#include "app/players/DXPlayViewController.h"

static const Feature feature(Feature::Order::Annotations, [](DXAppDelegate& app) {
    auto* pane = new DXAnnotationViewController(*app.find<DXPlayViewController>(), app.window().undoStack());
    pane->sidebarSearchText = [fields = app.find<SidebarSearchFields>()] { return fields->annotationSearchText(); };
    AnnotationActions* actions = &pane->annotationActions();
    QObject::connect(&app, &DXAppDelegate::saveUserInterfaces, actions, &AnnotationActions::finishEditing);
    // The pane gets the continuation itself, so this step ends when the pane calls it, not when
    // the lambda returns.
    app.addQuitStep([pane](std::function<void()> finished) { pane->whenEditsAnswered(std::move(finished)); });

    auto* inspector = app.find<DXInspectorViewController>();
    inspector->setPane(InspectorType::Annotations, pane);
    QObject::connect(actions, &AnnotationActions::paneWanted, inspector, [inspector] {
        // A request made while annotations are already showing leaves the inspector as it is.
        if (inspector->inspectorType() != InspectorType::Annotations)
            inspector->setInspectorType(InspectorType::Annotations);
    });

    auto* keywords = new DXKeywordWindow(*actions, &app.window());
    commands::bind(
        CommandId::ShowKeywordViewer, keywords, [keywords] { keywords->toggle(); },
        [keywords] { return CommandState().check(keywords->isVisible()); });
});
