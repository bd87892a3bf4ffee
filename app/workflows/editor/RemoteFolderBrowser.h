#pragma once

#include "controls/Sheet.h"
#include "platform/transfer/TransferClient.h"

class DXSlateLabel;
class DXSlateOutlineView;
class QAbstractButton;
class QStandardItemModel;

/// Walks the folders of a transfer server, to pick one.
class RemoteFolderBrowser : public Sheet {
    Q_OBJECT
public:
    /// Starts in a folder whose subfolders have been listed already.
    RemoteFolderBrowser(const transfer::Account& account, const QString& path, const QStringList& folders);
    ~RemoteFolderBrowser() override { m_cancel.cancel(); }

    /// The selected folder; without a selection, the one that is open.
    QString path() const;

private:
    void openFolder(const QString& path);
    void showFolder(const QString& path, const QStringList& folders);
    void showPath();
    bool handleKey(const QKeyEvent* event);

    const CancelToken m_cancel;
    const transfer::TransferClient m_client;
    QString m_openPath;
    QAbstractButton* m_up;
    DXSlateLabel* m_pathLabel;
    QStandardItemModel* m_model;
    DXSlateOutlineView* m_list;
};
