#include "controls/Sheet.h"

#include "controls/DXSlateLabel.h"
#include "controls/Indicators.h"
#include "controls/ScreenArea.h"
#include "platform/Texts.h"

namespace {

constexpr int kDefaultContentWidth = 400;

/// Like `isAncestorOf`, but across windows.
bool belongsTo(const QWidget* widget, const QWidget* window)
{
    while (widget && widget != window)
        widget = widget->parentWidget();
    return widget != nullptr;
}

} // namespace

Sheet::Sheet(const QString& title)
    : m_title(new DXSlateLabel({}, look::Font::Title)),
      m_subtitle(new DXSlateLabel({}, look::Font::Body, DXSlateLabel::Tone::Secondary)),
      m_problem(new DXSlateLabel({}, look::Font::Body, DXSlateLabel::Tone::Danger)), m_spinner(new DXSlateIndicator),
      m_content(new QWidget), m_body(new QVBoxLayout(m_content)), m_buttons(new QHBoxLayout)
{
    setWindowFlag(Qt::FramelessWindowHint);
    for (DXSlateLabel* label : {m_title, m_subtitle, m_problem})
        label->setWordWrap(true);
    m_body->setContentsMargins({});
    m_body->setSpacing(look::kMargin);
    m_buttons->addWidget(m_spinner);
    m_buttons->addStretch();
    m_buttons->setSpacing(look::kSpacing);
    m_buttons->setContentsMargins(0, 4, 0, 0);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(m_title);
    heading->addWidget(m_subtitle);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(look::kSheetMargin, look::kSheetMargin, look::kSheetMargin, look::kSheetMargin - 4);
    column->setSpacing(14);
    column->addLayout(heading);
    column->addWidget(m_content, 1);
    column->addWidget(m_problem);
    column->addLayout(m_buttons);

    setTitle(title);
    setSubtitle({});
    showProblem({});
    setContentWidth(kDefaultContentWidth);
}

void Sheet::begin(QWidget* parent, std::function<void(int)> ended)
{
    QWidget* owner = parent ? parent->window() : nullptr;
    // A sheet that is begun while another holds the window lies on that one.
    if (QWidget* front = QApplication::activeModalWidget(); front && belongsTo(front, owner))
        owner = front;
    setParent(owner, windowFlags());
    setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);

    connect(
        this, &QDialog::finished, this,
        [this, ended = std::move(ended)](int code) {
            if (ended)
                ended(code);
            deleteWhenAlone();
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));

    fitContent();
    if (owner) {
        // It stays over its window when that moves or changes size, until the user drags it away.
        owner->installEventFilter(this);
        placeOver(owner);
    }
    show();
    activateWindow();
}

void Sheet::placeOver(const QWidget* owner)
{
    QRect frame(
        owner->mapToGlobal(QPoint((owner->width() - width()) / 2, std::max(0, (owner->height() - height()) / 3))),
        size());
    // However the window lies and however tall the sheet grows, its buttons stay on the screen.
    if (const QRect area = screenarea::freeArea(*this); !area.isEmpty())
        frame = screenarea::within(frame, area);
    // One that the user may resize is made smaller to fit, as far as it can be.
    if (isSizeGripEnabled() && frame.size() != size())
        resize(frame.size().expandedTo(minimumSize()));
    move(frame.topLeft());
}

bool Sheet::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!m_movedByUser && watched == parentWidget() && (type == QEvent::Move || type == QEvent::Resize))
        placeOver(parentWidget());
    return QDialog::eventFilter(watched, event);
}

void Sheet::deleteWhenAlone()
{
    // An alert that was raised over this sheet still has to be answered.
    if (const Sheet* above = findChild<Sheet*>({}, Qt::FindDirectChildrenOnly); above && above->isVisible())
        connect(above, &QObject::destroyed, this, &Sheet::deleteWhenAlone, Qt::QueuedConnection);
    else
        deleteLater();
}

bool Sheet::isAttachedTo(const QWidget* window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::ranges::any_of(windows, [window](const QWidget* other) {
        return other->isVisible() && other->isModal() && belongsTo(other, window);
    });
}

void Sheet::setTitle(const QString& title)
{
    setWindowTitle(title);
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

void Sheet::setSubtitle(const QString& text)
{
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

QPushButton* Sheet::addButton(const QString& title)
{
    auto* button = new QPushButton(title);
    button->setAutoDefault(false);
    m_buttons->addWidget(button);
    return button;
}

QPushButton* Sheet::addCancelButton(const QString& title)
{
    QPushButton* button = addButton(title.isEmpty() ? LocalizedString("button.cancel") : title);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

QPushButton* Sheet::addDefaultButton(const QString& title)
{
    m_defaultButton = addButton(title.isEmpty() ? LocalizedString("button.ok") : title);
    m_defaultButton->setDefault(true);
    connect(m_defaultButton, &QPushButton::clicked, this, &QDialog::accept);
    return m_defaultButton;
}

void Sheet::addAccessory(QWidget* widget)
{
    if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setAutoDefault(false);
    m_buttons->insertWidget(m_accessories++, widget);
}

void Sheet::setBusy(bool busy)
{
    if (std::exchange(m_busy, busy) == busy)
        return;
    m_spinner->setAnimating(busy);
    if (busy)
        m_focusBeforeBusy = focusWidget();
    m_content->setEnabled(!busy);
    if (m_defaultButton) {
        if (busy)
            m_defaultWasEnabled = m_defaultButton->isEnabled();
        m_defaultButton->setEnabled(!busy && m_defaultWasEnabled);
    }
    if (!busy && m_focusBeforeBusy)
        m_focusBeforeBusy->setFocus();
}

void Sheet::showProblem(const QString& text)
{
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

void Sheet::setResizable(const QSize& initialSize)
{
    // Until now it had a fixed size. Lists give way to a few rows, which is too little to work in: a sheet keeps at
    // least a good part of the room that it was designed for.
    constexpr double kLeastPart = 0.6;
    setSizeGripEnabled(true);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setMinimumSize(layout()->totalMinimumSize().expandedTo(initialSize * kLeastPart));
    resize(initialSize);
}

void Sheet::setContentWidth(int width)
{
    m_contentWidth = width;
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    fitContent();
}

void Sheet::fitContent()
{
    m_content->setVisible(m_body->count() > 0);
    if (isSizeGripEnabled())
        return;
    // The layout's own size hint takes no account of the width at which wrapping text is really shown.
    const int width = std::max(m_contentWidth + 2 * look::kSheetMargin, layout()->totalMinimumSize().width());
    const bool wraps = layout()->hasHeightForWidth();
    const QSize size(width, wraps ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height());
    if (size == this->size() && size == minimumSize())
        return;
    setFixedSize(size);
    // A sheet that grows as its content comes, such as the options after a scan, is placed again.
    if (isVisible() && parentWidget() && !m_movedByUser)
        placeOver(parentWidget());
}

bool Sheet::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Polish)
        fitContent();
    return QDialog::event(event);
}

void Sheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    look::paintRounded(painter, rect(), {}, look::colors().border, 0);
}

void Sheet::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->pos().y() < m_content->y()) {
        m_movedByUser = true;
        windowHandle()->startSystemMove();
    }
}
