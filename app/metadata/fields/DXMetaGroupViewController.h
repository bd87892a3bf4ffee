#pragma once

#include "app/metadata/model/DXMetaGroup.h"

#include <QWidget>

#include <optional>

class DXMetaFieldViewController;

/// A column of editors, one for each known field of a group. It is as high as they are, has no margins, and leaves
/// scrolling to its host.
class DXMetaGroupViewController : public QWidget {
    Q_OBJECT

public:
    explicit DXMetaGroupViewController(const DXMetaGroup& group, QWidget* parent = nullptr);

    const QList<DXMetaFieldViewController*>& metaFieldViewControllers() const { return m_editors; }

    /// Shows an asset's document, or with `isMultiItems` what several share, and forgets all edits.
    /// Without a dictionary, as at first, nothing can be edited; an empty one gives a blank form.
    void setMetaDictionary(const std::optional<QVariantMap>& dictionary, bool isMultiItems = false);

    /// From key path to new value.
    QVariantMap modifiedValues() const;
    bool isModified() const { return !modifiedValues().isEmpty(); }

signals:
    /// The user has worked on a field.
    void valueChanged();

private:
    QList<DXMetaFieldViewController*> m_editors;
};
