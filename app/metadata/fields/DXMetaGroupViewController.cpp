/*
 * Builds an editor for the usable key paths of a group, stacks them in a column and relays their
 * change signals as its own. Loading and collecting edits both walk `m_editors`, so a key path
 * without an editor takes no part in either.
 */
#include "app/metadata/fields/DXMetaGroupViewController.h"

#include "app/metadata/fields/DXMetaFieldViewController.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "platform/Values.h"

DXMetaGroupViewController::DXMetaGroupViewController(const DXMetaGroup& group, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    for (const QString& keyPath : group.metaKeys) {
        const auto property = DXMetaNameSpaceManager::sharedManager().metaPropertyWithKeyPath(keyPath);
        // The manager may not know a key path, and a property may be out of use; both are skipped,
        // as is a property for which `editorFor` gives null.
        auto* editor = property && property->use ? DXMetaFieldViewController::editorFor(*property) : nullptr;
        if (!editor)
            continue;
        connect(editor, &DXMetaFieldViewController::valueChanged, this, &DXMetaGroupViewController::valueChanged);
        column->addWidget(editor);
        m_editors << editor;
    }
    column->addStretch();
    setMetaDictionary(std::nullopt);
}

void DXMetaGroupViewController::setMetaDictionary(const std::optional<QVariantMap>& dictionary, bool isMultiItems)
{
    for (DXMetaFieldViewController* editor : m_editors) {
        const QVariant value = dictionary ? values::atPath(*dictionary, editor->metaProperty().keyPath) : QVariant();
        // A missing dictionary and a missing key both give an invalid value; the second member
        // tells them apart.
        editor->reloadMeta({value, dictionary.has_value(), isMultiItems});
    }
}

QVariantMap DXMetaGroupViewController::modifiedValues() const
{
    QVariantMap modified;
    for (const DXMetaFieldViewController* editor : m_editors)
        modified.insert(editor->modifiedValues());
    return modified;
}
