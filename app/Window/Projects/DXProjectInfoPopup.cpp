/*
 * Shows a project's or group's details in a popover, lets its name be edited, and counts its
 * assets by a search. One popover is tracked at a time through a guarded pointer, which becomes
 * null when the widget is deleted. Rename and count both finish later: the rename's outcome is
 * announced even if the popup has gone, while a count is dropped once a newer one has been asked
 * for.
 */
#include "app/Window/Projects/DXProjectInfoPopup.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/TextUtilities.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlatePopover.h"
#include "controls/Figures.h"
#include "controls/Form.h"
#include "platform/Log.h"
#include "platform/Texts.h"

using namespace client;

namespace {

QPointer<DXSlatePopover> shownPopover;
// The check box starts from this and writes back to it, so the choice carries over to the next
// project shown.
bool includesGroups = false; ///< Kept between showings.

// Zero has its own wording, as do 1 and larger numbers; only a number from 1 up is formatted into
// the text.
QString mediaCountText(qint64 count)
{
    if (count < 1)
        return LocalizedString("project.getinfo.mediacount.noitems");
    return LocalizedString(count == 1 ? "project.getinfo.mediacount.oneitem" : "project.getinfo.mediacount.multiitem",
                           decimalString(count));
}

} // namespace

void DXProjectInfoPopup::popOverWithRelativeView(QWidget* view, const ProjectPtr& project, const QRect& part)
{
    if (!DXAppData::sharedData().currentLibrary())
        return logLine("Current library is nil.");
    close();
    shownPopover =
        DXSlatePopover::showOnce(new DXProjectInfoPopup(project), view, DXSlatePopover::Position::Right, part);
}

bool DXProjectInfoPopup::close()
{
    // A popover that exists but is hidden counts as closed, so the caller is told false.
    if (!shownPopover || !shownPopover->isVisible())
        return false;
    shownPopover->closePopover();
    return true;
}

DXProjectInfoPopup::DXProjectInfoPopup(ProjectPtr project) : m_project(std::move(project)), m_name(new QLineEdit)
{
    setFixedWidth(380);
    auto* icon = new QLabel;
    icon->setPixmap(
        look::icon(projectIconName(*m_project), look::colors().accent).pixmap({22, 22}, devicePixelRatioF()));
    m_name->setAccessibleName(LocalizedString("project.name"));
    m_name->setFont(look::font(look::Font::Strong));
    // The name can be edited in a local library only; in others the field just displays it.
    m_name->setReadOnly(!DXAppData::sharedData().isLocalLibrary());
    auto* heading = new QHBoxLayout;
    heading->addWidget(icon);
    heading->addWidget(m_name);

    auto* form = new Form;
    form->addValue(LocalizedString("project.info.type"),
                   LocalizedString(m_project->isGroup() ? "project.info.kind.group" : "project.info.kind.project"));
    m_location = form->addValue(LocalizedString("project.info.location"));
    form->addValue(LocalizedString("project.info.id"), m_project->id());
    m_count = form->addValue(LocalizedString("project.info.count"));
    // Given its state before `toggled` is connected, so the first count comes just from the call
    // at the end of the constructor.
    m_includeGroups = form->addCheckBox(LocalizedString("project.info.include.groups"), includesGroups);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    column->setSpacing(look::kMargin);
    column->addLayout(heading);
    column->addWidget(DXSlateColorView::divider());
    column->addLayout(form);

    connect(m_name, &QLineEdit::editingFinished, this, &DXProjectInfoPopup::rename);
    connect(m_includeGroups, &QCheckBox::toggled, this, [this](bool on) {
        includesGroups = on;
        retrieveAssetCountOfProject();
    });
    // The project belongs to the library being left, so the popover goes when another connection
    // starts.
    NOTI_LIBRARY_CONNECTING.observe(this, [] { close(); });
    showName();
    retrieveAssetCountOfProject();
}

void DXProjectInfoPopup::showName()
{
    m_name->setText(m_project->name());
    m_location->setText(DXAssetUtil::pathString(m_project));
}

void DXProjectInfoPopup::rename()
{
    // An unchanged or blank name sends no request, and `showName` puts the stored one back in the
    // field.
    if (m_name->text() == m_project->name() || isBlank(m_name->text()))
        return showName();
    // Closing the popover also ends the edit, and the outcome must still be announced.
    m_project->rename(m_name->text(), nullptr, [popup = QPointer(this), project = m_project](const Result<>& renamed) {
        if (renamed)
            (project->isGroup() ? NOTI_GROUP_UPDATED : NOTI_PROJECT_UPDATED).post(project);
        if (popup)
            popup->showName();
    });
}

void DXProjectInfoPopup::retrieveAssetCountOfProject()
{
    m_count->setText(LocalizedString("project.info.count.calculating"));
    const bool recursive = m_includeGroups->isChecked();
    // Only `totalCount` of the reply is used, so a page of one asset is enough.
    SearchRequest request{.kind = search::RootCategory{m_project, recursive}, .pageLimit = 1, .useTypeFilter = false};
    // A group is searched as a subcategory, while the request starts out with the kind for a
    // project.
    if (m_project->isGroup())
        request.kind = search::SubCategory{m_project, recursive};
    // Each request takes the next number. If the box is toggled while count 1 is running, count 2
    // starts, and a late reply to 1 finds `m_latestCount` at 2 and is ignored, so it can't
    // overwrite the newer figure.
    DXSearchManager::sharedManager().searchAssetWithLibrary(
        m_project->library(), request, this, [this, thisCount = ++m_latestCount](const Result<DXSearchResponse>& page) {
            if (thisCount == m_latestCount)
                m_count->setText(page ? mediaCountText(page->totalCount)
                                      : LocalizedString("project.getinfo.mediacount.error"));
        });
}
