/*
 * Edits the name, tags and custom metadata of one or more files at once. setFileItems() first
 * commits pending edits to the files shown so far, then loads the values the new files share. Name
 * and tags are also written when their field finishes editing, whereas custom values wait for
 * commit(). The name field's modified flag and m_shownTags keep untouched values from being
 * written back.
 */
#include "app/import/views/ItemEditors.h"

#include "app/Utils/Notifications.h"
#include "app/import/model/ItemMetadata.h"
#include "app/metadata/fields/DXMetaGroupViewController.h"
#include "app/metadata/model/DXMetaViewManager.h"
#include "app/metadata/model/TagList.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateTokenField.h"
#include "controls/Figures.h"
#include "platform/Texts.h"
#include "platform/Values.h"

ItemEditors::ItemEditors() : m_titleField(new QLineEdit), m_tagsField(new DXSlateTokenField)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(4);
    const auto addSection = [column](const QString& title, QWidget* editor) {
        editor->setAccessibleName(title);
        column->addSpacing(look::kSpacing);
        column->addWidget(new DXSlateLabel(title, look::Font::Section, DXSlateLabel::Tone::Secondary));
        column->addWidget(editor);
    };
    addSection(LocalizedString("import.confirm.name"), m_titleField);
    addSection(LocalizedString("import.confirm.tags"), m_tagsField);
    // Without custom keys there is no such section, which is why setFileItems() and commit() test
    // m_customFields.
    if (const DXMetaGroup group = DXMetaViewManager::metaGroupForCustomMeta(); !group.metaKeys.isEmpty()) {
        m_customKeys = group.metaKeys;
        m_customFields = new DXMetaGroupViewController(group);
        addSection(LocalizedString("import.confirm.custom"), m_customFields);
    }

    m_tagsField->setPlaceholderText(LocalizedString("meta.tags.placeholder"));
    const auto loadTags = [this] { m_tagsField->setCompletions(taglist::loadTags()); };
    NOTI_TAGS_STRING_UPDATED.observe(this, loadTags);
    loadTags();

    // Return counts as an edit even if the text is unchanged. QLineEdit emits returnPressed before
    // editingFinished, so commitName() finds the flag set.
    connect(m_titleField, &QLineEdit::returnPressed, this, [this] { m_titleField->setModified(true); });
    connect(m_titleField, &QLineEdit::editingFinished, this, &ItemEditors::commitName);
    connect(m_tagsField, &DXSlateTokenField::editingFinished, this, &ItemEditors::commitTags);
    setFileItems({});
}

void ItemEditors::setFileItems(const FileItemList& files)
{
    // Must run before m_currentFileItems is replaced, or the pending edits would go to the newly
    // selected files.
    commit();
    m_currentFileItems = files;
    setEnabled(!files.isEmpty());
    showName();
    m_tagsField->setTokens(itemmeta::sharedValue(files, itemmeta::kTags).toString().split(u',', Qt::SkipEmptyParts));
    // Read back from the field rather than taken from the split text, so that any change the field
    // makes to the tokens does not pass for an edit.
    m_shownTags = m_tagsField->tokens();
    if (!m_customFields)
        return;

    QVariantMap shared;
    for (const QString& key : std::as_const(m_customKeys)) {
        // Keys without a valid shared value are left out of the map.
        if (const QVariant value = itemmeta::sharedValue(files, key); value.isValid())
            values::setAtPath(shared, key, value);
    }
    // No value at all stands for no files; an empty map means files that share no custom value.
    m_customFields->setMetaDictionary(files.isEmpty() ? std::nullopt : std::optional(shared), files.size() > 1);
}

void ItemEditors::commit()
{
    commitName();
    commitTags();
    const QVariantMap modified = m_customFields ? m_customFields->modifiedValues() : QVariantMap();
    for (const auto& [keyPath, value] : modified.asKeyValueRange())
        itemmeta::setValue(m_currentFileItems, keyPath, value);
}

void ItemEditors::showName()
{
    const qsizetype count = m_currentFileItems.size();
    const QString name = itemmeta::sharedValue(m_currentFileItems, itemmeta::kName).toString();
    // setText() also clears the field's modified flag, so a name that is merely shown is not
    // committed.
    m_titleField->setText(name);
    m_titleField->setToolTip(name);
    if (count < 2)
        m_titleField->setPlaceholderText(count == 1 ? LocalizedString("meta.title.placeholder") : QString());
    else
        m_titleField->setPlaceholderText(name.isEmpty() ? LocalizedString("meta.selected", decimalString(count))
                                                        : name);
}

void ItemEditors::commitName()
{
    if (!m_titleField->isModified())
        return;
    // Cleared before renaming, so a later commit() does not rename again.
    m_titleField->setModified(false);
    itemmeta::rename(m_currentFileItems, m_titleField->text());
    // With blank text, the field goes back to the name the files have now.
    if (m_titleField->text().trimmed().isEmpty())
        showName();
}

void ItemEditors::commitTags()
{
    const QStringList tags = m_tagsField->tokens();
    // The new tags are recorded before the comparison, so a second call for the same edit finds no
    // difference and stops. If a, b was shown and the field holds a, c, then "a,c" is written to
    // the current files, and both lists go on to checkNewTags().
    const QStringList shown = std::exchange(m_shownTags, tags);
    if (shown == tags)
        return;
    itemmeta::setValue(m_currentFileItems, itemmeta::kTags, tags.join(u','));
    taglist::checkNewTags(tags, shown);
}
