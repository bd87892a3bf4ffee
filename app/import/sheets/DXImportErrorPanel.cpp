/*
 * Builds a read-only table with one row per failed file and connects its selection to the file
 * commands. The rows are made once from the list of failures, and a selected row number leads back
 * to the same place in that list.
 */
#include "app/import/sheets/DXImportErrorPanel.h"

#include "app/import/views/FileCommands.h"
#include "app/import/views/FileListPane.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/Figures.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace {

constexpr QSize kSheetSize(920, 440);
constexpr int kNameWidth = 160;
constexpr int kPathWidth = 220;
constexpr int kSizeWidth = 80;

// These are the model's column numbers, so the header labels and the cells of each row must be
// given in this same order.
enum Column { Name, Path, Reason, FileSize };

QStandardItemModel* makeModel(const QList<DXFailedAssetInfo>& failures, QObject* parent)
{
    auto* model = new QStandardItemModel(parent);
    model->setHorizontalHeaderLabels({LocalizedString("import.confirm.name"), LocalizedString("import.info.location"),
                                      LocalizedString("import.error.column"), LocalizedString("import.info.size")});
    for (const auto& [asset, error] : failures) {
        QList<QStandardItem*> cells;
        for (const QString& text : {paths::fileName(asset.path), paths::parent(asset.path), error.description,
                                    fileSizeString(asset.fileSize)}) {
            cells << new QStandardItem(text);
            // The tooltip holds the whole text, as the table elides long cells in the middle.
            cells.last()->setToolTip(text);
        }
        model->appendRow(cells);
    }
    return model;
}

} // namespace

DXImportErrorPanel::DXImportErrorPanel(const QList<DXFailedAssetInfo>& importErrorItems)
    : Sheet(LocalizedString("import.remote.upload.server.error.window.title"))
{
    auto* table = new DXSlateTableView;
    table->setModel(makeModel(importErrorItems, table));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTextElideMode(Qt::ElideMiddle);
    // Switched off so that the spare width goes to the reason, not to the size in the last column.
    table->header()->setStretchLastSection(false);
    table->header()->setSectionResizeMode(Reason, QHeaderView::Stretch);
    table->setColumnWidth(Name, kNameWidth);
    table->setColumnWidth(Path, kPathWidth);
    table->setColumnWidth(FileSize, kSizeWidth);

    auto* pane = new FileListPane(table);
    auto* commands = new FileCommands(this);
    commands->attach(table);
    commands->addButtons(pane->bar());
    pane->bar().addStretch();
    // Capturing by value copies the list of failures, which the constructor has only by reference,
    // so the handler can use it after the constructor returns.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [=] {
        QList<FileReference> files;
        // Row n is entry n of the list, so the model's rows must stay in the order in which they
        // were added.
        for (const int row : table->selectedRowNumbers())
            files << FileReference::to(importErrorItems[row].asset.path);
        commands->setSelection(files);
    });

    body()->addWidget(pane);
    addDefaultButton();
    setResizable(kSheetSize);
    table->setFocus();
}
