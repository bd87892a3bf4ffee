/*
 * Turns requests for alerts and files into windows that open without blocking, and passes each
 * result to the caller's callback. An alert becomes a Sheet whose buttons end it with the value of
 * their answer. A file request goes through makeChooser, which settles the mode and the filtering
 * by path, and then through choose, which adds titles, name filters and the start path. Callers
 * reach all this through current(), which falls back on one shared standard presenter while none
 * is installed.
 */
#include "controls/Presenter.h"

#include "controls/DXSlateLabel.h"
#include "controls/Sheet.h"

#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace {

// Null stands for the standard presenter. Nothing clears this when the installed one is destroyed,
// so it has to be replaced first.
Presenter* installedPresenter = nullptr;

/// Greys out the entries that a request does not let through, so that they can't be chosen.
class EnablingModel : public QIdentityProxyModel {
public:
    EnablingModel(std::function<bool(const QString&)> enables, QObject* parent)
        : QIdentityProxyModel(parent), m_enables(std::move(enables))
    {}

    // An entry without a path keeps its flags, and m_enables is not asked about it.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
        const QString path = index.data(QFileSystemModel::FilePathRole).toString();
        return path.isEmpty() || m_enables(path) ? flags : flags & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }

private:
    const std::function<bool(const QString&)> m_enables;
};

/// Qt's own chooser takes files or folders, never both; with `FilesAndFolders` this one does. It also holds to the
/// request's `enables`, for names that are typed.
class Chooser : public QFileDialog {
public:
    explicit Chooser(const FileRequest& request)
        : QFileDialog(request.parent), m_enables(request.enables),
          m_takesFolders(request.kind == FileRequest::Kind::FilesAndFolders)
    {
        if (m_enables) {
            setOption(DontUseNativeDialog); // Only Qt's own takes a model between it and the files.
            // The option has to be set before this, because a native dialog makes no use of a
            // proxy model. The dialog owns the model as its parent.
            setProxyModel(new EnablingModel(m_enables, this));
        }
        if (!m_takesFolders)
            return;
        setOption(DontUseNativeDialog);
        setFileMode(ExistingFiles);
        // While a folder is selected Qt retitles the button, as though it would only go into that folder.
        const auto keepPrompt = [this, prompt = request.prompt] {
            if (!prompt.isEmpty())
                setLabelText(Accept, prompt);
        };
        // The queued call runs after Qt's own handling of the selection, so the prompt has the
        // last word. The proxy model must already be in place: a view that is given another model
        // also gets another selection model, and this connection would stay with the old one.
        for (const QTreeView* view : findChildren<QTreeView*>())
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, keepPrompt,
                    Qt::QueuedConnection);
    }

    void accept() override
    {
        // With nothing chosen, all_of over the empty list makes isEnabled true while exists is
        // false, which leaves the case to Qt's own accept.
        const QStringList chosen = selectedFiles();
        const bool isEnabled = !m_enables || std::ranges::all_of(chosen, m_enables);
        const bool exists =
            !chosen.isEmpty() && std::ranges::all_of(chosen, qOverload<const QString&>(&QFileInfo::exists));
        // Going straight to QDialog skips Qt's step of entering a chosen folder, so a folder and a
        // file picked together both come back as the result.
        if (m_takesFolders && exists && isEnabled)
            return QDialog::accept();
        // Qt goes into a typed folder; any other name must be one that could have been clicked.
        if (!isEnabled && !(chosen.size() == 1 && QFileInfo(chosen.first()).isDir()))
            return;
        QFileDialog::accept();
    }

private:
    const std::function<bool(const QString&)> m_enables;
    const bool m_takesFolders;
};

/// A menu of formats to save in. The chooser keeps the name's extension in step with it.
void offerFormats(QFileDialog& chooser, const QStringList& extensions)
{
    QStringList filters;
    // For example, "png" becomes "PNG (*.png)".
    for (const QString& extension : extensions)
        filters << QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension);
    chooser.setNameFilters(filters);
    // Both lists have the same order, so the position of the chosen filter finds its extension.
    // The lists are captured as copies because they must outlast this function.
    QObject::connect(&chooser, &QFileDialog::filterSelected, [=, &chooser](const QString& filter) {
        chooser.setDefaultSuffix(extensions.value(filters.indexOf(filter)));
    });
}

QFileDialog* makeChooser(const FileRequest& request)
{
    using Kind = FileRequest::Kind;
    auto* chooser = new Chooser(request);
    // The constructor has already set the mode, which the last branch below would replace with
    // ExistingFile.
    if (request.kind == Kind::FilesAndFolders)
        return chooser;
    if (request.kind == Kind::Save) {
        chooser->setAcceptMode(QFileDialog::AcceptSave);
        // This matches the first filter that offerFormats lists, so the suffix is right before the
        // user picks another. Without extensions it is empty.
        chooser->setDefaultSuffix(request.extensions.value(0));
    } else if (request.kind == Kind::Folder) {
        chooser->setFileMode(QFileDialog::Directory);
        chooser->setOption(QFileDialog::ShowDirsOnly);
    } else {
        chooser->setFileMode(request.kind == Kind::Files ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    return chooser;
}

} // namespace

void Presenter::present(const Alert& alert, std::function<void(AlertAnswer)> answered)
{
    auto* sheet = new Sheet(alert.title);
    sheet->setContentWidth(380);
    auto* message = new DXSlateLabel(alert.message);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sheet->body()->addWidget(message);

    QCheckBox* checkBox = alert.checkBoxTitle.isEmpty() ? nullptr : new QCheckBox(alert.checkBoxTitle);
    if (checkBox)
        sheet->body()->addWidget(checkBox);

    // Buttons are added in this order, which puts OK last in the row. The values double as dialog
    // codes: a sheet that is rejected ends with 0, which reads as Cancel.
    for (const auto& [answer, title] :
         {std::pair(AlertButton::Other, alert.otherTitle), std::pair(AlertButton::Cancel, alert.cancelTitle),
          std::pair(AlertButton::OK, alert.okTitle)}) {
        if (title.isEmpty())
            continue;
        QPushButton* button = sheet->addButton(title);
        QObject::connect(button, &QPushButton::clicked, sheet, [sheet, code = int(answer)] { sheet->done(code); });
        // AlertButton::None equals none of the three, so no button then becomes the default.
        if (answer == alert.defaultButton) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    // The check box belongs to the sheet, which calls this before it arranges its own deletion, so
    // the pointer can still be read here.
    sheet->begin(alert.parent, [checkBox, answered = std::move(answered)](int code) {
        answered({static_cast<AlertButton>(code), checkBox && checkBox->isChecked()});
    });
}

void Presenter::choose(const FileRequest& request, std::function<void(QStringList)> chosen)
{
    QFileDialog* chooser = makeChooser(request);
    chooser->setWindowTitle(request.title);
    chooser->resize(780, 500);
    if (!request.prompt.isEmpty())
        chooser->setLabelText(QFileDialog::Accept, request.prompt);
    // Several formats to save in become a menu. Otherwise all extensions share one filter: "png"
    // and "jpg" give "*.png *.jpg".
    if (request.kind == FileRequest::Kind::Save && request.extensions.size() > 1)
        offerFormats(*chooser, request.extensions);
    else if (!request.extensions.isEmpty())
        chooser->setNameFilter("*." + request.extensions.join(" *."));
    if (request.kind == FileRequest::Kind::Save)
        chooser->selectFile(request.startPath);
    else if (!request.startPath.isEmpty())
        chooser->setDirectory(request.startPath);

    // Queued, so that the dialog has finished closing before the callback runs. deleteLater only
    // schedules the deletion, which leaves selectedFiles readable on the next line.
    QObject::connect(
        chooser, &QDialog::finished, chooser,
        [chooser, chosen = std::move(chosen)](int code) {
            chooser->deleteLater();
            chosen(code == QDialog::Accepted ? chooser->selectedFiles() : QStringList());
        },
        Qt::QueuedConnection);
    chooser->open();
}

Presenter& Presenter::current()
{
    static Presenter standard;
    return installedPresenter ? *installedPresenter : standard;
}

void Presenter::install(Presenter* presenter)
{
    installedPresenter = presenter;
}
