/*
 * Builds sample pages of the controls and saves pictures of them, mainly for people to look at.
 * Three helpers make a form of fields and indicators, a table and a control bar, and the first
 * test lays them out in one window beside an empty state, with a popover and a menu pictured on
 * top. The second test shows a progress sheet and then an alert over the same window. There are no
 * expectations on what is drawn, so a change in looks shows only in the saved pictures.
 */
#include "controls/DXProgressWindow.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateDragDropButton.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/DXSlatePagerView.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateRatingView.h"
#include "controls/DXSlateRelinkTextField.h"
#include "controls/DXSlateRokButton.h"
#include "controls/DXSlateSearchField.h"
#include "controls/DXSlateTokenField.h"
#include "controls/EmptyStateView.h"
#include "controls/Form.h"
#include "controls/Indicators.h"
#include "controls/SegmentedControl.h"
#include "tests/windows/WindowTest.h"

namespace {

using Gallery = support::WindowTest;

// Returns a page without a parent. The form is laid out on that page, and the window takes the
// page over when the grid adds it.
QWidget* makeFields()
{
    auto* page = new QWidget;
    auto* form = new Form(page);
    form->addSection("Fields");
    form->addField("Name", "Harbour at dawn");
    form->addField("Notes", {}, "Optional");
    form->addSecureField("Password")->setText("secret");
    form->addChoice("Format", {"ProRes 422", "H.264"});
    form->addHint("Previews are made in the background, and a hint wraps when it runs out of room.");
    auto* tags = new DXSlateTokenField;
    tags->setTokens({"interview", "b-roll", "exterior", "golden hour", "drone"});
    form->addControls("Tags", {tags});
    form->addControls("Search", {new DXSlateSearchField});
    form->addControls("Days", {new QSpinBox, new QSlider(Qt::Horizontal)});
    // A long path, to show how a value copes with a column that gets only half of the window's
    // width.
    form->addValue("Where", "/media/raid/Shoots/2024/Harbour/Day 1/Camera A/A001_C002_0304XY.mov");
    form->addCheckBox("Copy into the library", true, "Options");
    form->addCheckBox("Skip duplicates");
    form->addCheckBox("Disabled", true)->setEnabled(false);
    auto* radio = new QRadioButton("Reference");
    radio->setChecked(true);
    form->addControls("Mode", {radio, new QRadioButton("Copy")});

    form->addSection("Indicators");
    auto* bar = new DXSlateAppProgressBar;
    bar->setFloatValue(0.6);
    bar->setAnimates(true);
    auto* ring = new DXProgressIndicator;
    ring->showProgress(0.7);
    auto* spinner = new DXSlateIndicator;
    spinner->startAnimation();
    form->addControls("Progress", {bar, ring, spinner});
    auto* usage = new DXSlateDiskUsageView;
    // The segments are fractions of the whole: 0.4, 0.1 and 0.2 make 0.7, which leaves 0.3 of the
    // bar unused.
    usage->setSegments(
        {{look::assetTypeColor(0), 0.4}, {look::assetTypeColor(1), 0.1}, {look::assetTypeColor(2), 0.2}});
    form->addControls("Usage", {usage});
    auto* rating = new DXSlateRatingView;
    rating->setRating(3);
    form->addControls("Rating", {rating});
    auto* matched = new DXSlateRelinkTextField;
    matched->showCounts(1180, 1204);
    auto* well = new DXSlateDragDropButton;
    well->setText("Drop a file");
    form->addControls("Relink", {matched, well});
    return page;
}

QWidget* makeTable()
{
    auto* table = new DXSlateTableView;
    // The table is the model's parent, so the model lives exactly as long as the view that shows
    // it.
    auto* model = new QStandardItemModel(table);
    model->setHorizontalHeaderLabels({"Name", "Duration", "Size"});
    for (int row = 1; row <= 30; ++row) {
        model->appendRow({new QStandardItem(look::icon("film"), QString("Take %1").arg(row)),
                          new QStandardItem("00:01:12"), new QStandardItem("1.20 GB")});
    }
    table->setModel(model);
    table->setSortingEnabled(true);
    table->sortByColumn(0, Qt::AscendingOrder);
    // Chosen after sorting, because the row number refers to the sorted order. The names are
    // compared as text, so the order begins Take 1, Take 10, Take 11, and the third row is Take
    // 11.
    table->setCurrentIndex(model->index(2, 0));
    return table;
}

ControlBar* makeBar()
{
    // The first argument of each segment is the number by which setCurrent() picks it, so the bar
    // opens with Thumbnails chosen.
    auto* modes = new SegmentedControl;
    modes->addIcon(0, "grid", "Thumbnails");
    modes->addIcon(1, "list-ul", "List");
    modes->addTitle(2, "Map");
    modes->setCurrent(0);
    auto* pager = new DXSlatePagerView;
    pager->setTotalPageNumber(120);
    auto* bar = new ControlBar(Qt::BottomEdge);
    bar->row()->addWidget(modes);
    bar->row()->addWidget(new DXSlateAscendButton);
    bar->row()->addWidget(new DXSlateRokButton("gear", "Settings"));
    // The stretch takes up the spare width and pushes the pager to the right end of the bar.
    bar->row()->addStretch();
    bar->row()->addWidget(pager);
    return bar;
}

TEST_F(Gallery, ShowsEveryControl)
{
    auto* empty = new EmptyStateView;
    empty->setState("film", "No media yet", "Drop files here, or import them from a folder or a camera card.");
    empty->addButton("Import…");
    empty->addButton("Cancel");

    QWidget window;
    auto* grid = new QGridLayout(&window);
    // The fields span all three rows of the left column, while the bar, the table and the empty
    // state are stacked in the right one. Equal stretch gives both columns the same share of the
    // spare width.
    grid->addWidget(makeFields(), 0, 0, 3, 1);
    grid->addWidget(makeBar(), 0, 1);
    grid->addWidget(makeTable(), 1, 1);
    grid->addWidget(empty, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    support::showWindow(&window, {940, 660});

    auto* content = new QWidget;
    auto* form = new Form(content);
    form->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    form->addField("Marker", "Good take")->setFocus();
    // Declared after the window, so it is destroyed before the window that holds its anchor.
    DXSlatePopover popover(content);
    // The anchor is found by the name that makeBar() gave to its gear button, so renaming that
    // button there breaks this lookup. The window is already shown, so the anchor has its final
    // place.
    popover.displayPopoverWithView(support::findControl(&window, "Settings"));
    support::savePicture(&window, "gallery");

    QMenu menu;
    menu.addAction("Open", QKeySequence::Open);
    menu.addMenu("Open With");
    menu.addSeparator();
    QAction* flagged = menu.addAction("Flagged");
    flagged->setCheckable(true);
    flagged->setChecked(true);
    menu.addAction(look::icon("trash"), "Move to Trash")->setEnabled(false);
    // Highlights the entry as if the pointer were on it, so that one picture shows an entry that
    // is checked and active beside one that is disabled.
    menu.setActiveAction(flagged);
    support::savePicture(&menu, "gallery-menu");
}

TEST_F(Gallery, ShowsTheSheets)
{
    QWidget window;
    support::showWindow(&window, {800, 500});
    auto* progress = new DXProgressWindow("Emptying the Trash");
    progress->setMessage("A001_C002_0304XY.mov");
    progress->setStatus("1,204 left");
    progress->setProgress(0.35);
    progress->begin(&window);
    support::savePicture(progress, "gallery-progress");
    // Ends the progress sheet before the alert is presented, so that the alert belongs to the
    // window and is not stacked on the sheet.
    progress->done(Sheet::Accepted);

    // Fills in all three buttons and the check box, to show the alert at its fullest. present()
    // returns while the alert is open, so the picture can be taken next, and the answer is
    // ignored.
    Presenter().present({.title = "TrovaneDesk",
                         .message =
                             "Some of these assets refer to files outside the library. Do you want to keep those "
                             "files when the assets are deleted?",
                         .okTitle = "Keep",
                         .cancelTitle = "Cancel",
                         .otherTitle = "Delete",
                         .checkBoxTitle = "Don't ask again",
                         .parent = &window},
                        [](AlertAnswer) {});
    support::savePicture(support::waitForWindow(), "gallery-alert");
}

} // namespace
