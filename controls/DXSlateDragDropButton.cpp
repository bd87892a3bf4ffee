/*
 * Takes dropped local files and is a button as well. On entry the paths from localPaths and the
 * optional shouldDragDropButton decide m_targeted, which both accepts the drag and lights the
 * frame; leaving or dropping clears it. A drop only reports its paths with dragDropedButton: the
 * picture changes through setDropImage, which also shows or hides the remove button.
 */
#include "controls/DXSlateDragDropButton.h"

#include "controls/DXSlateRokButton.h"
#include "controls/Look.h"
#include "platform/NativePath.h"
#include "platform/Texts.h"

QStringList localPaths(const QMimeData* data)
{
    QStringList paths;
    // Null data gives an empty list, and addresses that are not local files are passed over. The
    // fully encoded path is plain ASCII, so toLatin1 loses nothing, and `%E9` comes back as the
    // single byte E9.
    for (const QUrl& url : data ? data->urls() : QList<QUrl>()) {
        // By the bytes of the address, as a name need not be UTF-8.
        if (url.isLocalFile())
            paths << QDir::cleanPath(
                NativePath::decode(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())));
    }
    return paths;
}

DXSlateDragDropButton::DXSlateDragDropButton(QWidget* parent)
    : QAbstractButton(parent), m_remove(new DXSlateRokButton("x", LocalizedString("controls.well.remove"), this))
{
    setAcceptDrops(true);
    // Makes Qt repaint when the pointer enters or leaves, which the frame needs because its
    // brightness depends on underMouse.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setIcon(look::icon("box-arrow-in-down", look::colors().secondaryText));
    setIconSize({28, 28});
    m_remove->setFixedSize(20, 20);
    m_remove->hide();
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        // Emptied first, so slots of the signal already find the well without its picture.
        setDropImage({});
        emit dragDropedButtonItemRemoved();
    });
}

void DXSlateDragDropButton::setDropImage(const QIcon& image)
{
    m_dropImage = image;
    m_remove->setVisible(!image.isNull());
    update();
}

QSize DXSlateDragDropButton::sizeHint() const
{
    return {std::max(76, fontMetrics().horizontalAdvance(text()) + 32), 76};
}

void DXSlateDragDropButton::paintEvent(QPaintEvent*)
{
    const look::Colors& colors = look::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = m_targeted || hasFocus() ? colors.accent : colors.border.lighter(underMouse() ? 150 : 115);
    painter.setPen(QPen(border, 1, m_dropImage.isNull() ? Qt::DashLine : Qt::SolidLine));
    painter.setBrush(m_targeted || isDown() ? colors.hover : colors.alternateRow);
    // The inset of half a pixel puts the line of width 1 on whole pixels instead of smearing it
    // over two.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    // Picture and text are centred as one block. At a height of 76 with a font 16 high, the text
    // takes 22, the picture of 28 starts at 13, and the text runs from 41 to 63. Without text the
    // picture is centred alone.
    const int textHeight = text().isEmpty() ? 0 : fontMetrics().height() + 6;
    const QRect picture(0, (height() - iconSize().height() - textHeight) / 2, width(), iconSize().height());
    (m_dropImage.isNull() ? icon() : m_dropImage)
        .paint(&painter, picture, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    painter.setPen(isEnabled() ? colors.secondaryText : colors.disabledText);
    painter.drawText(QRect(0, picture.bottom() + 1, width(), textHeight), Qt::AlignHCenter | Qt::AlignBottom,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, width() - look::kMargin));
}

void DXSlateDragDropButton::resizeEvent(QResizeEvent*)
{
    // The remove button is in no layout, so it has to be put back in the top right corner after
    // each resize.
    m_remove->move(width() - m_remove->width() - 3, 3);
}

void DXSlateDragDropButton::dragEnterEvent(QDragEnterEvent* event)
{
    const QStringList paths = localPaths(event->mimeData());
    // With no filter set, one local path is enough. The filter is never called with an empty list.
    m_targeted = !paths.isEmpty() && (!shouldDragDropButton || shouldDragDropButton(paths));
    event->setDropAction(Qt::CopyAction); // The source must never take the drop for a move.
    event->setAccepted(m_targeted);
    update();
}

void DXSlateDragDropButton::dragLeaveEvent(QDragLeaveEvent*)
{
    m_targeted = false;
    update();
}

void DXSlateDragDropButton::dropEvent(QDropEvent* event)
{
    m_targeted = false;
    update();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Sent last, with the highlight off and the copy action set, since directly connected slots
    // run before this call returns.
    emit dragDropedButton(localPaths(event->mimeData()));
}
