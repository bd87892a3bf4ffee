/*
 * Builds and shows a popover with the facts of one imported library or event. Opening it first
 * closes the one before, which a file-wide pointer keeps track of, and needs a current library,
 * since the media count is searched there. The constructor fills in at once what the node itself
 * knows. The bundle's state and the media count arrive later through callbacks that write into
 * labels already in the form.
 */
#include "app/interchange/FCPXInfoPopup.h"

#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/interchange/DXFCPXLibraryRemoveWindow.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlatePopover.h"
#include "controls/Figures.h"
#include "controls/Form.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Texts.h"

using namespace client;

namespace interchange {
namespace {

constexpr int kWidth = 420;

// Becomes null by itself when the popover is destroyed, so `close` can test it at any time.
QPointer<DXSlatePopover> shownPopover;

// A failed search, no items and one item each have their own text: 0 gives the "noitems" line, 1
// the "oneitem" line, and 25 the "multiitem" line with the number filled in.
QString countLine(const Result<DXSearchResponse>& found)
{
    if (!found)
        return LocalizedString("fcpxlibrary.getinfo.mediacount.error");
    if (found->totalCount < 1)
        return LocalizedString("fcpxlibrary.getinfo.mediacount.noitems");
    return LocalizedString(found->totalCount == 1 ? "fcpxlibrary.getinfo.mediacount.oneitem"
                                                  : "fcpxlibrary.getinfo.mediacount.multiitem",
                           decimalString(found->totalCount));
}

QLayout* headingOf(const SidebarNode& node)
{
    auto* icon = new QLabel;
    icon->setPixmap(look::icon(node.iconName(), look::colors().accent).pixmap(QSize(20, 20), qApp->devicePixelRatio()));
    auto* heading = new QHBoxLayout;
    heading->setSpacing(look::kSpacing);
    heading->addWidget(icon);
    heading->addWidget(new DXSlateLabel(node.name(), look::Font::Strong), 1);
    return heading;
}

} // namespace

void FCPXInfoPopup::popOverWithRelativeView(const SidebarNode& node, QWidget* view, const QRect& row)
{
    close();
    if (DXAppData::sharedData().currentLibrary())
        shownPopover = DXSlatePopover::showOnce(new FCPXInfoPopup(node), view, DXSlatePopover::Position::Right, row);
    else
        logLine("Current library is nil.");
}

// Visibility is noted before closing, because afterwards the popover may be hidden or gone and the
// answer would be wrong.
bool FCPXInfoPopup::close()
{
    const bool isShown = shownPopover && shownPopover->isVisible();
    if (isShown)
        shownPopover->closePopover();
    return isShown;
}

FCPXInfoPopup::FCPXInfoPopup(const SidebarNode& node)
{
    const FCPXEventPtr event = node.as<DXFCPXEvent>();
    auto* form = new Form;
    form->addValue(LocalizedString("fcpxlibrary.getinfo.type"),
                   event ? "Final Cut Pro X Event" : "Final Cut Pro X Library");
    // An event names the library it belongs to; a library has a bundle on disk instead, so it gets
    // a path and an online state.
    if (event)
        form->addValue(LocalizedString("fcpxlibrary.getinfo.library"), SidebarNode(event->fcpxLibrary()).name());
    else
        addBundle(*form, node.path());
    form->addValue(LocalizedString("fcpxlibrary.getinfo.id"), node.id());
    addMediaCount(*form, node);

    setFixedWidth(kWidth);
    setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(look::kMargin);
    column->addLayout(headingOf(node));
    column->addWidget(DXSlateColorView::divider());
    column->addLayout(form);

    // The popover is placed beside a row's rectangle, which no longer fits once the sidebar
    // scrolls. A change of library would leave it with facts from the earlier one.
    sidebar::scrolled.observe(this, [] { close(); });
    NOTI_LIBRARY_CONNECTING.observe(this, [] { close(); });
}

// Looks for the bundle away from the main thread, since a path on a slow or absent volume can take
// long to answer. The state stays blank until then.
void FCPXInfoPopup::addBundle(Form& form, const QString& path)
{
    form.addValue(LocalizedString("fcpxlibrary.getinfo.path"), path)->setElideMode(Qt::ElideMiddle);
    DXSlateLabel* state = form.addValue(LocalizedString("fcpxlibrary.getinfo.state"));
    // The callback holds a bare pointer to a label of this popup, so the popup must stay the
    // context of the call.
    dispatch::run(
        this, [path] { return files::exists(path); },
        [state](bool isOnline) {
            state->setText(LocalizedString(isOnline ? "fcpxlibrary.getinfo.online" : "fcpxlibrary.getinfo.offline"));
            state->setTextColor(isOnline ? look::colors().success : look::colors().danger);
        });
}

// Shows a "calculating" text until the search replies. Only `totalCount` is read from the reply,
// so a page of one asset is enough.
void FCPXInfoPopup::addMediaCount(Form& form, const SidebarNode& node)
{
    DXSlateLabel* count = form.addValue(LocalizedString("fcpxlibrary.getinfo.mediacount"),
                                        LocalizedString("fcpxlibrary.info.count.calculating"));
    DXSearchManager::sharedManager().searchAssetWithLibrary(
        DXAppData::sharedData().currentLibrary(),
        SearchRequest{.kind = searchOfFCPXItem(node), .pageLimit = 1, .useTypeFilter = false}, this,
        [count](const Result<DXSearchResponse>& found) { count->setText(countLine(found)); });
}

} // namespace interchange
