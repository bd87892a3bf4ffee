/*
 * Shows the files of one device in a grid and a table that share a model and a selection, and
 * imports the selected ones or all of them. setDevice leads to reopen, which cancels the old
 * listing, queues the closing of the old session and lists the new device. Calls that talk to the
 * device run on the m_sessions queue, and their results return to showFiles or an error message. A
 * timer asks the device for changes in between. Whatever changes the files, the selection or the
 * library ends in updateControls, which derives the page and the buttons from the present state.
 */
#include "app/import/devices/DXContentIOSViewController.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/import/devices/DXImportCameraPanel.h"
#include "app/import/devices/DXImportSelectProjectPanel.h"
#include "app/import/devices/DeviceFilesModel.h"
#include "app/import/views/FileGrid.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/DXSlateRokButton.h"
#include "controls/EmptyStateView.h"
#include "controls/SegmentedControl.h"
#include "platform/Texts.h"

using devices::DevicePtr;

namespace {

constexpr auto kChangeInterval = 2s;
constexpr int kDeviceIconSide = 32;
constexpr int kLowestRow = 25;
constexpr int kRowGrowth = 30;
constexpr std::array<int, DeviceFilesModel::ColumnCount> kColumnWidths{160, 72, 92, 72, 96,  68,
                                                                       62,  68, 68, 74, 110, 148};

// The values double as page numbers in m_pages, so they have to match the order in which
// setUpLists adds the pages.
enum Presentation { Thumbnails, List };

/// Rows as high as the table's thumbnails, which all get the same room.
class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(QAbstractItemView* table) : QStyledItemDelegate(table), m_table(table) {}

    static constexpr int kPadding = 4;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Only the height matters here, as the column widths are set separately.
        return {0, m_table->iconSize().height() + kPadding};
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationSize = m_table->iconSize();
    }

private:
    QAbstractItemView* m_table;
};

// Gives the earliest and the latest day, counted in UTC: files of 3 May, 1 May and one without a
// date give "2024.05.01 ~ 2024.05.03". A single day appears on both sides, and without a valid
// date the text is empty.
QString dateRange(const QList<devices::File>& files)
{
    QList<QDateTime> dates;
    for (const devices::File& file : files) {
        if (file.created.isValid())
            dates << file.created.toUTC();
    }
    if (dates.isEmpty())
        return {};
    const auto [first, last] = std::ranges::minmax(dates);
    return formatText("%@ ~ %@", first.toString("yyyy.MM.dd"), last.toString("yyyy.MM.dd"));
}

} // namespace

DXContentIOSViewController::DXContentIOSViewController()
    : m_grid(new FileGrid), m_table(new DXSlateTableView), m_emptyView(new EmptyStateView), m_pages(new QStackedWidget),
      m_forms(new SegmentedControl), m_icon(new QLabel), m_nameField(new DXSlateLabel({}, look::Font::Title)),
      m_dateField(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_descriptionField(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_reloadButton(new DXSlateRokButton("arrow-clockwise", LocalizedString("ios.reload"))),
      m_importSelectedButton(new QPushButton(LocalizedString("ios.import.selected"))),
      m_importAllButton(new QPushButton(LocalizedString("ios.import.all")))
{
    // This comes first because it creates the model, which updateControls reads at the end of the
    // constructor.
    setUpLists();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(m_pages, 1);
    column->addWidget(makeBottomBar());

    // The import buttons are shown only for a local library, so a change of library has to update
    // them.
    const auto libraryUpdated = [this] { updateControls(); };
    NOTI_LIBRARY_CONNECTED.observe(this, libraryUpdated);
    NOTI_LIBRARY_REMOVED.observe(this, libraryUpdated);
    NOTI_LIBRARY_NO_SELECTION.observe(this, libraryUpdated);
    m_changeTimer.every(kChangeInterval, [this] { lookForChanges(); });
    updateControls();
}

void DXContentIOSViewController::setUpLists()
{
    const auto repaint = [this] {
        m_grid->viewport()->update();
        m_table->viewport()->update();
    };
    m_model = new DeviceFilesModel(repaint, this);
    m_grid->setModel(m_model);
    m_table->setModel(m_model);
    // Both views need the model before this: setModel gives a view a new selection model, and Qt
    // accepts a shared one only if it works on the same model. Sharing keeps the selection when
    // the user switches views and lets the code ask the grid alone.
    m_table->setSelectionModel(m_grid->selectionModel());
    m_table->setItemDelegate(new RowDelegate(m_table));
    for (int column = 0; column < DeviceFilesModel::ColumnCount; ++column)
        m_table->setColumnWidth(column, kColumnWidths.at(column));
    // Grid and table come in the order of Presentation. The empty view is chosen by widget, so its
    // place is free.
    m_pages->addWidget(m_grid);
    m_pages->addWidget(m_table);
    m_pages->addWidget(m_emptyView);

    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DXContentIOSViewController::updateControls);
    connect(m_grid, &FileGrid::zoomChanged, this, &DXContentIOSViewController::applyZoom);
    // Called once by hand to give the table its first icon size; later calls come from the zoom
    // signal.
    applyZoom();
}

QWidget* DXContentIOSViewController::makeHeader()
{
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_nameField);
    titles->addWidget(m_dateField);
    m_importAllButton->setDefault(true);
    connect(m_importSelectedButton, &QPushButton::clicked, this, [this] { importWithItems(selectedFiles()); });
    // The files are fetched at the click, so shots found by a later listing are included.
    connect(m_importAllButton, &QPushButton::clicked, this, [this] { importWithItems(m_model->mediaFiles()); });

    auto* header = new DXSlateColorView(look::colors().window, Qt::BottomEdge);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(look::kSheetMargin, look::kMargin, look::kMargin, look::kMargin);
    row->setSpacing(look::kMargin);
    row->addWidget(m_icon);
    row->addLayout(titles, 1);
    row->addWidget(m_importSelectedButton);
    row->addWidget(m_importAllButton);
    return header;
}

QWidget* DXContentIOSViewController::makeBottomBar()
{
    m_forms->addIcon(Thumbnails, "grid", LocalizedString("import.confirm.thumbview"));
    m_forms->addIcon(List, "list-ul", LocalizedString("ios.listview"));
    m_forms->setCurrent(Thumbnails);
    connect(m_forms, &SegmentedControl::chosen, this, &DXContentIOSViewController::updateControls);
    // Reloading calls reopen directly, because setDevice ignores the device that is already shown.
    connect(m_reloadButton, &QAbstractButton::clicked, this, [this] { reopen(m_device); });
    m_descriptionField->setAlignment(Qt::AlignCenter);

    auto* bar = new ControlBar(Qt::TopEdge);
    bar->row()->addWidget(m_forms);
    bar->row()->addWidget(m_reloadButton);
    bar->row()->addWidget(m_descriptionField, 1);
    bar->row()->addWidget(m_grid->makeZoomControl());
    return bar;
}

void DXContentIOSViewController::applyZoom()
{
    // The padding is taken off here and added again by RowDelegate. Zoom 0 gives icons of 28 by 21
    // in rows of 25, and zoom 1 gives 68 by 51 in rows of 55. The width is multiplied before it is
    // divided, to lose less to integer division.
    const int height = static_cast<int>(m_grid->zoom() * kRowGrowth) + kLowestRow - RowDelegate::kPadding;
    m_table->setIconSize({height * 4 / 3, height});
}

void DXContentIOSViewController::setDevice(const DevicePtr& device)
{
    if (device != m_device)
        reopen(device);
}

void DXContentIOSViewController::reopen(DevicePtr device)
{
    // Cancelling comes first, so that the queued closing need not wait for a full listing. The
    // member then holds a fresh token, while callbacks under way keep the old one and see that
    // they are out of date.
    std::exchange(m_stopListing, {}).cancel();
    // The closing is queued before listFiles queues the new listing, which matters on a reload,
    // where both concern the same device. The captured pointer keeps the old device alive until
    // its session is closed.
    if (const DevicePtr previous = std::exchange(m_device, std::move(device)))
        m_sessions.post([previous] { previous->closeSession(); });
    m_model->setDevice(m_device);
    m_nameField->setText(m_device ? m_device->name() : QString());
    m_dateField->clear();
    m_isLoading = m_device != nullptr;
    if (m_device) {
        m_icon->setPixmap(look::icon(iconNameOf(*m_device)).pixmap(kDeviceIconSide));
        m_emptyView->setState(iconNameOf(*m_device), LocalizedString("ios.loading"));
        listFiles();
    }
    updateControls();
}

void DXContentIOSViewController::listFiles()
{
    // A listing of an earlier device, or from before a reload, must not touch the view, so the
    // token is tested before the loading state is cleared.
    const auto listed = [this, stop = m_stopListing](const Result<QList<devices::File>>& files) {
        if (stop.isCancelled())
            return;
        m_isLoading = false;
        if (files)
            return showFiles(*files);
        m_emptyView->setState("exclamation-triangle", LocalizedString("ios.failed"), LocalizedString("ios.empty.hint"));
        DXAlertBox::showOKAlertBoxWithMessage(files.error().description);
        updateControls();
    };
    // Device and token are bound by value, since m_device and m_stopListing may be replaced while
    // the listing waits in the queue.
    m_sessions.run(this, std::bind_front(&devices::Device::mediaFiles, m_device, m_stopListing), listed);
}

/// Cameras tell of new shots only when they are asked.
void DXContentIOSViewController::lookForChanges()
{
    // The exchange stands last, so the flag is set only when a look really starts. A camera that
    // takes longer than the 2 seconds between ticks isn't asked again until it has answered.
    if (!m_device || !isVisible() || m_isLoading || std::exchange(m_isLooking, true))
        return;
    const auto relisted = [device = m_device, stop = m_stopListing] {
        // No change, a cancelled listing and an error all become an empty optional, so the files
        // already shown stay and a failed look raises no alert.
        const auto files = device->hasChanged() ? device->mediaFiles(stop) : Error::cancelled();
        return files ? std::optional(*files) : std::nullopt;
    };
    m_sessions.run(this, relisted, [this, stop = m_stopListing](const std::optional<QList<devices::File>>& files) {
        // Cleared before the token is tested; otherwise a look cancelled by a change of device
        // would leave the flag set and end all later looks.
        m_isLooking = false;
        if (files && !stop.isCancelled())
            showFiles(*files);
    });
}

void DXContentIOSViewController::showFiles(const QList<devices::File>& files)
{
    m_model->setMediaFiles(files);
    m_dateField->setText(dateRange(files));
    // The device can't be null here, because reopen cancels the token whenever the device changes
    // and both callers test it. The empty view is prepared even if there are files, and is seen
    // only when the model has no rows.
    m_emptyView->setState(iconNameOf(*m_device), LocalizedString("ios.empty"), LocalizedString("ios.empty.hint"));
    updateControls();
}

void DXContentIOSViewController::updateControls()
{
    // The row count decides before the chosen form does, so choosing grid or list on an empty
    // device keeps the empty view in front.
    const bool hasFiles = m_model->rowCount() > 0;
    if (hasFiles)
        m_pages->setCurrentIndex(m_forms->current());
    else
        m_pages->setCurrentWidget(m_emptyView);
    m_descriptionField->setText(m_isLoading ? QString() : description());
    m_reloadButton->setAnimate(m_isLoading);
    m_importSelectedButton->setEnabled(m_grid->selectionModel()->hasSelection());
    m_importAllButton->setEnabled(hasFiles);
    for (QPushButton* button : {m_importSelectedButton, m_importAllButton})
        button->setVisible(DXAppData::sharedData().isLocalLibrary());
}

QString DXContentIOSViewController::description() const
{
    // A selection takes precedence: with 3 of 40 files selected, the text speaks of 3.
    if (const qsizetype selected = m_grid->selectedRowNumbers().size(); selected > 0)
        return selected == 1 ? LocalizedString("ios.item.selected") : LocalizedString("ios.items.selected", selected);
    const int total = m_model->rowCount();
    if (total == 0)
        return LocalizedString("ios.item.noitems");
    return total == 1 ? LocalizedString("ios.item.total") : LocalizedString("ios.items.total", total);
}

QList<devices::File> DXContentIOSViewController::selectedFiles() const
{
    QList<devices::File> files;
    // The row numbers are used as indexes into mediaFiles, so the model's rows have to stay in the
    // order of that list.
    for (const int row : m_grid->selectedRowNumbers())
        files << m_model->mediaFiles()[row];
    return files;
}

void DXContentIOSViewController::importWithItems(const QList<devices::File>& files)
{
    const client::LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library) {
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString(
            DXAppData::sharedData().libraries().isEmpty() ? "ios.library.notexist" : "ios.library.select"));
    }
    // The sum is kept in 64 bits, since 500 files of 25 MB already exceed what 32 bits can hold.
    qint64 size = 0;
    for (const devices::File& file : files)
        size += file.size;

    // The device and the files are captured as they were at the click, because the view may show
    // another device by the time the free space is known.
    const auto measured = [this, library, device = m_device, files](bool hasRoom) {
        if (!hasRoom)
            return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("import.not.enough.freespace"));
        // A sheet may have opened on the window during the measuring, for instance after a second
        // click, and then this request is dropped.
        if (Sheet::isAttachedTo(window()))
            return;
        auto* chooser = new DXImportSelectProjectPanel(library);
        // The project is read from the chooser only on acceptance, and then the camera panel takes
        // over with the same device and files.
        chooser->begin(this, [this, chooser, device, files](int code) {
            if (code == Sheet::Accepted)
                (new DXImportCameraPanel({device, files, chooser->selectedProject()}))->begin(this);
        });
    };
    // The task gets copies of the library pointer and the size and uses nothing of this widget.
    dispatch::run(
        this, [library, size] { return hasRoomFor(size, *library); }, measured);
}
