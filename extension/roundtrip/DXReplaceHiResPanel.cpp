/*
 * Shows the media that the replacement found, asks for an event name, then writes the rewritten
 * project to a file and opens it in the editor. Both the catalog lookup and the rewrite run as
 * dispatched tasks that share one MasterReplacement. The busy state keeps them apart: it is set
 * before a task starts, and accept() does nothing while it lasts.
 */
#include "extension/roundtrip/DXReplaceHiResPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/Preferences.h"
#include "controls/Form.h"
#include "controls/Look.h"
#include "extension/roundtrip/MasterReplacement.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/desktop/Editors.h"

namespace extension {

namespace {

enum Column { NameColumn, PathColumn, OnlineColumn };

QString fcpxXMLTempDirectory()
{
    return paths::join(folders::applicationSupport("TrovaneDesk Extension"), "fcpxml");
}

QTreeWidgetItem* rowFor(const MasterReplacement::Entry& entry)
{
    // There are two reasons for an empty path: the asset is in the catalog but its master cannot
    // be reached from here, or the medium is not in the catalog at all.
    const QString missing =
        LocalizedString(entry.isFound ? "fcpx.replace.hires.unreachable" : "fcpx.replace.hires.noexist");
    auto* row = new QTreeWidgetItem({entry.name, entry.path.isEmpty() ? missing : entry.path});
    row->setToolTip(NameColumn, entry.name);
    row->setToolTip(PathColumn, row->text(PathColumn));
    row->setForeground(PathColumn, entry.path.isEmpty() ? look::colors().warning : look::colors().secondaryText);
    // A medium that is not in the catalog has no master to be online or offline, so its last
    // column stays blank.
    if (entry.isFound) {
        row->setText(OnlineColumn,
                     LocalizedString(entry.isOnline ? "fcpx.replace.hires.online" : "fcpx.replace.hires.offline"));
        row->setIcon(OnlineColumn,
                     look::icon("record-fill", entry.isOnline ? look::colors().success : look::colors().danger));
    }
    return row;
}

} // namespace

DXReplaceHiResPanel::DXReplaceHiResPanel(std::shared_ptr<MasterReplacement> replacement)
    : Sheet(LocalizedString("fcpx.replace.hires.title")), m_replacement(std::move(replacement)),
      m_assetTableView(new QTreeWidget)
{
    setSubtitle(LocalizedString("fcpx.replace.hires.subtitle"));
    m_assetTableView->setAccessibleName(LocalizedString("fcpx.replace.hires.column.name"));
    m_assetTableView->setHeaderLabels({LocalizedString("fcpx.replace.hires.column.name"),
                                       LocalizedString("fcpx.replace.hires.column.path"),
                                       LocalizedString("fcpx.replace.hires.column.online")});
    m_assetTableView->setRootIsDecorated(false);
    m_assetTableView->setAlternatingRowColors(true);
    m_assetTableView->setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = m_assetTableView->header();
    header->setStretchLastSection(false);
    header->resizeSection(NameColumn, 170);
    header->setSectionResizeMode(PathColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(OnlineColumn, QHeaderView::ResizeToContents);
    body()->addWidget(m_assetTableView, 1);

    auto* form = new Form;
    body()->addLayout(form);
    // The placeholder is more than a hint: accept() uses it as the event name when the field is
    // left blank.
    m_eventNameField = form->addField(LocalizedString("fcpx.replace.hires.event"), preferences::hiResReplaceEventName(),
                                      "TrovaneDesk");
    addCancelButton();
    addDefaultButton(LocalizedString("fcpx.replace.hires.ok"));
    setResizable({640, 400});
    extractAssetItems();
}

void DXReplaceHiResPanel::extractAssetItems()
{
    setBusy(true);
    // The task holds its own reference to the replacement, so that object outlives the panel if
    // need be. Rows are made in the second function, because widgets belong to the main thread.
    dispatch::run(
        this, [replacement = m_replacement] { return replacement->extractAssetItems(); },
        [this](const QList<MasterReplacement::Entry>& entries) {
            for (const MasterReplacement::Entry& entry : entries)
                m_assetTableView->addTopLevelItem(rowFor(entry));
            setBusy(false);
        });
}

void DXReplaceHiResPanel::accept()
{
    // The default button can be pressed while the media are still being looked up. Going on then
    // would rewrite a document that the other task is changing, with an incomplete list of
    // masters.
    if (isBusy())
        return;
    const QString typedName = m_eventNameField->text().trimmed();
    // A blank field leaves the stored name as it is, so clearing it once does not lose the earlier
    // choice.
    if (!typedName.isEmpty())
        preferences::hiResReplaceEventName.set(typedName);
    const QString eventName = typedName.isEmpty() ? m_eventNameField->placeholderText() : typedName;
    // The name is fixed, so each send writes to the same path.
    const QString path = paths::join(fcpxXMLTempDirectory(), "temp.fcpxml");

    setBusy(true);
    dispatch::run(
        this,
        [=, replacement = m_replacement]() -> Result<> {
            RETURN_IF_FAILED(files::makeFolder(paths::parent(path)));
            return files::write(path, replacement->rewrite(eventName));
        },
        [=, this](const Result<>& written) {
            if (!written)
                DXAlertBox::showError(LocalizedString("item.sendfcpx.cant.writeto"), written.error());
            else if (const Result<> opened = desktop::openInEditor(desktop::kFinalCutProX, path); !opened)
                DXAlertBox::showError(LocalizedString("fcpx.replace.hires.cant.open", path), opened.error());
            // The result depends on the write alone: a project that was written but could not be
            // opened shows the error and still closes the sheet as accepted.
            done(written ? Accepted : Rejected);
        });
}

} // namespace extension
