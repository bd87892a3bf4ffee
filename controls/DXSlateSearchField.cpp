#include "controls/DXSlateSearchField.h"

#include "controls/Look.h"
#include "platform/Texts.h"

namespace {
constexpr int kMostRecentSearches = 10;
}

DXSlateSearchField::DXSlateSearchField(QWidget* parent) : QLineEdit(parent), m_magnifier(new QAction(this))
{
    setPlaceholderText(LocalizedString("controls.search"));
    setIconName("search");
    m_magnifier->setText(LocalizedString("controls.search"));
    addAction(m_magnifier, LeadingPosition);
    connect(m_magnifier, &QAction::triggered, this, &DXSlateSearchField::showMenu);

    QAction* clear = addAction(look::icon("x", look::colors().secondaryText), TrailingPosition);
    clear->setText(LocalizedString("controls.search.clear"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, this, &DXSlateSearchField::cancel);
    connect(this, &QLineEdit::textChanged, clear, [clear](const QString& text) { clear->setVisible(!text.isEmpty()); });
    connect(this, &QLineEdit::returnPressed, this, &DXSlateSearchField::search);
}

void DXSlateSearchField::setSearchMenu(QMenu* menu)
{
    m_menu = menu;
}

void DXSlateSearchField::setIconName(const QString& iconName)
{
    // The field draws its icons at a fixed size that is too heavy beside the text, so the picture brings a margin.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    look::paintIcon(painter, picture.rect().adjusted(8, 8, -8, -8), iconName, look::colors().secondaryText);
    painter.end();
    m_magnifier->setIcon(picture);
}

void DXSlateSearchField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !text().isEmpty())
        return cancel();
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept(); // It must not also press the default button of a sheet.
}

void DXSlateSearchField::showMenu()
{
    emit searchFieldSearchIconClicked();
    if (m_menu)
        m_menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

void DXSlateSearchField::search()
{
    if (!text().trimmed().isEmpty()) {
        m_recentSearches.removeAll(text());
        m_recentSearches.prepend(text());
        m_recentSearches = m_recentSearches.mid(0, kMostRecentSearches);
    }
    emit searchRequested(text());
}

void DXSlateSearchField::cancel()
{
    clear();
    emit searchCancelled();
}
