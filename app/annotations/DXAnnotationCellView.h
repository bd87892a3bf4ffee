#pragma once

#include "catalog-client/core/DXAnnotation.h"

#include <QStyledItemDelegate>
#include <QTextLayout>

/// Draws a row of the annotation list: colour bar, kind, place and length, above the comment and the note.
class DXAnnotationCellView : public QStyledItemDelegate {
public:
    /// Draws the rows of `items`, as wide as `viewport`. Both outlive it.
    DXAnnotationCellView(const client::AnnotationList& items, QWidget& viewport);

    /// The text to highlight.
    void setSearchText(const QString& text);

    /// How the player writes a place and a length; an empty text leaves the one that the annotation carries.
    struct TimeTexts {
        std::function<QString(qint64 position)> place;
        std::function<QString(qint64 count)> length;
    };
    /// Without them, each annotation's own texts are shown.
    void setTimeTexts(TimeTexts texts) { m_timeTexts = std::move(texts); }

    /// What the row says of where the annotation lies, and of how long it is.
    QString placeText(const client::DXAnnotation& annotation) const;
    QString lengthText(const client::DXAnnotation& annotation) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QList<QTextLayout::FormatRange> hitsIn(const QString& text, int offset) const;

    /// Lays the comment and the note out, and gives their height.
    int layOut(QTextLayout& layout, const client::DXAnnotation& annotation, const QColor& noteColor) const;
    void paintHeading(QPainter& painter, QRect line, const client::DXAnnotation& annotation, const QColor& color) const;

    const client::AnnotationList& m_items;
    const QWidget& m_viewport;
    QString m_searchText;
    TimeTexts m_timeTexts;

    // A transcript has thousands of rows, and the view asks for all their heights after every change.
    mutable QHash<std::pair<QString, QString>, int> m_heights;
    mutable int m_measuredWidth = 0;
};
