#include "app/Window/Connect/DXRemoteLibraryPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/TextUtilities.h"
#include "app/Window/Connect/ServerImport.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/TwoLineDelegate.h"
#include "platform/Dispatch.h"
#include "platform/Texts.h"

using namespace client;

DXRemoteLibraryPanel::DXRemoteLibraryPanel(ConnectedServer server)
    : Sheet(LocalizedString("connect.remote.libraries.title")), m_server(std::move(server)),
      m_model(new QStandardItemModel(this)),
      m_retrieveMeta(new QCheckBox(LocalizedString("connect.remote.retrieve.meta")))
{
    setSubtitle(m_server.bonjourName.isEmpty() ? LocalizedString("connect.remote.server.ip", m_server.serverIP)
                                               : LocalizedString("connect.remote.server.ip.with.bonjour",
                                                                 m_server.bonjourName, m_server.serverIP));
    body()->addWidget(makeTable());
    body()->addWidget(m_retrieveMeta);
    if (ClientProfile::current().isGuest())
        m_retrieveMeta->hide();
    addCancelButton();
    addDefaultButton(LocalizedString("connect.remote.libraries.add"));
}

QWidget* DXRemoteLibraryPanel::makeTable()
{
    const QList<LibraryPtr>& libraries = m_server.listing.libraries;
    for (const LibraryPtr& library : libraries) {
        const bool isListed = DXLibraryManager::sharedManager().findLibrary(library);
        auto* row = new QStandardItem(look::icon(libraryIconName(*library)), library->name());
        // Without a description, the database's name is what tells two libraries of one name apart.
        const QString description = library->desc().trimmed();
        row->setData(description.isEmpty() ? library->dbName() : description, TwoLineDelegate::DetailRole);
        row->setData(isListed ? LocalizedString("connect.remote.libraries.listed") : QString(),
                     TwoLineDelegate::RemarkRole);
        row->setCheckable(true);
        row->setCheckState(isListed || libraries.size() == 1 ? Qt::Checked : Qt::Unchecked);
        row->setEnabled(!isListed);
        m_model->appendRow(row);
    }

    DXSlateOutlineView* table = TwoLineDelegate::makeList(m_model, windowTitle());
    table->setFixedHeight(220);
    return table;
}

QList<LibraryPtr> DXRemoteLibraryPanel::tickedLibraries() const
{
    QList<LibraryPtr> ticked;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->item(row)->checkState() == Qt::Checked)
            ticked << m_server.listing.libraries[row];
    }
    return ticked;
}

void DXRemoteLibraryPanel::accept()
{
    setBusy(true);
    dispatch::run(
        this,
        [ticked = tickedLibraries(), customMeta = m_retrieveMeta->isChecked()
                                                      ? m_server.listing.customMeta
                                                      : QVariant()]() -> Result<QList<LibraryPtr>> {
            RETURN_IF_FAILED(mergeCustomMeta(customMeta));
            return addRemoteLibraries(ticked);
        },
        [this](const Result<QList<LibraryPtr>>& added) {
            setBusy(false);
            if (!added)
                return DXAlertBox::showError(LocalizedString("connect.remote.addlibrary.error"), added.error());
            m_added = *added;
            Sheet::accept();
        });
}

void DXRemoteLibraryPanel::reject()
{
    if (!isBusy())
        Sheet::reject();
}
