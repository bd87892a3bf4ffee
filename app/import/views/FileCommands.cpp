/*
 * Gives file lists the commands to open, reveal, preview and remove what is selected in them.
 * Buttons, the context menu and keys all lead to the same actions, which work on the selection
 * last passed to setSelection; the views are not asked for it, so their owner has to report each
 * change. Opening and revealing take exactly one file and check that it exists before they act.
 * The preview takes several and follows the selection while it is visible.
 */
#include "app/import/views/FileCommands.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXFinderMenu.h"
#include "app/players/quicklook/QuickLookPanel.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Figures.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

namespace {

void reportMissing(const FileReference& file)
{
    DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("item.file.not.found", file.name));
}

// The file's own path wins and the preview's path is the fallback. The result is empty if the
// reference has neither.
QString shownPath(const FileReference& file)
{
    return file.path.isEmpty() ? file.previewPath : file.path;
}

} // namespace

FileReference FileReference::to(const QString& path, bool isFolder)
{
    return {paths::fileName(path), path, isFolder};
}

// Keeps the order of the items; one that holds a directory is marked as a folder.
QList<FileReference> FileReference::to(const QList<ScannedItem>& items)
{
    QList<FileReference> references;
    for (const ScannedItem& item : items)
        references << to(pathOf(item), std::holds_alternative<DirectoryItemPtr>(item));
    return references;
}

QString selectionCountText(qsizetype count)
{
    if (count == 0)
        return {};
    return count == 1 ? LocalizedString("search.message.selectedcount")
                      : LocalizedString("search.message.selectedcounts", decimalString(count));
}

// The sheet is the parent and so deletes this object with itself. Without a removal there is no
// button, menu entry or key for it.
FileCommands::FileCommands(QWidget* sheet, std::optional<Removal> removal)
    : QObject(sheet), m_sheet(sheet), m_removal(std::move(removal))
{}

void FileCommands::attach(QAbstractItemView* view)
{
    view->installEventFilter(this);
    // With this policy Qt emits the signal below instead of calling the view's own menu handler.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the position is relative to the viewport, so mapping it from the view
    // itself would be off by the header or frame.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& position) { showMenu(view->viewport()->mapToGlobal(position)); });
}

void FileCommands::addButtons(QBoxLayout& bar)
{
    // Stores each button with its own condition, which updateButtons evaluates again whenever the
    // selection changes.
    const auto add = [&](QAbstractButton* button, std::function<void()> action, std::function<bool()> isEnabled) {
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        bar.addWidget(button);
        m_buttons.append({button, std::move(isEnabled)});
    };
    const auto isFile = [this] { return isOneFile(); };
    const auto isAny = [this] { return !m_selection.isEmpty(); };
    add(
        new DXSlateRokButton("box-arrow-up-right", LocalizedString("import.confirm.open")), [this] { openAction(); },
        isFile);
    add(
        new DXSlateRokButton("folder2-open", LocalizedString("import.confirm.reveal")), [this] { revealInAction(); },
        isFile);
    add(
        new DXSlateRokButton("eye", LocalizedString("import.confirm.quicklook")), [this] { quicklookAction(); }, isAny);
    if (m_removal)
        add(new DXSlateRokButton("trash", m_removal->buttonTitle), m_removal->remove, isAny);
    updateButtons();
}

void FileCommands::setSelection(const QList<FileReference>& selection)
{
    m_selection = selection;
    updateButtons();
    // An empty selection closes the preview. Otherwise it is refilled only while visible, so
    // selecting a file doesn't open it.
    if (selection.isEmpty())
        closeQuickLook();
    else if (m_quickLook && m_quickLook->isVisible())
        fillQuickLook();
}

void FileCommands::closeQuickLook()
{
    if (m_quickLook)
        m_quickLook->close();
}

// Returning true keeps a handled key from the view, which would otherwise act on it too. With
// nothing selected, keys pass through untouched.
bool FileCommands::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || m_selection.isEmpty())
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Space)
        quicklookAction();
    else if (m_removal && (key == Qt::Key_Delete || key == Qt::Key_Backspace))
        m_removal->remove();
    else
        return false;
    return true;
}

void FileCommands::updateButtons()
{
    for (const auto& [button, isEnabled] : std::as_const(m_buttons))
        button->setEnabled(isEnabled());
}

void FileCommands::showMenu(const QPoint& globalPosition)
{
    if (m_selection.isEmpty())
        return;
    const bool isOne = m_selection.size() == 1;
    const FileReference first = m_selection.first();
    // Qt menus take a single ampersand as the mark of a shortcut letter, so A&B.mov is passed as
    // A&&B.mov to be shown as it is.
    const QString name = QString(first.name).replace(u'&', "&&");
    auto* menu = new QMenu(m_sheet);
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);

    menu->addAction(isOneFile() ? LocalizedString("import.menu.openName", name) : LocalizedString("import.menu.open"),
                    this, [this] { openAction(); })
        ->setEnabled(isOneFile());
    QMenu* openWith = menu->addMenu(LocalizedString("import.menu.openwith"));
    openWith->setEnabled(isOneFile() && !first.path.isEmpty());
    if (openWith->isEnabled())
        DXFinderMenu::fillOpenWithMenu(*openWith, first.path);
    menu->addAction(isOne ? LocalizedString("import.menu.revealInFinder", name) : LocalizedString("import.menu.reveal"),
                    this, [this] { revealInAction(); })
        ->setEnabled(isOne);
    menu->addAction(isOne ? LocalizedString("import.menu.quicklook.single", name)
                          : LocalizedString("import.menu.quicklook.multi", m_selection.size()),
                    this, [this] { quicklookAction(); });
    if (m_removal) {
        menu->addSeparator();
        menu->addAction(isOne ? m_removal->menuTitle(name) : LocalizedString("import.menu.removeitems"), this,
                        m_removal->remove);
    }
    menu->popup(globalPosition);
}

void FileCommands::useFile(std::function<void(const FileReference&)> use)
{
    if (m_selection.size() != 1)
        return;
    // The check answers later, when the selection may have changed, so the action gets a copy of
    // the reference it was started with.
    const FileReference file = m_selection.first();
    dispatch::run(this, std::bind_front(files::exists, file.path),
                  [file, use = std::move(use)](bool exists) { exists ? use(file) : reportMissing(file); });
}

void FileCommands::openAction()
{
    useFile([](const FileReference& file) {
        desktop::open(file.path, DXAlertBox::errorReporter(LocalizedString("app.open.failed", file.name)));
    });
}

void FileCommands::revealInAction()
{
    useFile([](const FileReference& file) { DXFinderMenu::reveal(file.path, file.name); });
}

void FileCommands::quicklookAction()
{
    // A second call closes the visible preview, which makes the space key a switch.
    if (m_quickLook && m_quickLook->isVisible())
        return closeQuickLook();
    // Only a single file without any path is reported here; in a larger selection such a file is
    // passed on with an empty path.
    if (m_selection.size() == 1 && shownPath(m_selection.first()).isEmpty())
        return reportMissing(m_selection.first());
    if (!m_quickLook)
        m_quickLook = new QuickLookPanel(m_sheet);
    // Filled before it is shown, so the panel opens with the current selection and not with the
    // items of its last use.
    fillQuickLook();
    m_quickLook->toggle();
}

void FileCommands::fillQuickLook()
{
    QList<QuickLookPanel::Item> items;
    for (const FileReference& file : std::as_const(m_selection))
        items.append({file.name, [path = shownPath(file)] { return path; }});
    m_quickLook->setItems(items);
}
