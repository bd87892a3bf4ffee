/*
 * Shows one library as a row with a check mark, an info button, two lines of text, and buttons to
 * remove and connect. The row changes nothing itself: its buttons emit signals that its owner acts
 * on. `refresh` reads the library's present state into the widgets and has to be called again when
 * that state changes. The remove button follows the mouse and the keyboard focus instead, through
 * `showDeleteButton`.
 */
#include "app/Window/Libraries/DXLibrarybarCellView.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/LibraryExtensions.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "platform/Texts.h"

DXLibrarybarCellView::DXLibrarybarCellView(client::LibraryPtr library)
    : m_library(std::move(library)), m_check(new QLabel), m_name(new DXSlateLabel({}, look::Font::Strong)),
      m_info(new DXSlateLabel({}, look::Font::Small)),
      m_deleteButton(new DXSlateRokButton("x-lg", LocalizedString("librarybar.remove"))),
      m_connectButton(new DXSlateRokButton({}, LocalizedString("librarybar.open")))
{
    setFixedHeight(kHeight);
    m_check->setFixedWidth(look::kIconSize);
    auto* icon = new DXSlateRokButton(libraryIconName(*m_library), LocalizedString("librarybar.info"));
    icon->setIconSize({20, 20});

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(m_name, 0, Qt::AlignBottom);
    texts->addWidget(m_info, 0, Qt::AlignTop);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(4);
    row->addWidget(m_check);
    row->addWidget(icon);
    row->addLayout(texts, 1);
    row->addWidget(m_deleteButton);
    row->addWidget(m_connectButton);
    setTabOrder(icon, m_deleteButton);
    setTabOrder(m_deleteButton, m_connectButton);

    // The button goes along with the signal, so that the receiver can place something next to it.
    connect(icon, &QAbstractButton::clicked, this, [this, icon] { emit infoRequested(icon); });
    connect(m_deleteButton, &QAbstractButton::clicked, this, &DXLibrarybarCellView::deleteRequested);
    connect(m_connectButton, &QAbstractButton::clicked, this, &DXLibrarybarCellView::connectRequested);
    // Focus can move between widgets outside this row, so the whole application is watched. The
    // queued call looks at the focus once the change is over.
    connect(qApp, &QApplication::focusChanged, this, &DXLibrarybarCellView::showDeleteButton, Qt::QueuedConnection);
    showDeleteButton();
    refresh();
}

void DXLibrarybarCellView::refresh()
{
    const look::Colors& colors = look::colors();
    // The same object must be the current library: this compares pointers, not names.
    const bool isOpen = m_library == DXAppData::sharedData().currentLibrary();
    const bool isOnline = m_library->onlineStatus();

    setAccessibleName(m_library->name());
    m_check->setPixmap(isOpen ? look::icon("check-lg", colors.accent).pixmap({14, 14}, devicePixelRatioF())
                              : QPixmap());
    m_name->setText(m_library->name());
    m_info->setText(isOnline ? descriptionString(*m_library) : LocalizedString("librarybar.offline"));
    m_info->setTextColor(isOnline ? colors.secondaryText : colors.danger);
    // Offline wins over open: a library that is current but can't be reached shows the slash,
    // without the success color.
    m_connectButton->setIconName(!isOnline ? "slash-circle"
                                 : isOpen  ? "plug-fill"
                                           : "plug",
                                 isOnline && isOpen ? colors.success : QColor());
    // `click` does nothing on a disabled button, so this also makes a click on an offline row have
    // no effect.
    m_connectButton->setEnabled(isOnline);
}

void DXLibrarybarCellView::showDeleteButton()
{
    // The application's own libraries are not a guest program's to remove.
    const bool isAttended = underMouse() || isAncestorOf(QApplication::focusWidget());
    m_deleteButton->setVisible(isAttended && !m_library->fromTrovanePro());
}

bool DXLibrarybarCellView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        showDeleteButton();
        update();
        break;
    // Accepting the press makes the row receive the release that follows. Presses on the enabled
    // buttons go to the buttons and don't come here.
    case QEvent::MouseButtonPress:
        return true;
    case QEvent::MouseButtonRelease:
        // Releasing outside the row calls the click off, as it does on an ordinary button.
        if (const auto* click = static_cast<QMouseEvent*>(event);
            click->button() == Qt::LeftButton && rect().contains(click->pos()))
            m_connectButton->click();
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void DXLibrarybarCellView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (underMouse())
        look::paintRounded(painter, rect(), look::colors().hover);
}
