/*
 * Provides the views that stand in for the browser: one for a window that is too small, one for
 * when no library is open, and one for work in progress. The first adapts to its own size, while
 * the other two are updated by their owner through setHasLibraries and showProgress. Cancelling,
 * by button or by Escape, goes through the single m_cancel of the progress view.
 */
#include "extension/chrome/Placeholders.h"

#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Indicators.h"
#include "platform/Texts.h"

namespace extension {

EmptyViewController::EmptyViewController() : m_content(new QWidget)
{
    auto* icon = new QLabel;
    icon->setPixmap(
        look::icon("arrows-angle-expand", look::colors().secondaryText).pixmap({24, 24}, devicePixelRatioF()));
    auto* column = new QVBoxLayout(m_content);
    column->setSpacing(look::kMargin);
    column->addWidget(icon, 0, Qt::AlignCenter);
    column->addWidget(
        new DXSlateLabel(LocalizedString("extension.too.small"), look::Font::Body, DXSlateLabel::Tone::Secondary));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins({});
    frame->addWidget(m_content, 0, Qt::AlignCenter);
}

void EmptyViewController::resizeEvent(QResizeEvent*)
{
    constexpr QSize kSmallestForWords(220, 100);
    // expandedTo takes the larger value of each dimension, so the result equals size() just when
    // both are large enough. At 300 x 80 it gives 300 x 100, which differs, and the content is
    // hidden; at exactly 220 x 100 it is shown.
    m_content->setVisible(size().expandedTo(kSmallestForWords) == size());
}

NoLibraryViewController::NoLibraryViewController()
    : chooseButton(addButton(LocalizedString("extension.choose.library"))),
      addLibraryButton(addButton(LocalizedString("extension.add.library")))
{
    // It stands where the results go, so it takes their colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, look::colors().content);
    setPalette(palette);
    setAutoFillBackground(true);
    setHasLibraries(false);
}

// Choosing makes sense only if there are libraries to choose from, so without them the button goes
// and the message speaks of adding one instead. The constructor starts with none, until the owner
// reports otherwise.
void NoLibraryViewController::setHasLibraries(bool hasLibraries)
{
    chooseButton->setVisible(hasLibraries);
    setState("collection-play", LocalizedString("library.message.nolibrary.title"),
             LocalizedString(hasLibraries ? "extension.choose.library.message" : "library.message.addlibrary"));
}

ProgressViewController::ProgressViewController(const QString& title, const QString& message)
    : DXSlateColorView(look::colors().content), m_messageField(new DXSlateLabel(message)),
      m_statusField(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_progressBar(new DXSlateAppProgressBar)
{
    constexpr int kWidth = 360;
    auto* cancelButton = new DXSlateRokButton("x-circle", LocalizedString("button.cancel"));
    connect(cancelButton, &QAbstractButton::clicked, this, [this] { m_cancel.cancel(); });
    // Focus given to the view lands on the cancel button. A Qt button leaves Escape unhandled
    // unless it is being pressed, so the key travels up to keyPressEvent below.
    setFocusProxy(cancelButton);
    m_messageField->setElideMode(Qt::ElideMiddle);

    auto* card = new QWidget;
    card->setFixedWidth(kWidth);
    auto* grid = new QGridLayout(card);
    grid->setVerticalSpacing(4);
    grid->addWidget(new DXSlateLabel(title, look::Font::Title), 0, 0, 1, 2);
    // Row 1 holds no widget; its minimum height sets the title apart from the rest.
    grid->setRowMinimumHeight(1, look::kSpacing);
    grid->addWidget(m_messageField, 2, 0, 1, 2);
    grid->addWidget(m_progressBar, 3, 0);
    grid->addWidget(cancelButton, 3, 1);
    grid->addWidget(m_statusField, 4, 0, 1, 2);
    (new QVBoxLayout(this))->addWidget(card, 0, Qt::AlignCenter);
}

void ProgressViewController::showProgress(const QString& message, const QString& status, double fraction)
{
    m_messageField->setText(message);
    m_statusField->setText(status);
    // Fractions outside the range are cut off, so 1.2 shows as a full bar.
    m_progressBar->setFloatValue(std::clamp(fraction, 0.0, 1.0));
}

void ProgressViewController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        m_cancel.cancel();
}

} // namespace extension
