/*
 * Shows a list of items one at a time on three pages: a still, a player and a text. setItems()
 * leads to showItem(), which stops the player, lets lookAt() classify the file through
 * dispatch::run and then fills the page that suits the result. The buttons, the scrubber and the
 * arrow keys all step through showItem(), which keeps m_index, the title, the count and the
 * scrubber in agreement. Hiding the panel drops the pending request and empties the pages.
 */
#include "app/players/quicklook/QuickLookPanel.h"

#include "app/players/core/DXImagePlayViewController.h"
#include "app/players/core/DXPlaySlider.h"
#include "app/players/core/MediaPlayerView.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Texts.h"

namespace {

// A longer text is cut off here, at 262144 bytes.
constexpr qint64 kMostTextBytes = 256 * 1024;
constexpr int kScrubberWidth = 240;

struct Unavailable {
    QString reason;
};

/// A still, a text, or something to play.
using Look = std::variant<Unavailable, QImage, QString, QUrl>;

// The order decides: a file that reads as a still is never tried as text, and media is probed only
// for what is neither. An empty file contains no null byte and so comes out as an empty text.
Look lookAt(const QString& path)
{
    QFile file(path);
    if (!files::isFile(path) || !file.open(QIODevice::ReadOnly))
        return Unavailable{LocalizedString("quicklook.missing")};
    if (const QImage still = readStillForScreen(path); !still.isNull())
        return still;
    const QByteArray head = file.read(kMostTextBytes);
    // UTF-16 text is full of null bytes, so a byte order mark is looked for first. Without one,
    // the absence of null bytes makes it text, read as UTF-8.
    if (const auto encoding = QStringConverter::encodingForData(head); encoding || !head.contains('\0'))
        return QString(QStringDecoder(encoding.value_or(QStringConverter::Utf8)).decode(head));
    if (media::probe(path))
        return QUrl::fromLocalFile(path);
    return Unavailable{LocalizedString("quicklook.unsupported")};
}

} // namespace

QuickLookPanel::QuickLookPanel(QWidget* owner)
    : DXSlateHUDWindow({}, owner), m_pages(new QStackedWidget), m_still(new DXAVPlayerDragOutView),
      m_player(new MediaPlayerView(DXMoviePlayer::Content::Either)), m_text(new QPlainTextEdit),
      m_count(new DXSlateLabel({}, look::Font::Body, DXSlateLabel::Tone::Secondary)), m_scrubber(new DXPlaySlider)
{
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->document()->setDocumentMargin(look::kSheetMargin);
    for (QWidget* page : std::initializer_list<QWidget*>{m_still, m_player, m_text}) {
        // Key events go to the widget that has the focus, which is the proxy where a page has one,
        // so the filter must sit there.
        m_pages->addWidget(page);
        (page->focusProxy() ? page->focusProxy() : page)->installEventFilter(this);
    }
    connect(&m_player->player(), &DXMoviePlayer::ready, this, [this] {
        // Sound has no picture, so the item's title, set by showItem(), stands in its place.
        if (!m_player->player().facts().video)
            m_player->playerView().setMessage(windowTitle(), "music-note-beamed");
    });

    auto* previous = new DXSlateRokButton("chevron-left", LocalizedString("quicklook.previous"));
    auto* next = new DXSlateRokButton("chevron-right", LocalizedString("quicklook.next"));
    connect(previous, &QToolButton::clicked, this, [this] { showItem(m_index - 1); });
    connect(next, &QToolButton::clicked, this, [this] { showItem(m_index + 1); });
    m_scrubber->setAccessibleName(LocalizedString("quicklook.scrub"));
    m_scrubber->setToolTip(m_scrubber->accessibleName());
    m_scrubber->setFixedWidth(kScrubberWidth);
    m_scrubber->setFocusPolicy(Qt::NoFocus); // the arrows page already, wherever the focus is
    connect(m_scrubber, &QSlider::valueChanged, this, [this](int index) {
        if (index != m_index)
            showItem(index);
    });
    auto* pager = new ControlBar(Qt::TopEdge);
    pager->row()->addStretch();
    for (QWidget* control : std::initializer_list<QWidget*>{previous, m_scrubber, next, m_count})
        pager->row()->addWidget(control);
    pager->row()->addStretch();
    m_pager = pager;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(m_pages, 1);
    column->addWidget(m_pager);
    resize(QSize(960, 610).boundedTo(screen()->availableSize()));
    // move() sets the top left corner, so half the panel's size is taken off the owner's centre.
    move(owner->frameGeometry().center() - rect().center());
}

void QuickLookPanel::setItems(const QList<Item>& items)
{
    m_items = items;
    m_pager->setVisible(items.size() > 1);
    // A shorter range can clamp the old value, say from 3 to 1, and the signal would load that
    // item before the first.
    const QSignalBlocker quiet(m_scrubber);
    m_scrubber->setRange(0, int(std::max<qsizetype>(items.size() - 1, 0)));
    showItem(0);
}

void QuickLookPanel::showItem(qsizetype index)
{
    if (m_items.isEmpty())
        return;
    // Wraps at both ends: with 4 items, -1 becomes 3 and 4 becomes 0.
    m_index = (index + m_items.size()) % m_items.size();
    setWindowTitle(DXSlateLabel::oneLine(m_items[m_index].title));
    m_count->setText(LocalizedString("quicklook.count", m_index + 1, m_items.size()));
    const QSignalBlocker quiet(m_scrubber);
    m_scrubber->setValue(int(m_index));
    // Stops the earlier item at once, not only when the next has been looked at.
    m_player->unload();
    m_request = std::make_unique<QObject>();
    dispatch::run(
        m_request.get(), [path = m_items[m_index].path] { return lookAt(path()); },
        [this](const Look& look) {
            const auto* movie = std::get_if<QUrl>(&look);
            const auto* text = std::get_if<QString>(&look);
            const auto* still = std::get_if<QImage>(&look);
            const auto* unavailable = std::get_if<Unavailable>(&look);
            // Exactly one of the four pointers is set. Pages without content are emptied as well,
            // so nothing of the previous item remains on them.
            m_still->setStill(still ? *still : QImage());
            m_still->setMessage(unavailable ? unavailable->reason : QString(), "file-earmark");
            m_text->setPlainText(text ? *text : QString());
            m_pages->setCurrentWidget(movie ? m_player : text ? static_cast<QWidget*>(m_text) : m_still);
            // The keys are heard through the page in focus, so the focus has to follow the page.
            m_pages->currentWidget()->setFocus();
            if (movie)
                m_player->open(*movie);
        });
}

bool QuickLookPanel::eventFilter(QObject*, QEvent* event)
{
    return event->type() == QEvent::KeyPress && keyPressed(*static_cast<QKeyEvent*>(event));
}

bool QuickLookPanel::keyPressed(const QKeyEvent& event)
{
    const int key = event.key();
    if (key == Qt::Key_Space || key == Qt::Key_Escape)
        return event.isAutoRepeat() || close();
    const bool isBack = key == Qt::Key_Left || key == Qt::Key_Up;
    if (!isBack && key != Qt::Key_Right && key != Qt::Key_Down)
        return false;
    // With one item the arrow goes on to the widget last focused in the owner's window. If that
    // moves the selection, QuickLook gives this panel the new item.
    if (m_items.size() > 1) {
        showItem(m_index + (isBack ? -1 : 1));
    } else if (QWidget* browser = parentWidget()->window()->focusWidget(); browser && browser->window() != this) {
        QKeyEvent copy(QEvent::KeyPress, key, event.modifiers());
        QCoreApplication::sendEvent(browser, &copy);
    }
    return true;
}

void QuickLookPanel::hideEvent(QHideEvent* event)
{
    // The window system hid it, as when minimizing, so the content is kept for its return.
    if (event->spontaneous())
        return;
    // Goes first, so that a late result cannot refill the pages emptied below.
    m_request.reset();
    m_player->unload();
    m_still->setStill({});
    m_text->clear();
}
