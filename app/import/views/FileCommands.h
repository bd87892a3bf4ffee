#pragma once

#include "app/import/model/DXFileAnalysis.h"

#include <QPointer>

class QAbstractButton;
class QAbstractItemView;
class QBoxLayout;
class QuickLookPanel;

/// Something in a list that the commands can act on.
struct FileReference {
    QString name;
    QString path;
    bool isFolder = false;
    QString previewPath; ///< What Quick Look shows when there is no path.

    static FileReference to(const QString& path, bool isFolder = false);
    static QList<FileReference> to(const QList<ScannedItem>& items);
};

/// Open, Reveal, Quick Look and Remove for the selection of a list, as buttons, keys and a context menu.
class FileCommands : public QObject {
public:
    /// For lists that allow it. The titles are those of the button, and of the menu item for one item and for several.
    struct Removal {
        QString buttonTitle;
        std::function<QString(const QString& name)> menuTitle;
        std::function<void()> remove;
    };

    FileCommands(QWidget* sheet, std::optional<Removal> removal = {});

    /// Gives a view the context menu, Space and Delete.
    void attach(QAbstractItemView* view);
    void addButtons(QBoxLayout& bar);
    /// An open Quick Look panel follows it.
    void setSelection(const QList<FileReference>& selection);
    void closeQuickLook();

protected:
    bool eventFilter(QObject*, QEvent* event) override;

private:
    bool isOneFile() const { return m_selection.size() == 1 && !m_selection.first().isFolder; }
    void updateButtons();
    void showMenu(const QPoint& globalPosition);
    void useFile(std::function<void(const FileReference&)> use);
    void openAction();
    void revealInAction();
    void quicklookAction();
    void fillQuickLook();

    QWidget* m_sheet;
    const std::optional<Removal> m_removal;
    QList<FileReference> m_selection;
    QList<std::pair<QAbstractButton*, std::function<bool()>>> m_buttons;
    QPointer<QuickLookPanel> m_quickLook;
};

/// "3 items selected"; empty for none.
QString selectionCountText(qsizetype count);
