/*
 * Draws a list of transfers and reports what the user does with them, without acting on any
 * transfer itself. Rows come in through setRows and are held by the model; the delegate reads them
 * whole from there to paint them and to handle the button at their right end. Clicks, opening, the
 * Delete key and the context menu go out as signals that carry the row, and the owner answers by
 * setting new rows. Rows are matched by ID from one setRows to the next, which keeps the selection
 * in place.
 */
#include "app/downloads/queue/TransferListView.h"

#include "controls/DXSlateLabel.h"
#include "controls/EmptyStateView.h"
#include "controls/Look.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Texts.h"

namespace {

constexpr QSize kListSize(390, 420);
// The height without detail lines; each of those adds kDetailHeight.
constexpr int kRowHeight = 52;
constexpr QSize kThumbnailSize(64, 36);
constexpr int kThumbnailRadius = 3;
constexpr int kButtonSide = 24;
constexpr int kBarHeight = 4;
constexpr int kDetailHeight = 17;
constexpr int kFactIconSide = 11;
constexpr int kBadgedIconSide = 20;

// Painting, clicks and tool tips all take the button's place from here, so they can't drift apart.
// In a 52 high row at y 0 the centre is 25, and the button starts at 25 - 12 = 13.
QRect buttonRect(const QRect& row)
{
    return {row.right() - look::kMargin - kButtonSide, row.center().y() - kButtonSide / 2, kButtonSide, kButtonSide};
}

struct ActionLook {
    const char* iconName;
    const char* textKey;
};

// None has no look of its own and would fall to the default, so callers rule it out first.
ActionLook lookOf(TransferRow::Action action)
{
    switch (action) {
    case TransferRow::Action::Cancel:
        return {"x-circle", "transfer.cancel"};
    case TransferRow::Action::Retry:
        return {"arrow-clockwise", "transfer.retry"};
    case TransferRow::Action::Menu:
        return {"three-dots", "transfer.actions"};
    default:
        return {"folder2-open", "transfer.reveal"};
    }
}

} // namespace

// Holds the rows as they were given, and beside them the loaded thumbnails by path. The thumbnails
// outlast a change of rows, so a reload doesn't read the files again.
class TransferListView::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const QList<TransferRow>& rows() const { return m_rows; }
    // An index that is out of range or invalid gives an empty row, so callers needn't test it.
    TransferRow rowAt(const QModelIndex& index) const { return m_rows.value(index.row()); }

    void setRows(const QList<TransferRow>& rows)
    {
        // The same IDs in the same order mean that only contents changed. Then there is no reset,
        // which would clear the selection and disturb scrolling at every progress update.
        if (!std::ranges::equal(rows, m_rows, {}, &TransferRow::id, &TransferRow::id)) {
            beginResetModel();
            m_rows = rows;
            endResetModel();
        } else if (std::exchange(m_rows, rows) != rows) {
            // The exchange has stored the new rows and compared the old ones with them, so equal
            // rows cause no repaint. Two empty lists are equal too, so there is a first and a last
            // row here.
            emit dataChanged(index(0), index(rowCount({}) - 1));
        }
    }

    /// Null until it has been loaded, which the first call starts.
    QImage thumbnail(const QString& path)
    {
        // A path being loaded is already in the table with a null image, so painting again starts
        // no second load. An image that can't be read stays null and isn't tried again.
        if (path.isEmpty() || m_thumbnails.contains(path))
            return m_thumbnails.value(path);
        m_thumbnails.insert(path, {});
        dispatch::run(
            this,
            [path] {
                // Loaded at twice the frame, 128 by 72, to stay sharp at a display scale of 2. The
                // shorter side is made to fit and the longer may stick out: a square picture
                // becomes 128 by 128.
                return QImage(path).scaled(2 * kThumbnailSize, Qt::KeepAspectRatioByExpanding,
                                           Qt::SmoothTransformation);
            },
            [this, path](const QImage& image) {
                m_thumbnails.insert(path, image);
                // Several rows may show the same path, so all are repainted rather than searched.
                emit dataChanged(index(0), index(rowCount({}) - 1));
            });
        return {};
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const TransferRow row = rowAt(index);
        // The painted title and state may be cut short; here they are given in full.
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return QString(row.title + '\n' + row.state);
        if (role == Qt::DecorationRole)
            return look::icon(row.iconName);
        return role == Qt::DisplayRole ? row.title : QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Only a row with a file can be dragged out; an empty path marks one that has none yet.
        return QAbstractListModel::flags(index).setFlag(Qt::ItemIsDragEnabled, !rowAt(index).filePath.isEmpty());
    }

    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        QList<QUrl> urls;
        for (const QModelIndex& index : indexes) {
            // Files that have gone since the row was set are left out. With none left the result
            // is null, and Qt starts no drag.
            if (const QString path = rowAt(index).filePath; files::exists(path))
                urls.append(QUrl::fromLocalFile(path));
        }
        if (urls.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setUrls(urls);
        return data;
    }

private:
    QList<TransferRow> m_rows;
    QHash<QString, QImage> m_thumbnails;
};

// Paints a row and handles its button. It takes the whole TransferRow from the owner's model,
// since the model's roles carry only parts of it. The owner is also its parent, so the pointer
// holds for the delegate's life.
class TransferListView::DXDownloadCellView : public QStyledItemDelegate {
public:
    explicit DXDownloadCellView(TransferListView* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The width is left to the list. Two detail lines give 52 + 2 * 17 = 86.
        return {0, kRowHeight + kDetailHeight * static_cast<int>(m_owner->m_model->rowAt(index).details.size())};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const look::Colors& colors = look::colors();
        const TransferRow row = m_owner->m_model->rowAt(index);
        const bool isHovered = option.state & QStyle::State_MouseOver;
        const bool isActive = isHovered || option.state & QStyle::State_Selected;
        // The view goes on to paint other rows with the same painter, so the fonts and pens set
        // below must be undone.
        painter->save();
        if (isActive)
            look::paintRounded(*painter, option.rect.adjusted(4, 1, -4, -1),
                               option.state & QStyle::State_Selected ? colors.inactiveSelection : colors.hover);

        const QRect picture(
            QPoint(option.rect.left() + look::kMargin, option.rect.center().y() - kThumbnailSize.height() / 2),
            kThumbnailSize);
        paintThumbnail(*painter, picture, row);
        QRect text = option.rect.adjusted(0, 7, 0, -7);
        text.setLeft(picture.right() + look::kMargin);
        // The text stops short of the button even when none is drawn, so it doesn't shift or get
        // cut anew when the pointer enters the row.
        text.setRight(buttonRect(option.rect).left() - look::kSpacing);
        paintTexts(*painter, text, row);
        // The button belongs to the row under the pointer; the selection has the context menu and the keys.
        if (row.action == TransferRow::Action::Menu || (isHovered && row.action != TransferRow::Action::None))
            look::paintIcon(*painter, buttonRect(option.rect).adjusted(4, 4, -4, -4), lookOf(row.action).iconName,
                            colors.text);
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // A copy, because whoever hears the signal may set new rows before it returns.
        const TransferRow row = m_owner->m_model->rowAt(index);
        const auto* mouse = event->type() == QEvent::MouseButtonRelease ? static_cast<QMouseEvent*>(event) : nullptr;
        // Anything but a left release on the button returns false and is left to the view, which
        // still handles opening. The press is not claimed either, so it selects the row as usual.
        if (!mouse || mouse->button() != Qt::LeftButton || row.action == TransferRow::Action::None ||
            !buttonRect(option.rect).contains(mouse->pos()))
            return false;
        // The position is in the viewport's coordinates, as showMenu expects, and lies in this
        // row, so showMenu finds the same one.
        if (row.action == TransferRow::Action::Menu)
            m_owner->showMenu(mouse->pos());
        else
            emit m_owner->actionClicked(row);
        return true;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        const TransferRow::Action action = m_owner->m_model->rowAt(index).action;
        // Away from the button the base class shows the model's tool tip, with title and state.
        if (action == TransferRow::Action::None || !buttonRect(option.rect).contains(event->pos()))
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QToolTip::showText(event->globalPos(), LocalizedString(lookOf(action).textKey), view);
        return true;
    }

private:
    void paintThumbnail(QPainter& painter, const QRect& frame, const TransferRow& row) const
    {
        // An image that the row brings along comes before its path. Otherwise the first paint
        // starts the load and draws the icon, and the model asks for a repaint once the image is
        // there.
        const QImage image = row.thumbnail.isNull() ? m_owner->m_model->thumbnail(row.thumbnailPath) : row.thumbnail;
        if (image.isNull()) {
            look::paintRounded(painter, frame, look::colors().content, {}, kThumbnailRadius);
            // An icon with a badge gives up part of its square to it: it is drawn larger, to keep its own size.
            const int side = look::iconAndBadge(row.iconName).second.isEmpty() ? look::kIconSize : kBadgedIconSide;
            const QRect icon = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, {side, side}, frame);
            return look::paintIcon(painter, icon, row.iconName, look::colors().secondaryText);
        }
        QPainterPath outline;
        outline.addRoundedRect(frame, kThumbnailRadius, kThumbnailRadius);
        // Scaled to cover the frame and then clipped to it. An image of 128 by 128 becomes 64 by
        // 64, centred in 64 by 36, so 14 are cut off above and below.
        const QSize filling = image.size().scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
        painter.save();
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setClipPath(outline);
        painter.drawImage(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, filling, frame), image);
        painter.restore();
    }

    static void paintFacts(QPainter& painter, QRect line, const QList<TransferRow::Fact>& facts)
    {
        painter.setFont(look::font(look::Font::Small));
        painter.setPen(look::colors().secondaryText);
        for (const auto& [iconName, text] : facts) {
            // Below 34 of width there is no room for an icon and readable text. The line only gets
            // narrower, so later facts are dropped as well.
            if (text.isEmpty() || line.width() < 2 * kDetailHeight)
                continue;
            look::paintIcon(painter, {line.topLeft(), QSize(kFactIconSide, line.height())}, iconName,
                            look::colors().disabledText);
            line.adjust(kFactIconSide + 4, 0, 0, 0);
            const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, line.width());
            painter.drawText(line, Qt::AlignVCenter, shown);
            // Moves on by the width of the text as drawn, so a fact that was cut short uses up the
            // line.
            line.adjust(painter.fontMetrics().horizontalAdvance(shown) + look::kMargin, 0, 0, 0);
        }
    }

    static void paintTexts(QPainter& painter, const QRect& area, const TransferRow& row)
    {
        const look::Colors& colors = look::colors();
        // With a bar, title and state move apart to make room between them; without one they move
        // together. In a 52 high row the area runs from 7 to 44, so the lines take 4 to 47 with a
        // bar and 9 to 42 without.
        const QRect lines = row.progress ? area.adjusted(0, -3, 0, 3) : area.adjusted(0, 2, 0, -2);
        const auto draw = [&](const QString& text, look::Font font, const QColor& color, Qt::Alignment place) {
            painter.setFont(look::font(font));
            painter.setPen(color);
            painter.drawText(lines, place, painter.fontMetrics().elidedText(text, Qt::ElideRight, lines.width()));
        };
        draw(row.title, look::Font::Body, colors.text, Qt::AlignTop);
        draw(row.state, look::Font::Small, row.hasFailed ? colors.danger : colors.secondaryText, Qt::AlignBottom);
        QRect detail(lines.left(), lines.top() + kDetailHeight, lines.width(), kDetailHeight);
        for (const QList<TransferRow::Fact>& facts : row.details) {
            paintFacts(painter, detail, facts);
            detail.translate(0, kDetailHeight);
        }
        if (!row.progress)
            return;
        // Half the height of the details is added to the centre, which puts the bar below them and
        // above the state. Without details it starts at the centre itself; with two it is 17
        // lower.
        QRectF bar(area.left(), area.center().y() + kDetailHeight * double(row.details.size()) / 2, area.width(),
                   kBarHeight);
        // The track must still show on a hovered or selected row, whose fill is as light as a control.
        look::paintRounded(painter, bar, colors.border, {}, kBarHeight / 2.0);
        // Keeps the bar within its track if more bytes arrive than were announced: 1.2 is drawn as
        // 1, and 0.25 of a track of 200 as 50.
        bar.setWidth(bar.width() * std::clamp(*row.progress, 0.0, 1.0));
        look::paintRounded(painter, bar, colors.accent, {}, kBarHeight / 2.0);
    }

    TransferListView* m_owner;
};

TransferListView::TransferListView(const QString& title, QWidget* parent)
    : QWidget(parent), m_model(new Model(this)), m_list(new QListView), m_emptyState(new EmptyStateView),
      m_summary(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_clearButton(new QPushButton(LocalizedString("transfer.clear")))
{
    m_list->setAccessibleName(title);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new DXDownloadCellView(this));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    // Brings the hover events from which the view sets State_MouseOver; paint() shows most buttons
    // only with it.
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    // Qt then measures one row and uses its height for all, which spares a long list the work but
    // requires that all rows have the same number of detail lines.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The keys go to the list, which has the focus, so eventFilter watches them there.
    m_list->installEventFilter(this);
    m_clearButton->setToolTip(LocalizedString("transfer.clear.tooltip"));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, 0);
    header->addWidget(new DXSlateLabel(title, look::Font::Title), 1);
    header->addWidget(m_summary);
    header->addWidget(m_clearButton);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, look::kSpacing);
    column->addLayout(header);
    // The list and the empty state share this place: setRows shows one and hides the other, so
    // each may stretch to fill it.
    column->addWidget(m_list, 1);
    column->addWidget(m_emptyState, 1);

    connect(m_clearButton, &QPushButton::clicked, this, &TransferListView::clearClicked);
    connect(m_list, &QListView::activated, this,
            [this](const QModelIndex& index) { emit rowOpened(m_model->rowAt(index)); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &TransferListView::showMenu);
    // Brings the empty state and the clear button into line before the first rows arrive.
    setRows({});
}

void TransferListView::setRows(const QList<TransferRow>& rows)
{
    // A reset of the model clears the selection, so it is noted by ID and set again. If "b" is
    // selected at 1 and a new row comes in on top, "b" is selected at 2; IDs that are gone drop
    // out.
    QSet<QString> selected;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
        selected.insert(m_model->rowAt(index).id);
    m_model->setRows(rows);
    for (int row = 0; row < rows.size(); ++row) {
        if (selected.contains(rows[row].id))
            m_list->selectionModel()->select(m_model->index(row), QItemSelectionModel::Select);
    }
    m_list->setVisible(!rows.isEmpty());
    m_emptyState->setVisible(rows.isEmpty());
    m_clearButton->setEnabled(std::ranges::any_of(rows, &TransferRow::isFinished));
}

void TransferListView::setSummary(const QString& text)
{
    m_summary->setText(text);
}

void TransferListView::replaceClearButton(QWidget* control)
{
    // replaceWidget also searches the nested header layout and hands back the old layout item,
    // which is ours to delete. The button itself lives on as a hidden child, because setRows still
    // enables and disables it.
    delete layout()->replaceWidget(m_clearButton, control);
    m_clearButton->hide();
}

QSize TransferListView::sizeHint() const
{
    return kListSize;
}

bool TransferListView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete))
        return QWidget::eventFilter(watched, event);
    // All rows are copied before the first signal, since a handler may change the list and make
    // the remaining indexes invalid.
    QList<TransferRow> selected;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
        selected.append(m_model->rowAt(index));
    for (const TransferRow& row : selected)
        emit removeRequested(row);
    // The key counts as handled even when nothing is selected.
    return true;
}

void TransferListView::showMenu(const QPoint& position)
{
    const QModelIndex index = m_list->indexAt(position);
    // Below the last row there is nothing to act on, and no menu opens.
    if (!index.isValid())
        return;
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu has to free itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Receivers must fill the menu during the signal, as it is tested for entries right after.
    emit menuRequested(m_model->rowAt(index), menu);
    // A menu that is never shown never closes, so it has to be deleted by hand.
    if (menu->isEmpty())
        menu->deleteLater();
    else
        menu->popup(m_list->viewport()->mapToGlobal(position));
}
