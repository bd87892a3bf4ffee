/*
 * Lays out the window's top strip and keeps its controls in step with the library, the drop zone,
 * downloads and copies. The buttons are public and get no click handlers here, so their owner
 * connects them. State lives in the widgets themselves: the checked state of dropZoneButton, for
 * one, tells showCopyProgress whether to act. The constructor puts the strip into its idle state
 * through the same methods that later change it.
 */
#include "extension/chrome/NavigationBar.h"

#include "app/Utils/LibraryExtensions.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Figures.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"

namespace extension {
namespace {

constexpr int kWidestTitle = 150;
constexpr int kProgressWidth = 44;

DXSlateAppProgressBar* makeProgressBar(const QString& description)
{
    auto* bar = new DXSlateAppProgressBar;
    bar->setAccessibleName(description);
    bar->setToolTip(description);
    bar->setFixedWidth(kProgressWidth);
    return bar;
}

/// The two sides stretch alike, which keeps the title in the middle.
QHBoxLayout* addSide(QHBoxLayout& bar)
{
    auto* side = new QHBoxLayout;
    side->setSpacing(bar.spacing());
    bar.addLayout(side, 1);
    return side;
}

} // namespace

NavigationBar::NavigationBar()
    : ControlBar(Qt::BottomEdge),
      sidebarButton(new DXSlateRokButton("layout-sidebar", LocalizedString("extension.sidebar"))),
      librarySelectionButton(new DXSlateRokButton("collection", LocalizedString("extension.libraries"))),
      connectToLibraryButton(new DXSlateRokButton("hdd-network", LocalizedString("extension.connect"))),
      titleButton(new DXSlateRokButton({}, LocalizedString("librarybar.info"))),
      downloadListButton(new DXSlateRokButton("download", LocalizedString("extension.downloads"))),
      theCopyListButton(new DXSlateRokButton("files", LocalizedString("extension.copies"))),
      dropZoneButton(new DXSlateRokButton("badge-hd", LocalizedString("extension.dropzone"))),
      preferenceButton(new DXSlateRokButton("gear", LocalizedString("extension.preferences"))),
      m_productName(new DXSlateLabel("TrovaneDesk", look::Font::Strong, DXSlateLabel::Tone::Secondary)),
      m_downloadMessageField(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_downloadIndicator(makeProgressBar(LocalizedString("extension.downloads.progress"))),
      m_copyProgressBar(makeProgressBar(LocalizedString("extension.copies.progress")))
{
    sidebarButton->setCheckable(true);
    dropZoneButton->setCheckable(true);
    // Set before any title is shown, since showLibrary measures the text with this button's font.
    titleButton->setFont(look::font(look::Font::Strong));

    QHBoxLayout* left = addSide(*row());
    for (QWidget* button : {sidebarButton, librarySelectionButton, connectToLibraryButton})
        left->addWidget(button);
    left->addStretch();
    row()->addWidget(m_productName);
    row()->addWidget(titleButton);
    QHBoxLayout* right = addSide(*row());
    right->addStretch();
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_downloadMessageField, m_downloadIndicator, downloadListButton,
                                         m_copyProgressBar, theCopyListButton, preferenceButton, dropZoneButton})
        right->addWidget(control);

    // Qt opens a widget without a parent as a window of its own when it is made visible, so the
    // starting state is set after the controls have joined the row.
    showLibrary(nullptr);
    showDownloadProgress(false);
    setCopying(false);
}

// The product name and the title button take turns in the middle. Without a library the method
// returns before the icon and text are set, as both are read from the library; the hidden button
// keeps its old ones.
void NavigationBar::showLibrary(const client::LibraryPtr& library)
{
    const bool isOpen = library != nullptr;
    m_productName->setVisible(!isOpen);
    titleButton->setVisible(isOpen);
    dropZoneButton->setVisible(isOpen);
    sidebarButton->setEnabled(isOpen);
    if (!isOpen)
        return;
    titleButton->setIconName(libraryIconName(*library), look::colors().accent);
    // Long names lose their middle, so that the text stays within kWidestTitle pixels.
    titleButton->setText(titleButton->fontMetrics().elidedText(library->name(), Qt::ElideMiddle, kWidestTitle));
}

void NavigationBar::setDropZoneOn(bool on)
{
    dropZoneButton->setChecked(on);
    for (QWidget* button : {sidebarButton, librarySelectionButton, connectToLibraryButton, downloadListButton,
                            theCopyListButton, preferenceButton})
        button->setVisible(!on);
    // Copy progress is reset on entering and on leaving. After leaving, the bar stays hidden until
    // the next report of a running copy.
    setCopying(false);
}

void NavigationBar::showDownloadProgress(bool show)
{
    m_downloadIndicator->setVisible(show);
    m_downloadMessageField->setVisible(show);
}

void NavigationBar::updateDownload(DownloadCount count, double fractionOfFile)
{
    showDownloadProgress(true);
    // With no total there is nothing to divide by, so the bar appears but keeps its last text and
    // value.
    if (count.total < 1)
        return;
    m_downloadMessageField->setText(
        LocalizedString("download.progress.message", decimalString(count.started), decimalString(count.total)));
    // The file in progress counts as started, so one is taken off and its own fraction added. With
    // 4 files, 2 started and the second half done, the value is (2 - 1 + 0.5) / 4 = 0.375. Before
    // the first start the sum is negative, and the clamp makes it 0.
    m_downloadIndicator->setFloatValue(
        std::clamp((double(count.started) - 1 + fractionOfFile) / double(count.total), 0.0, 1.0));
}

// Ignored while the drop zone is on, whether it asks to show or to hide, because setDropZoneOn has
// already hidden the copy progress.
void NavigationBar::showCopyProgress(bool show)
{
    if (!dropZoneButton->isChecked())
        setCopying(show);
}

void NavigationBar::updateCopyProgress(double fraction)
{
    setCopying(true);
    m_copyProgressBar->setFloatValue(std::clamp(fraction, 0.0, 1.0));
}

// Keeps the progress bar and the tint of the copy list button together, so both show the same
// state.
void NavigationBar::setCopying(bool copying)
{
    m_copyProgressBar->setVisible(copying);
    theCopyListButton->setIconName("files", copying ? look::colors().accent : QColor());
}

} // namespace extension
