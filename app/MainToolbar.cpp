/*
 * Builds the strip of command buttons and lets the window fill in the parts that change. The
 * helpers above the class create buttons and tie them to commands, so clicks and states go through
 * the command registry and not through this class. The constructor lays the row out from left to
 * right. After that the setters touch just the library area, the subtitle and the download bar.
 * Widgets are made without a parent and get one when a layout takes them.
 */
#include "app/MainToolbar.h"

#include "app/Utils/Commands.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Indicators.h"
#include "controls/SegmentedControl.h"
#include "platform/Texts.h"

namespace {

constexpr int kHeight = 44;

QString descriptionOf(CommandId id)
{
    const QString keys = commands::shortcut(id).toString(QKeySequence::NativeText);
    return commands::title(id).remove(u'…') + (keys.isEmpty() ? keys : " (" + keys + ')');
}

DXSlateRokButton* addButton(QHBoxLayout& row, CommandId id, const QString& iconName, const QString& title = {})
{
    auto* button = new DXSlateRokButton(iconName, descriptionOf(id));
    // Several buttons show an icon and no text, so a screen reader needs the command's title here.
    button->setAccessibleName(commands::title(id));
    button->setText(title);
    row.addWidget(button);
    commands::attach(button, id);
    return button;
}

void addNewButton(QHBoxLayout& row)
{
    using enum CommandId;
    // Static, so the observer below can use the array without capturing it, long after this
    // function has returned.
    static constexpr std::array ids{NewProject, NewGroup, NewLiveFolder, NewSmartMediaBox};
    auto* button = new DXSlateRokButton("plus-lg", LocalizedString("toolbar.new.description"));
    button->setText(LocalizedString("toolbar.new"));
    button->setMenu(new QMenu(button));
    for (const CommandId id : ids)
        commands::addToMenu(*button->menu(), id);
    row.addWidget(button);
    // Two different questions: the button shows once one of the four commands is bound, and can be
    // pressed while at least one of them is enabled.
    commands::changed.observe(button, [button] {
        button->setVisible(std::ranges::any_of(ids, commands::isBound));
        button->setEnabled(std::ranges::any_of(ids, [](CommandId id) { return commands::state(id).enabled; }));
    });
}

void addViewModes(QHBoxLayout& row)
{
    using enum CommandId;
    static constexpr std::pair<CommandId, const char*> modes[] = {{ViewThumbnails, "grid"},
                                                                  {ViewList, "list-ul"},
                                                                  {ViewHybrid, "view-list"},
                                                                  {ViewPlay, "play-btn"},
                                                                  {ViewMap, "geo-alt"}};
    auto* segments = new SegmentedControl;
    segments->setIndependent(); // The commands' own check marks say which is on.
    for (const auto& [id, iconName] : modes) {
        // The command id doubles as the segment's id.
        DXSlateRokButton* button = segments->addIcon(static_cast<int>(id), iconName, descriptionOf(id));
        button->setAccessibleName(commands::title(id));
        button->setMinimumWidth(34);
        commands::attach(button, id);
    }
    row.addWidget(segments);
    // The whole control follows the thumbnail command. The map's command would not do, as it can
    // be hidden while the other modes are offered.
    commands::changed.observe(segments, [segments] { segments->setVisible(commands::state(ViewThumbnails).visible); });
}

} // namespace

MainToolbar::MainToolbar()
    : DXSlateColorView(look::colors().window, Qt::BottomEdge), m_libraryArea(new QWidget), m_subIcon(new QLabel),
      m_subTitle(new DXSlateLabel({}, look::Font::Strong)), m_downloadProgressBar(new DXSlateAppProgressBar)
{
    setFixedHeight(kHeight);
    (new QHBoxLayout(m_libraryArea))->setContentsMargins(look::kSpacing, 0, look::kSpacing, 0);
    m_subTitle->setElideMode(Qt::ElideMiddle);
    m_downloadProgressBar->setFixedWidth(56);
    m_downloadProgressBar->setAccessibleName(commands::title(CommandId::ShowDownloads));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, look::kSpacing, 0);
    row->setSpacing(4);
    row->addWidget(m_libraryArea);
    addNewButton(*row);
    addButton(*row, CommandId::ImportFiles, "box-arrow-in-down", LocalizedString("toolbar.import"));
    addButton(*row, CommandId::Workflows, "diagram-3", LocalizedString("toolbar.workflows"));
    // Together with the stretch after the title, this centres the icon and title in the space
    // between the button groups, not in the window.
    row->addStretch();
    row->addWidget(m_subIcon);
    row->addSpacing(2);
    row->addWidget(m_subTitle);
    row->addStretch();
    addViewModes(*row);
    row->addSpacing(look::kMargin);
    addButton(*row, CommandId::ShowBackgroundJobs, "activity");
    addButton(*row, CommandId::ShowDownloads, "arrow-down-circle");
    row->addWidget(m_downloadProgressBar);
    addButton(*row, CommandId::ToggleInspector, "layout-sidebar-reverse");
    // No fraction yet, so the bar starts hidden.
    showDownloadProgress({});
}

void MainToolbar::setLibraryBar(QWidget* bar)
{
    m_libraryArea->layout()->addWidget(bar);
}

void MainToolbar::setSidebarWidth(int width)
{
    m_libraryArea->setFixedWidth(width);
}

void MainToolbar::setSubTitle(const QString& text, const QIcon& icon)
{
    m_subTitle->setText(text);
    // The size is in logical pixels; passing the device pixel ratio keeps the icon sharp on dense
    // screens.
    m_subIcon->setPixmap(icon.pixmap({14, 14}, devicePixelRatioF()));
}

void MainToolbar::showDownloadProgress(std::optional<double> fraction)
{
    // No value hides the bar, whereas 0 shows an empty one: a download that has just begun is not
    // the same as none.
    m_downloadProgressBar->setVisible(fraction.has_value());
    m_downloadProgressBar->setFloatValue(fraction.value_or(0));
}
