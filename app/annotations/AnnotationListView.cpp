/*
 * Shows annotations as rows and translates between row numbers and annotation pointers. The view
 * owns the list, and its model reads and replaces that same list by reference, so it must change
 * only through `Model::replace`. `setItems` swaps the rows and then puts selection and scroll
 * position back; `selectAnnotations` selects from code. Both raise `m_isQuiet`, which keeps
 * `selectionChanged` from reporting their work as a choice by the user.
 */
#include "app/annotations/AnnotationListView.h"

#include "app/annotations/AnnotationRules.h"
#include "app/annotations/DXAnnotationCellView.h"
#include "controls/Look.h"
#include "platform/Texts.h"

#include <set>

using namespace client;

class AnnotationListView::Model : public QAbstractListModel {
public:
    Model(AnnotationList& items, QObject* parent) : QAbstractListModel(parent), m_items(items) {}

    // The reset makes Qt drop the selection and the current row, so the caller has to save both
    // beforehand and restore them afterwards.
    void replace(const AnnotationList& items)
    {
        beginResetModel();
        m_items = items;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_items.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only screen readers get data from here; the delegate draws the rows.
        if (role != Qt::AccessibleTextRole)
            return {};
        const DXAnnotation& item = *m_items.at(index.row());
        return QStringList{LocalizedString(AnnotationKind::of(item).title), item.startTimecode, item.comment, item.note}
            .join(' ');
    }

private:
    AnnotationList& m_items;
};

AnnotationListView::AnnotationListView()
    : m_model(new Model(m_items, this)), m_cell(new DXAnnotationCellView(m_items, *viewport()))
{
    setModel(m_model);
    setItemDelegate(m_cell);
    setHeaderHidden(true);
    setUniformRowHeights(false);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(NoFrame);
    setBackgroundColor(look::colors().panel);
    setAccessibleName(LocalizedString("inspector.tab.annotations"));
}

void AnnotationListView::setItems(const AnnotationList& items, const QString& searchText)
{
    const QScopedValueRollback quiet(m_isQuiet, true);
    // Read before the reset and the new layout, either of which may move the scroll bar.
    const int place = verticalScrollBar()->value();
    m_cell->setSearchText(searchText);
    // This compares pointers, so annotations edited in place leave the lists equal and the
    // selection alone. The layout below still runs, since their texts, and so the row heights, may
    // have changed.
    if (items != m_items) {
        const AnnotationList selected = selectedAnnotations();
        // Without a current row the number is -1, for which `value` gives null.
        const AnnotationPtr current = m_items.value(currentIndex().row());
        m_model->replace(items);
        setSelected(selected, current);
    }
    // Measuring a long transcript can wait until somebody looks.
    if (!isVisible())
        return scheduleDelayedItemsLayout();
    // Laid out at once, so that the scroll range fits the new rows before the old position is set;
    // otherwise it could be clamped to an outdated range.
    doItemsLayout();
    verticalScrollBar()->setValue(place);
}

AnnotationList AnnotationListView::selectedAnnotations() const
{
    AnnotationList selected;
    for (const int row : selectedRowNumbers())
        selected << m_items.at(row);
    return selected;
}

void AnnotationListView::selectAnnotations(const AnnotationList& annotations)
{
    const QScopedValueRollback quiet(m_isQuiet, true);
    // If none of the annotations is listed, this clears the selection and nothing scrolls.
    setSelected(annotations, nullptr);
    if (const QList<int> rows = selectedRowNumbers(); !rows.isEmpty()) {
        selectionModel()->setCurrentIndex(m_model->index(rows.last()), QItemSelectionModel::NoUpdate);
        scrollTo(currentIndex());
    }
}

// Joins neighbouring rows into ranges: for wanted rows 2, 3, 4 and 7 it selects 2 to 4 and 7 to 7,
// in a single change of the selection.
void AnnotationListView::setSelected(const AnnotationList& annotations, const AnnotationPtr& current)
{
    const std::set<AnnotationPtr> wanted(annotations.begin(), annotations.end());
    // The bound matters for the look ahead to `row + 1`, which passes the end at the last row.
    const auto isWanted = [&](int row) { return row < m_items.size() && wanted.contains(m_items.at(row)); };
    QItemSelection runs;
    for (int row = 0; row < m_items.size(); ++row) {
        if (!isWanted(row))
            continue;
        const int first = row;
        while (isWanted(row + 1))
            ++row;
        runs.select(m_model->index(first), m_model->index(row));
    }
    // `NoUpdate` moves the current row without touching the selection.
    if (const qsizetype row = m_items.indexOf(current); row >= 0)
        selectionModel()->setCurrentIndex(m_model->index(int(row)), QItemSelectionModel::NoUpdate);
    selectionModel()->select(runs, QItemSelectionModel::ClearAndSelect);
}

void AnnotationListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    DXSlateTableView::selectionChanged(selected, deselected);
    if (m_isQuiet || !selectionModel()->hasSelection())
        return;
    // The current row may just have been deselected: if rows 1 and 3 were selected and the user
    // takes 3 out, 3 is still current but row 1 is reported.
    const int row = selectionModel()->isSelected(currentIndex()) ? currentIndex().row() : selectedRowNumbers().last();
    emit annotationChosen(m_items.at(row));
}

void AnnotationListView::resizeEvent(QResizeEvent* event)
{
    DXSlateTableView::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout(); // The texts wrap anew.
}
