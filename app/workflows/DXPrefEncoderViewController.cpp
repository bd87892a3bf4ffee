/*
 * Builds a settings pane out of stored preferences: menus for the size and bitrates of previews,
 * then either two wells for outside programs or a notice in their place. The menus write their
 * mode as soon as the user picks an item. A well takes a path from a drop or a chooser, useFFMpeg
 * or useRedCine checks and stores it, and showPrograms then draws both wells again, so that the
 * preferences stay the one source of what is shown. Failed writes come back through an observer
 * and end in an alert.
 */
#include "app/workflows/DXPrefEncoderViewController.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/EncoderPreferences.h"
#include "app/Utils/PreferenceControls.h"
#include "controls/DXSlateDragDropButton.h"
#include "controls/DXSlateLabel.h"
#include "controls/EmptyStateView.h"
#include "controls/Form.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

using namespace preferences;

namespace {

// A title's position is the mode that is stored for it ("1M" is mode 2), so reordering would
// change what stored modes mean.
const QStringList kVideoBitrateTitles{"256K", "512K", "1M", "2M", "3M", "5M", "10M"};
const QStringList kAudioBitrateTitles{"32K", "64K", "128K", "192K", "256K"};
// The last audio mode, whose title addPreviewSettings appends. The five titles above take modes 0
// to 4, so the menu needs this to be 5.
constexpr int kPassThroughMode = kLowresAudioBitrates.size() - 1;

/// Takes RED's software from where it is usually installed, unless the user has had a say.
void detectRedCine()
{
    // An empty location is not reason enough to search: it is empty after a removal too, and
    // without the flag the program would be back the next time the pane is built.
    if (redCineUserRemoved() || !redCineLocation().isEmpty())
        return;
    const QString application = "/opt/REDCINE-X Professional/REDCINE-X PRO.app";
    const QString found = files::exists(application) ? application : QStandardPaths::findExecutable("REDline");
    if (!found.isEmpty())
        setRedCineLocation(found);
}

bool nameContains(const QString& path, const QString& word)
{
    // Only the last part of the path counts, so a folder's name can't vouch for its contents: for
    // "FFMPEG", /opt/ffmpeg/ffprobe fails and /usr/bin/ffmpeg passes.
    return paths::fileName(path).contains(word, Qt::CaseInsensitive);
}

bool isFFMpegName(const QString& path)
{
    return nameContains(path, "FFMPEG");
}

/// The application, or the program in it that the workers run.
bool isRedCineName(const QString& path)
{
    return nameContains(path, "REDCINE-X PRO") || nameContains(path, "REDline");
}

/// A menu whose items carry their modes, and which stores the one that the user picks.
QComboBox* makeModeMenu(const QStringList& titles, int mode, void (*store)(int))
{
    auto* menu = new QComboBox;
    menu->setMinimumWidth(160);
    for (const QString& title : titles)
        menu->addItem(title, menu->count());
    menu->setCurrentIndex(mode);
    // Reads the data and not the index, because a separator put in later shifts the indexes behind
    // it. `activated` is sent for the user's choices only, so showing a stored mode doesn't write
    // it back.
    QObject::connect(menu, &QComboBox::activated, menu, [menu, store] { store(menu->currentData().toInt()); });
    return menu;
}

} // namespace

DXPrefEncoderViewController::DXPrefEncoderViewController()
{
    wantMakeCatalog.set(false);
    // Has to come before the wells are made, since they show the location stored at that moment.
    detectRedCine();

    auto* form = new Form;
    addPreviewSettings(*form);
    form->addSection(LocalizedString("preferences.encoder.transcoders"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->addLayout(form);
    // The wells exist only for type 0. With another type their pointers stay null, so showPrograms
    // must not be called then.
    if (transcoderType() == 0) {
        column->addLayout(makeTranscoders());
    } else {
        auto* outside = new EmptyStateView;
        outside->setState("hdd-network", LocalizedString("preferences.encoder.external"),
                          LocalizedString("preferences.encoder.external.hint"));
        column->addWidget(outside);
    }
    column->addStretch();

    StoredPreference::saveFailed.observe(this, [this](const Error& error) { saveFailed(error); });
}

void DXPrefEncoderViewController::addPreviewSettings(Form& form)
{
    form.addSection(LocalizedString("preferences.encoder.previews"));
    addCheckBox(form, LocalizedString("preferences.encoder.make.preview"), wantMakePreview);
    form.addHint(LocalizedString("preferences.encoder.make.preview.hint"));

    QStringList sizes;
    for (const QSize& size : kLowresResolutions)
        sizes << formatText("%dx%d", size.width(), size.height());
    // The unit label takes the spare width, and is returned because the audio row has to change
    // its text.
    const auto addRow = [&form](const QString& label, QComboBox* menu, const QString& unit) {
        auto* unitLabel = new DXSlateLabel(unit, look::Font::Body, DXSlateLabel::Tone::Secondary);
        unitLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        form.addControls(label, {menu, unitLabel});
        return unitLabel;
    };
    addRow(LocalizedString("preferences.encoder.resolution"),
           makeModeMenu(sizes, lowresResolutionMode(), setLowresResolutionMode),
           LocalizedString("preferences.encoder.pixels"));
    const QString bps = LocalizedString("preferences.encoder.bps");
    addRow(LocalizedString("preferences.encoder.video.bitrate"),
           makeModeMenu(kVideoBitrateTitles, lowresVideoBitrateMode(), setLowresVideoBitrateMode), bps);

    QComboBox* audio =
        makeModeMenu(kAudioBitrateTitles + QStringList{LocalizedString("preferences.encoder.passthrough")},
                     lowresAudioBitrateMode(), setLowresAudioBitrateMode);
    // A separator takes an index of its own: put in at 5, it moves pass-through to index 6, while
    // the item's data stays 5.
    audio->insertSeparator(kPassThroughMode);
    QLabel* audioUnit = addRow(LocalizedString("preferences.encoder.audio.bitrate"), audio, bps);
    // Captures by value, since it runs long after this function has returned.
    const auto showUnit = [=] { audioUnit->setText(audio->currentData() == kPassThroughMode ? QString() : bps); };
    connect(audio, &QComboBox::currentIndexChanged, this, showUnit);
    // The menu already stands at its stored mode, so no signal comes for the first display.
    showUnit();
}

QLayout* DXPrefEncoderViewController::makeTranscoders()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(look::kMargin);
    m_ffmpeg = addWell(*grid, "FFmpeg", ffmpegDownloadURL);
    m_redCine = addWell(*grid, "REDCINE-X PRO", redCineDownloadURL);
    connectWell(m_ffmpeg,
                {.kind = FileRequest::Kind::File,
                 .title = LocalizedString("preferences.encoder.select.ffmpeg"),
                 .enables = isFFMpegName},
                [this](const QString& path) { useFFMpeg(path); });
    connectWell(m_redCine,
                {.kind = FileRequest::Kind::FilesAndFolders,
                 .title = LocalizedString("preferences.encoder.select.redcine"),
                 .enables = isRedCineName},
                [this](const QString& path) { useRedCine(path); });

    // Forgetting FFmpeg needs no flag, as nothing here searches for it in order to store it.
    // REDCINE-X PRO needs one because of detectRedCine.
    connect(m_ffmpeg.button, &DXSlateDragDropButton::dragDropedButtonItemRemoved, this, [this] {
        ffmpegLocation.remove();
        showPrograms();
    });
    connect(m_redCine.button, &DXSlateDragDropButton::dragDropedButtonItemRemoved, this, [this] {
        setRedCineLocation({});
        redCineUserRemoved.set(true);
        showPrograms();
    });
    // Both wells must have been made by now, as this call fills the two of them.
    showPrograms();
    return grid;
}

DXPrefEncoderViewController::ProgramWell DXPrefEncoderViewController::addWell(QGridLayout& grid, const QString& title,
                                                                              const Preference<QString>& downloadURL)
{
    const ProgramWell well{new DXSlateDragDropButton,
                           new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)};
    well.button->setText(title);
    well.button->setIcon(look::icon("box-arrow-in-down"));
    well.button->setToolTip(LocalizedString("preferences.encoder.well", title));
    well.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    well.location->setAlignment(Qt::AlignCenter);
    well.location->setElideMode(Qt::ElideMiddle);

    auto* download = new QPushButton(LocalizedString("preferences.encoder.download", title));
    // Held by reference and read at the click, so a changed preference takes effect. The
    // preference passed in must therefore outlive the pane, as the global ones do.
    connect(download, &QPushButton::clicked, this, [&downloadURL] {
        desktop::openURL(QUrl(downloadURL()),
                         DXAlertBox::errorReporter(LocalizedString("preferences.encoder.cant.open", downloadURL())));
    });

    // An empty QGridLayout already reports one column, so the first well needs the special case to
    // land in column 0. The second then gets column 1.
    const int column = grid.count() == 0 ? 0 : grid.columnCount();
    grid.addWidget(well.button, 0, column);
    grid.addWidget(well.location, 1, column);
    grid.addWidget(download, 2, column, Qt::AlignHCenter);
    grid.setColumnStretch(column, 1);
    return well;
}

void DXPrefEncoderViewController::connectWell(const ProgramWell& well, FileRequest request,
                                              const std::function<void(const QString&)>& use)
{
    // Copies `use`, because the connections outlive this call.
    const auto useFirst = [use](const QStringList& paths) {
        if (!paths.isEmpty())
            use(paths.first());
    };
    request.prompt = LocalizedString("button.select");
    request.parent = this;
    // Drops don't pass through the request's `enables` filter here, which is why useFFMpeg and
    // useRedCine check the name again.
    connect(well.button, &DXSlateDragDropButton::dragDropedButton, this, useFirst);
    connect(well.button, &QAbstractButton::clicked, this, [=, this] { chooseFiles(request, this, useFirst); });
}

// Tells three states apart: no path, a path that exists, and a path whose program is gone. The
// last changes no preference, so a program that returns to its place is shown as present again.
void DXPrefEncoderViewController::ProgramWell::show(const QString& path, const QString& withoutPath,
                                                    const QString& whenThere) const
{
    const bool isThere = files::exists(path);
    // Cleared first, or the path of an earlier state would linger in the states that set no tool
    // tip.
    location->setToolTip({});
    if (path.isEmpty()) {
        button->setDropImage({});
        location->setText(withoutPath);
    } else if (isThere) {
        button->setDropImage(look::icon("check-circle", look::colors().success));
        location->setText(whenThere.isEmpty() ? path : whenThere);
        location->setToolTip(whenThere.isEmpty() ? QString() : path);
    } else {
        button->setDropImage(look::icon("exclamation-triangle", look::colors().warning));
        location->setText(LocalizedString("preferences.encoder.missing", path));
    }
}

void DXPrefEncoderViewController::showPrograms()
{
    // Decides only the wording for an empty location: whether a program on the PATH can step in.
    const bool hasOwn = !QStandardPaths::findExecutable("ffmpeg").isEmpty();
    // The program chosen only switches the fallback on: the workers run the one that the engine hands them.
    m_ffmpeg.show(ffmpegLocation(),
                  LocalizedString(hasOwn ? "preferences.encoder.ffmpeg.system" : "preferences.encoder.ffmpeg.none"),
                  LocalizedString("preferences.encoder.ffmpeg.fallback"));
    m_redCine.show(redCineLocation(), LocalizedString("preferences.encoder.redcine.none"));
}

void DXPrefEncoderViewController::useFFMpeg(const QString& path)
{
    // A refusal leaves the former location as it was. isFile also turns away a folder that happens
    // to bear the right name.
    if (!isFFMpegName(path) || !files::isFile(path))
        return DXAlertBox::showOKAlertBoxWithMessage(
            LocalizedString("preferences.encoder.not.ffmpeg", paths::fileName(path)));
    ffmpegLocation.set(path);
    showPrograms();
}

void DXPrefEncoderViewController::useRedCine(const QString& path)
{
    // There is no file check here, because an application bundle is a folder on macOS.
    if (!isRedCineName(path))
        return DXAlertBox::showOKAlertBoxWithMessage(
            LocalizedString("preferences.encoder.not.redcine", paths::fileName(path)));
    setRedCineLocation(path);
    showPrograms();
}

// The flag goes up with the first failure and down when its alert closes. If two keys fail in a
// row, the second finds it raised and opens no further alert.
void DXPrefEncoderViewController::saveFailed(const Error& error)
{
    // One choice may write several keys.
    if (!std::exchange(m_isAlerting, true))
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("preferences.encoder.cant.save", error), this,
                                              [this] { m_isAlerting = false; });
}
