/*
 * Builds a sheet around a grid of the given files, with command buttons, a text field and a zoom
 * control in the bar of its pane. The grid's selection drives the rest: a change updates both the
 * text and the files on which the commands act. Closing with the default button goes through a
 * confirmation first.
 */
#include "app/import/sheets/DXImportRejectPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/import/views/FileCommands.h"
#include "app/import/views/FileGrid.h"
#include "app/import/views/FileListPane.h"
#include "controls/DXSlateLabel.h"
#include "platform/Texts.h"

namespace {
constexpr QSize kSheetSize(730, 520);
}

DXImportRejectPanel::DXImportRejectPanel(const FileItemList& rejectedFileItems)
    : Sheet(LocalizedString("import.remote.upload.server.reject.window.title"))
{
    auto* grid = new FileGrid;
    auto* model = new FileGridModel(grid);
    model->setFileItems(rejectedFileItems);
    auto* description = new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary);
    // A long path loses its middle, so its start and the file name stay readable.
    description->setElideMode(Qt::ElideMiddle);

    auto* pane = new FileListPane(grid);
    auto* commands = new FileCommands(this);
    commands->attach(grid);
    commands->addButtons(pane->bar());
    pane->bar().addWidget(description, 1);
    pane->bar().addWidget(grid->makeZoomControl());
    // One selected file shows its path; none or several show a count.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [=] {
        const QList<ScannedItem> items = model->selectedItems();
        description->setText(items.size() == 1 ? pathOf(items.first()) : selectionCountText(items.size()));
        commands->setSelection(FileReference::to(items));
    });

    body()->addWidget(pane);
    addCancelButton();
    addDefaultButton(LocalizedString("import.remote.upload.leaveout"));
    setResizable(kSheetSize);
    grid->setFocus();
}

// Only the confirmation's callback reaches Sheet::accept(), so calling this does not yet close the
// sheet.
void DXImportRejectPanel::accept()
{
    DXAlertBox::confirm(LocalizedString("import.remote.upload.remove.no.accessable.files"), this,
                        [this] { Sheet::accept(); });
}
