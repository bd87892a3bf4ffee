#include "controls/DXSlateTokenField.h"

#include "controls/Look.h"

namespace {

constexpr int kInset = 4;
constexpr int kGap = 3;
constexpr int kPillHeight = look::kControlHeight - 2 * kInset;
constexpr int kPillPadding = 7;
constexpr int kCrossWidth = 16;
constexpr int kLeastEditorWidth = 40;

QStringList merged(QStringList tokens, const QStringList& more)
{
    for (const QString& word : more) {
        const QString token = word.trimmed();
        if (!token.isEmpty() && !tokens.contains(token))
            tokens << token;
    }
    return tokens;
}

QRect crossOf(const QRect& pill)
{
    return {pill.right() - kCrossWidth, pill.y(), kCrossWidth, pill.height()};
}

} // namespace

DXSlateTokenField::DXSlateTokenField(QWidget* parent)
    : QWidget(parent), m_editor(new QLineEdit(this)), m_completions(new QStringListModel(this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusProxy(m_editor);

    QPalette transparent = m_editor->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    m_editor->setPalette(transparent);
    m_editor->setFrame(false);
    m_editor->installEventFilter(this);

    auto* completer = new QCompleter(m_completions, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_editor->setCompleter(completer);
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this, &DXSlateTokenField::commitTyping,
            Qt::QueuedConnection);
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.contains(','))
            commitTyping();
    });
}

QStringList DXSlateTokenField::tokens() const
{
    return merged(m_tokens, m_editor->text().split(','));
}

void DXSlateTokenField::setTokens(const QStringList& tokens)
{
    m_tokens = merged({}, tokens);
    m_editor->clear();
    refresh();
}

void DXSlateTokenField::setCompletions(const QStringList& words)
{
    m_completions->setStringList(words);
}

void DXSlateTokenField::setPlaceholderText(const QString& text)
{
    m_placeholder = text;
    refresh();
}

void DXSlateTokenField::setReadOnly(bool readOnly)
{
    m_editor->setReadOnly(readOnly);
    refresh();
}

QSize DXSlateTokenField::sizeHint() const
{
    return {200, look::kControlHeight};
}

QSize DXSlateTokenField::minimumSizeHint() const
{
    return {80, look::kControlHeight};
}

int DXSlateTokenField::heightForWidth(int width) const
{
    return arrange(width).last().bottom() + 1 + kInset;
}

QList<QRect> DXSlateTokenField::arrange(int width) const
{
    const int right = width - kInset;
    QList<QRect> places;
    QPoint next(kInset, kInset);
    const auto place = [&](int wanted) {
        if (next.x() > kInset && next.x() + wanted > right)
            next = {kInset, next.y() + kPillHeight + kGap};
        places << QRect(next, QSize(std::min(wanted, right - kInset), kPillHeight));
        next.rx() += places.last().width() + kGap;
    };
    const int trailing = m_editor->isReadOnly() ? kPillPadding : kCrossWidth + 1;
    for (const QString& token : m_tokens)
        place(kPillPadding + fontMetrics().horizontalAdvance(token) + 1 + trailing);
    place(kLeastEditorWidth);
    places.last().setRight(right - 1);
    return places;
}

bool DXSlateTokenField::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        commitTyping();
        emit editingFinished();
    }
    if (event->type() != QEvent::KeyPress || m_editor->isReadOnly())
        return false;

    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Backspace && m_editor->text().isEmpty() && !m_tokens.isEmpty()) {
        removeToken(m_tokens.size() - 1);
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const bool wasTyping = !m_editor->text().isEmpty();
    commitTyping();
    emit editingFinished();
    emit returnPressed();
    return wasTyping; // Only a Return that ends no word goes on to the default button.
}

void DXSlateTokenField::paintEvent(QPaintEvent*)
{
    const look::Colors& colors = look::colors();
    QStylePainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(m_editor);
    frame.rect = rect();
    frame.lineWidth = 1;
    frame.state.setFlag(QStyle::State_ReadOnly, m_editor->isReadOnly());
    painter.drawPrimitive(QStyle::PE_PanelLineEdit, frame);

    const QList<QRect> places = arrange(width());
    painter.setPen(isEnabled() ? colors.text : colors.disabledText);
    for (qsizetype index = 0; index < m_tokens.size(); ++index) {
        const QRect& pill = places[index];
        look::paintRounded(painter, pill, isEnabled() ? colors.selection.darker(125) : colors.control, {}, 4);
        const QRect text = pill.adjusted(kPillPadding, 0, m_editor->isReadOnly() ? 0 : -kCrossWidth, 0);
        painter.drawText(text, Qt::AlignVCenter,
                         fontMetrics().elidedText(m_tokens[index], Qt::ElideRight, text.width()));
        if (!m_editor->isReadOnly())
            look::paintIcon(painter, crossOf(pill).adjusted(1, 0, -1, 0), "x", painter.pen().color());
    }
}

void DXSlateTokenField::resizeEvent(QResizeEvent*)
{
    m_editor->setGeometry(arrange(width()).last());
}

void DXSlateTokenField::mousePressEvent(QMouseEvent* event)
{
    m_editor->setFocus(Qt::MouseFocusReason);
    if (m_editor->isReadOnly() || event->button() != Qt::LeftButton)
        return;
    const QList<QRect> places = arrange(width());
    for (qsizetype index = 0; index < m_tokens.size(); ++index) {
        if (crossOf(places[index]).contains(event->pos()))
            return removeToken(index);
    }
}

void DXSlateTokenField::commitTyping()
{
    const QStringList before = m_tokens;
    setTokens(tokens());
    if (m_tokens != before)
        emit tokensChanged();
}

void DXSlateTokenField::removeToken(qsizetype index)
{
    m_tokens.removeAt(index);
    refresh();
    emit tokensChanged();
}

void DXSlateTokenField::refresh()
{
    m_editor->setPlaceholderText(m_tokens.isEmpty() ? m_placeholder : QString());
    m_editor->setGeometry(arrange(width()).last());
    setAccessibleDescription(m_tokens.join(", "));
    updateGeometry();
    update();
}
