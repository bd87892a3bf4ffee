/*
 * Walks a server's folders one level at a time, as a flat list of subfolder names. The Up button,
 * a double click and the arrow keys all lead to openFolder(), and only a listing that succeeds
 * goes on to showFolder(). m_openPath is the folder whose subfolders fill the model, and path()
 * adds the selected name to it.
 */
#include "app/workflows/editor/RemoteFolderBrowser.h"

#include "controls/DXSlateLabel.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/DXSlateRokButton.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

RemoteFolderBrowser::RemoteFolderBrowser(const transfer::Account& account, const QString& path,
                                         const QStringList& folders)
    : Sheet(LocalizedString("FileTransfer.Browser.Title", account.host)), m_client(account, m_cancel),
      m_up(new DXSlateRokButton("arrow-up", LocalizedString("FileTransfer.Browser.Up"))), m_pathLabel(new DXSlateLabel),
      m_model(new QStandardItemModel(this)), m_list(new DXSlateOutlineView)
{
    setSubtitle(LocalizedString("FileTransfer.Browser.Hint"));
    m_pathLabel->setElideMode(Qt::ElideLeft);
    m_list->setModel(m_model);
    m_list->setAccessibleName(windowTitle());
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setPlaceholderText(LocalizedString("FileTransfer.Browser.Empty"));
    m_list->setFixedHeight(10 * look::kRowHeight);
    // handleKey() says whether it used the key, and the list asks whether it should handle the key
    // itself, hence the negation.
    m_list->shouldKeyPress = [this](const QKeyEvent* event) { return !handleKey(event); };

    auto* location = new QHBoxLayout;
    location->addWidget(m_up);
    location->addWidget(m_pathLabel, 1);
    body()->addLayout(location);
    body()->addWidget(m_list);
    addCancelButton();
    addDefaultButton(LocalizedString("button.select"));

    connect(m_up, &QAbstractButton::clicked, this, [this] { openFolder(paths::parent(m_openPath)); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { openFolder(this->path()); });
    // Has to follow setModel(), which gives the view a new selection model.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RemoteFolderBrowser::showPath);
    showFolder(path, folders);
}

QString RemoteFolderBrowser::path() const
{
    const QModelIndex selected = m_list->selectionModel()->selectedRows().value(0);
    return selected.isValid() ? paths::join(m_openPath, selected.data().toString()) : m_openPath;
}

void RemoteFolderBrowser::openFolder(const QString& path)
{
    setBusy(true);
    // The work takes a copy of the client and so does not reach into the sheet. The client was
    // made with m_cancel, which the destructor cancels.
    dispatch::run(
        this, [client = m_client, path] { return client.listFolders(path); },
        [this, path](const Result<QStringList>& folders) {
            setBusy(false);
            showProblem(folders ? QString() : folders.error().description);
            // After a failure the list and m_openPath stay as they were, so path() still names a
            // folder that was listed.
            if (folders)
                showFolder(path, *folders);
        });
}

void RemoteFolderBrowser::showFolder(const QString& path, const QStringList& folders)
{
    // Set before the rows are cleared, because losing the selection can run showPath(), which
    // reads it.
    m_openPath = path;
    m_model->setRowCount(0);
    for (const QString& name : folders)
        m_model->appendRow(new QStandardItem(look::icon("folder"), name));
    // At the root this also stops the Left key, since click() does nothing on a disabled button.
    m_up->setEnabled(path != "/");
    showPath();
}

void RemoteFolderBrowser::showPath()
{
    m_pathLabel->setText(path());
}

// Without a selection, Right lists the open folder again, because path() then returns that folder.
bool RemoteFolderBrowser::handleKey(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Right)
        openFolder(path());
    else if (event->key() == Qt::Key_Left)
        m_up->click();
    else
        return false;
    return true;
}
