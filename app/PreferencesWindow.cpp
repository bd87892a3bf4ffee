/*
 * Shows the preference panes as a list beside one page. The list is filled once from the given
 * panes, while pages are built on demand by makePage() and put into the scroll area by the content
 * swap. Both ways to a pane end in that swap: a choice in the list goes through its signal, and
 * showPane() calls it directly. The window keeps a reference to the panes, so they must outlive
 * it.
 */
#include "app/PreferencesWindow.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/Notifications.h"
#include "controls/DXSlateColorView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXViewAnimation.h"
#include "controls/Form.h"
#include "platform/Texts.h"

namespace {

constexpr int kListWidth = 170;
constexpr int kLabelWidth = 130;
constexpr int kRowHeight = 30;
// With the list's 170 the window is at least 690 wide. In height, eight panes need 240 plus
// margins and so outweigh the 120 here.
constexpr QSize kSmallestPage(520, 120);

// A pane's own widget comes first and takes the spare height, and the rows of its sections follow
// below it in one shared form.
QWidget* makePage(const PreferencePanes::Pane& pane)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, look::kSheetMargin, 24, look::kSheetMargin);
    column->setSpacing(16);
    column->addWidget(new DXSlateLabel(pane.title, look::Font::Title));
    if (pane.make)
        column->addWidget(pane.make(), 1);

    auto* form = new Form;
    column->addLayout(form);
    for (const auto& fill : pane.sections)
        fill(*form);
    // The controls start at the same place in every pane.
    for (int row = 0; row < form->rowCount(); ++row) {
        // A row without a label has no item in this role, and a label need not be a QLabel; both
        // are passed over.
        const QLayoutItem* item = form->itemAt(row, Form::LabelRole);
        if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) {
            // Short labels are widened to the common 130, while a longer one keeps its full width
            // instead of being cut.
            label->setMinimumWidth(std::max(kLabelWidth, label->sizeHint().width()));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Without a widget that takes the spare height, the stretch keeps the rows at the top.
    if (!pane.make)
        column->addStretch();
    return page;
}

} // namespace

PreferencesWindow* PreferencesWindow::open(const PreferencePanes& panes, QWidget* owner)
{
    // A closed window deletes itself a little later and can still be found until then. It is
    // hidden by that time, so the visibility test keeps it from being reused.
    auto* window = owner->findChild<PreferencesWindow*>();
    if (!window || !window->isVisible())
        window = new PreferencesWindow(panes, owner);
    NOTI_PREFERENCE_WINDOW_SHOW.post();
    bringForward(window);
    return window;
}

PreferencesWindow::PreferencesWindow(const PreferencePanes& panes, QWidget* owner)
    : QDialog(owner), m_list(new QListWidget), m_area(new QScrollArea)
{
    setWindowTitle(LocalizedString("preferences.title"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 600);

    for (const auto& [place, pane] : panes.panes()) {
        auto* item = new QListWidgetItem(look::icon(pane.iconName), pane.title, m_list);
        // The row does not tell the place, since places without a pane are skipped: with just
        // General and Libraries, row 1 holds the value 4.
        item->setData(Qt::UserRole, static_cast<int>(place));
        item->setSizeHint({0, kRowHeight});
    }
    m_list->setAccessibleName(windowTitle());
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);

    auto* side = new DXSlateColorView(look::colors().panel, Qt::RightEdge);
    side->setFixedWidth(kListWidth);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(look::kSpacing, look::kMargin, look::kSpacing, look::kMargin);
    sideColumn->addWidget(m_list);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(0);
    row->addWidget(side);
    row->addWidget(m_area, 1);
    // Every pane stays listed, beside a page that is wide enough for its form.
    setMinimumSize(kListWidth + kSmallestPage.width(),
                   std::max(kSmallestPage.height(), m_list->count() * kRowHeight + 2 * look::kMargin + 2));

    // A pane is made afresh for each visit, so it always shows the settings as they are.
    m_swap = new ContentSwap(m_area, [this, &panes](int place) {
        QWidget* page = makePage(panes.panes().at(static_cast<PanePlace>(place)));
        // Push buttons in a dialog are auto-default, so Enter in a text field would press one of
        // them.
        for (QPushButton* button : page->findChildren<QPushButton*>())
            button->setAutoDefault(false);
        // The scroll area deletes the page it held before.
        m_area->setWidget(page);
    });
    connect(m_list, &QListWidget::currentItemChanged, this, [this](const QListWidgetItem* item) {
        if (item)
            m_swap->showPage(item->data(Qt::UserRole).toInt());
    });
    // Must follow the connection above, as this is what builds the first page.
    m_list->setCurrentRow(0);
}

void PreferencesWindow::showPane(PanePlace place)
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(Qt::UserRole) != static_cast<int>(place))
            continue;
        // Asked for by the program, not chosen in the list: the pane is there at once.
        const QSignalBlocker quiet(m_list);
        // The signal is blocked for this, or the list's handler would start the animated swap as
        // well.
        m_list->setCurrentRow(row);
        m_swap->showPage(static_cast<int>(place), false);
    }
}
