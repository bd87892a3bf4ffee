/*
 * Makes the settings view for one workflow action. ActionView::make picks a subclass by the
 * action's type, the subclass installs its control through setControl, and edits go into the copy
 * in m_action, which workflowAction hands back. The tags view differs in reading its control only
 * when asked. The copy, transfer and encoding views share a pattern: one setup function stores a
 * value and shows it, both for the initial action and for a later choice.
 */
#include "app/workflows/editor/ActionViews.h"

#include "app/Utils/DXAlertBox.h"
#include "app/metadata/model/TagList.h"
#include "app/workflows/ChoiceMenu.h"
#include "app/workflows/editor/DXWorkflowChooseFormatWindowController.h"
#include "app/workflows/editor/DXWorkflowConnectToServerWindowController.h"
#include "controls/DXSearchColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateTokenField.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "workflow/Schemas.h"

using Type = DXWorkflowAction::Type;

namespace {

class DXWorkflowRowTemplateCopyActionView : public ActionView {
public:
    explicit DXWorkflowRowTemplateCopyActionView(const DXWorkflowAction& action)
        : ActionView(action), m_menu(new ChoiceMenu(LocalizedString("Copy.Folder"), LocalizedString("Copy.Select...")))
    {
        setControl(m_menu);
        connect(m_menu, &ChoiceMenu::chooserPicked, this, [this] { selectFolderAction(); });
        setupWithOutputPath(action.selectedCopyOutputPath);
    }

private:
    void setupWithOutputPath(const QString& path)
    {
        // Stored even when empty, which stands for no folder chosen. The next chooser starts from
        // this path.
        m_action.selectedCopyOutputPath = path;
        if (path.isEmpty())
            return m_menu->showNone(LocalizedString("Copy.NoSelected"));
        // Removes what an earlier choice left, so that the menu holds one folder at a time.
        m_menu->clearValues();
        m_menu->addFolder(path);
        m_menu->selectValue(path);
    }

    void selectFolderAction()
    {
        chooseFiles({.kind = FileRequest::Kind::Folder,
                     .title = LocalizedString("Copy.Title"),
                     .prompt = LocalizedString("button.select"),
                     .startPath = m_action.selectedCopyOutputPath,
                     .parent = this},
                    this, [this](const QStringList& paths) { setupWithOutputPath(paths.first()); });
    }

    ChoiceMenu* m_menu;
};

class DXWorkflowRowTemplateColorLabelActionView : public ActionView {
public:
    explicit DXWorkflowRowTemplateColorLabelActionView(const DXWorkflowAction& action) : ActionView(action)
    {
        auto* colors = new DXSearchColorView;
        colors->setSelectedColor(action.color);
        setControl(colors);
        // The layout exists only after setControl. Without the alignment the colors would be given
        // the whole width of the row.
        layout()->setAlignment(colors, Qt::AlignLeft);
        connect(colors, &DXSearchColorView::colorViewDidSelectedLabel, this,
                [this](int label) { m_action.color = label; });
    }
};

/// Serves adding and removing alike.
class DXWorkflowRowTemplateTagsActionView : public ActionView {
public:
    explicit DXWorkflowRowTemplateTagsActionView(const DXWorkflowAction& action)
        : ActionView(action), m_field(new DXSlateTokenField)
    {
        m_field->setPlaceholderText(LocalizedString("Tags.Placeholder"));
        m_field->setAccessibleName(LocalizedString("Tags.Placeholder"));
        m_field->setCompletions(taglist::loadTags());
        // Spaces around commas and empty entries are dropped: "red , blue,,green" gives red, blue
        // and green, which workflowAction joins again as "red,blue,green".
        m_field->setTokens(action.tags.split(QRegularExpression(R"(\s*,\s*)"), Qt::SkipEmptyParts));
        setControl(m_field);
    }

    DXWorkflowAction workflowAction() const override
    {
        // Built from the field's present tokens, since typing doesn't update m_action. Settings
        // that belong to other kinds of action are left at their defaults.
        return {.actionType = m_action.actionType, .tags = m_field->tokens().join(u',')};
    }

private:
    DXSlateTokenField* m_field;
};

class DXWorkflowRowTemplateFileTransferActionView : public ActionView {
public:
    explicit DXWorkflowRowTemplateFileTransferActionView(const DXWorkflowAction& action)
        : ActionView(action),
          m_menu(new ChoiceMenu(LocalizedString("FileTransfer.Server"), LocalizedString("FileTransfer.Other")))
    {
        setControl(m_menu);
        connect(m_menu, &ChoiceMenu::chooserPicked, this, [this] { otherServerAction(); });
        setupWithServer(action.selectedServer);

        // An older file's password. It also stays with the action, whose save tries again and reports a failure.
        if (!action.selectedServer.unsavedPassword.isEmpty()) {
            // Works on its own copy of the server, as the view may be gone before the job ends.
            dispatch::background([server = action.selectedServer] {
                if (const Result<> stored = server.saveUnsavedPassword(); !stored)
                    logLine("Can't store a transfer password : %@", stored.error());
            });
        }
    }

private:
    void setupWithServer(const TransferServer& server)
    {
        m_action.selectedServer = server;
        // An empty url stands for no server, whatever the other fields hold.
        if (server.url.isEmpty())
            return m_menu->showNone(LocalizedString("FileTransfer.NoServerSelected"));
        const QString address =
            formatText("%@://%@@%@:%@", server.protocol, server.userName, server.server, server.port);
        const QString title = server.name.isEmpty() ? address : formatText("%@ (%@)", server.name, address);
        m_menu->showOnly(look::icon("hdd-network"), title, formatText("%@, %@", title, server.startPath));
    }

    void otherServerAction()
    {
        auto* dialog = new DXWorkflowConnectToServerWindowController(m_action.selectedServer);
        // The dialog answers later, and the row may have been deleted by then. The QPointer turns
        // null in that case and the answer is dropped.
        dialog->begin(this, [view = QPointer(this), dialog](int code) {
            if (view && code == Sheet::Accepted)
                view->setupWithServer(dialog->chosenServer());
        });
    }

    ChoiceMenu* m_menu;
};

class DXWorkflowRowTemplateEncodingActionView : public ActionView {
public:
    explicit DXWorkflowRowTemplateEncodingActionView(const DXWorkflowAction& action)
        : ActionView(action),
          m_menu(new ChoiceMenu(LocalizedString("Encoding.Format"), LocalizedString("Encoding.Choose")))
    {
        setControl(m_menu);
        connect(m_menu, &ChoiceMenu::chooserPicked, this, [this] { chooseFormatAction(); });
        setupWithFormat(action.selectedFormat);
    }

private:
    void setupWithFormat(const EncodingFormat& format)
    {
        m_action.selectedFormat = format;
        if (format.name.isEmpty())
            return m_menu->showNone(LocalizedString("Encoding.NoFormatSelected"));
        // Index 0 is the format window's entry for the current size, which it stores as -1 by -1,
        // so the numbers are shown only for the other entries.
        const QString title = format.resolutionIndex == 0
                                  ? LocalizedString("Encoding.Current", format.name)
                                  : formatText("%@ (%@x%@)", format.name, format.width, format.height);
        m_menu->showOnly(look::icon("film"), title, formatText("%@, %@", title, format.outputPath));
    }

    void chooseFormatAction()
    {
        auto* dialog = new DXWorkflowChooseFormatWindowController(m_action.selectedFormat);
        // Guards against a deleted row in the same way as the server dialog does.
        dialog->begin(this, [view = QPointer(this), dialog](int code) {
            if (view && code == Sheet::Accepted)
                view->setupWithFormat(dialog->format());
        });
    }

    ChoiceMenu* m_menu;
};

class UnknownActionView : public ActionView {
public:
    // Changes nothing in m_action, so workflowAction returns an action of an unknown kind just as
    // it came in.
    explicit UnknownActionView(const DXWorkflowAction& action) : ActionView(action)
    {
        setControl(new DXSlateLabel(LocalizedString("Unknown.Hint"), look::Font::Body, DXSlateLabel::Tone::Danger));
    }
};

} // namespace

ActionView::ActionView(DXWorkflowAction action) : m_action(std::move(action)) {}

// The view is created without a parent, so the caller has to place it in a widget that will own
// it.
ActionView* ActionView::make(const DXWorkflowAction& action)
{
    // There is no default case, which lets compilers warn when a new type is not handled. A value
    // outside the enumeration ends up in the unknown view as well.
    switch (action.actionType) {
    case Type::Copy:
        return new DXWorkflowRowTemplateCopyActionView(action);
    case Type::ColorLabel:
        return new DXWorkflowRowTemplateColorLabelActionView(action);
    case Type::AddTags:
    case Type::RemoveTags:
        return new DXWorkflowRowTemplateTagsActionView(action);
    case Type::FileTransfer:
        return new DXWorkflowRowTemplateFileTransferActionView(action);
    case Type::Encoding:
        return new DXWorkflowRowTemplateEncodingActionView(action);
    case Type::None:
        break;
    }
    return new UnknownActionView(action);
}

// To be called once for each view, as a widget can't take a second layout. The focus proxy passes
// keyboard focus given to the view on to the control.
void ActionView::setControl(QWidget* control)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->addWidget(control);
    setFocusProxy(control);
}

QString titleOfActionType(Type type)
{
    // The schema supplies the text key for each real action. Type::None is given a fixed key
    // instead, whatever the lookup returns.
    const QString key = DXWorkflowSchema::schema().keyForAction(DXWorkflowAction::stringFromActionType(type));
    return LocalizedString(type == Type::None ? "Unknown.Title" : key);
}
