/*
 * Makes new projects and groups through a shared sheet, with the two subclasses supplying the
 * default name and the call that creates the node. Accepting runs `create`, whose result arrives
 * in `created`; from there the given assets are moved into the node if the box is checked, and the
 * sheet ends. The `begin` functions check permission first and post the matching notification once
 * the sheet was accepted.
 */
#include "app/Window/Projects/NewProjectPanels.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/TextUtilities.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "controls/Figures.h"
#include "controls/Form.h"
#include "platform/Texts.h"

using namespace client;

namespace {

QString availableProjectName()
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    return library ? availableName(LocalizedString("sidebar.project.untitled"), library->projects()) : QString();
}

QString availableGroupName(const ProjectPtr& parent)
{
    return parent ? availableName(LocalizedString("sidebar.group.untitled"), parent->childGroups()) : QString();
}

// A count of 0 has its own text, 1 the singular, and 2 or more the plural with the number in it.
QString moveTitle(qsizetype count)
{
    return count > 1 ? LocalizedString("project.new.move.many", decimalString(count))
                     : LocalizedString(count == 1 ? "project.new.move.one" : "project.new.move.none");
}

bool mayCreate()
{
    if (DXAppData::sharedData().isCreatableLibrary())
        return true;
    DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("meta.projectgroup.create.permission.deny"));
    return false;
}

void run(NewNodePanel* panel, Notification<ProjectPtr>& added)
{
    panel->begin(appWindow(), [panel, &added](int code) {
        // The node is announced only after acceptance, when `node()` is set; after Cancel it is
        // null.
        if (code == Sheet::Accepted)
            added.post(panel->node());
    });
}

} // namespace

QString availableName(const QString& untitled, const QList<ProjectPtr>& siblings)
{
    QSet<QString> taken;
    for (const ProjectPtr& sibling : siblings)
        taken << sibling->name();
    QString name = untitled;
    // With "Untitled" and "Untitled 1" taken, the first pass tries "Untitled 1" and the second
    // settles on "Untitled 2". Gaps are filled: if only "Untitled" and "Untitled 2" exist, the
    // result is "Untitled 1". The loop ends because the siblings are finite in number.
    for (int number = 1; taken.contains(name); ++number)
        name = formatText("%@ %ld", untitled, number);
    return name;
}

NewNodePanel::NewNodePanel(const QString& title, const QString& name, AssetList moveItems)
    : Sheet(title), m_moveItems(std::move(moveItems))
{
    // Moving needs an editable library and something to move; otherwise the box is unchecked and
    // disabled, so `created` skips the move.
    const bool canMove = DXAppData::sharedData().isEditableLibrary() && !m_moveItems.isEmpty();
    auto* form = new Form;
    body()->addLayout(form);
    m_name = form->addField(LocalizedString("project.name"), name);
    m_move = form->addCheckBox(moveTitle(m_moveItems.size()), canMove);
    m_move->setEnabled(canMove);
    addCancelButton();
    m_okButton = addDefaultButton(LocalizedString("project.new.create"));

    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_okButton->setEnabled(!isBlank(text)); });
    m_name->selectAll();
    m_name->setFocus();
}

void NewNodePanel::accept()
{
    // Set before `create`, which may call back at once with an error, and `created` must then be
    // able to lift it.
    setBusy(true);
    create(m_name->text(), [this](const Result<ProjectPtr>& node) { created(node); });
}

void NewNodePanel::reject()
{
    // What is being made has to be announced.
    if (!isBusy())
        Sheet::reject();
}

void NewNodePanel::created(const Result<ProjectPtr>& node)
{
    if (!node) {
        setBusy(false); // Create is again as the name has it: the refusal may have been a passing one.
        return DXAlertBox::showOKAlertBoxWithMessage(node.error().description);
    }
    // Kept before the move starts, since the node exists from here on and must be announced
    // whatever becomes of the assets.
    m_node = *node;
    if (!m_move->isChecked())
        return Sheet::accept();
    AssetOperations(m_node->library()).moveAssets(m_moveItems, m_node, this, [this](const Result<>& moved) {
        // The sheet is accepted even when the move failed, because the node has been made; the
        // error is shown after that, as a message of its own.
        Sheet::accept();
        if (!moved)
            DXAlertBox::showError(LocalizedString("project.new.cant.move", m_node->name()), moved.error());
    });
}

DXNewProjectPanel::DXNewProjectPanel(AssetList moveItems)
    : NewNodePanel(LocalizedString("project.new.title"), availableProjectName(), std::move(moveItems))
{}

void DXNewProjectPanel::create(const QString& name, Completion<ProjectPtr> completion)
{
    // Without a library the error goes through the completion like any other, so `created` frees
    // the sheet and shows it.
    if (const LibraryPtr library = DXAppData::sharedData().currentLibrary())
        library->projectTree().addProjectWithName(name, this, std::move(completion));
    else
        completion(clientError(ClientError::MissingParameter, "project.message.not.exist.library"));
}

// The base class is initialised before `m_parent`, so `availableGroupName` still reads `parent`
// before it is moved from.
DXNewGroupPanel::DXNewGroupPanel(ProjectPtr parent, AssetList moveItems)
    : NewNodePanel(LocalizedString("project.new.group.title"), availableGroupName(parent), std::move(moveItems)),
      m_parent(std::move(parent))
{
    if (m_parent)
        setSubtitle(LocalizedString("project.new.group.place", DXAssetUtil::pathString(m_parent)));
}

void DXNewGroupPanel::create(const QString& name, Completion<ProjectPtr> completion)
{
    // A null parent is reported through the completion, which brings the sheet out of its busy
    // state.
    if (m_parent)
        m_parent->addGroupWithName(name, this, std::move(completion));
    else
        completion(clientError(ClientError::MissingParameter, "project.message.not.exist.project"));
}

void beginNewProject(const AssetList& moveItems)
{
    // Permission is asked before the sheet is built, so a refusal shows just the message and
    // leaves no unused panel behind.
    if (mayCreate())
        run(new DXNewProjectPanel(moveItems), NOTI_PROJECT_ADDED);
}

void beginNewGroup(const ProjectPtr& parent, const AssetList& moveItems)
{
    // The group goes under `parent`, and its own notification lets observers tell it from a new
    // project.
    if (mayCreate())
        run(new DXNewGroupPanel(parent, moveItems), NOTI_GROUP_ADDED);
}
