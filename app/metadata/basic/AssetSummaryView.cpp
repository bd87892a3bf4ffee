/*
 * Shows what the selected items have in common and writes the user's edits back to the catalog. A
 * new selection enters through setItems and ends in display, which reads the fields again from the
 * assets. Marks are written on the click, while title and tags are written when editing finishes
 * or the selection changes. Until then the title field's modified flag and m_areTagsEdited keep
 * display from replacing what is being typed. Both save methods work on m_items, so they have to
 * run before it is replaced.
 */
#include "app/metadata/basic/AssetSummaryView.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/TextUtilities.h"
#include "app/browser/search/AssetChanges.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/search/SelectionFilters.h"
#include "app/metadata/basic/BasicEdits.h"
#include "app/metadata/model/TagList.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXColorLabelMenuItemView.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRatingView.h"
#include "controls/DXSlateRokButton.h"
#include "controls/DXSlateTokenField.h"
#include "controls/Figures.h"
#include "platform/Texts.h"

using namespace client;

namespace {

/// What stands for the extension of assets that have none.
const QString kNoExtension = QStringLiteral("trovane");

/// The badge's word, or none for assets of different formats: one format's name would misstate the others.
QString commonExtension(const AssetList& assets)
{
    const auto extensionOf = [](const AssetPtr& asset) { return asset->fileExtension().toLower(); };
    const QString first = assets.isEmpty() ? QString() : extensionOf(assets.first());
    // Compared in lower case, "MOV" and "mov" have "mov" in common, while "mov" and "wav" give an
    // empty word. An empty list passes all_of as well and ends up with kNoExtension, so display
    // has to hide the badge itself when there are no assets.
    const bool isCommon =
        std::ranges::all_of(assets, [&](const AssetPtr& asset) { return extensionOf(asset) == first; });
    if (!isCommon)
        return {};
    return first.isEmpty() ? kNoExtension : first;
}

/// What the duration reads for several assets, which have no one duration.
const QString kNoCommonDuration = QStringLiteral("--:--:--.--");

QString kindAndSize(const AssetList& assets)
{
    const qint64 bytes = DXAssetUtil::fileSizeFromAssets(assets);
    const QString size = fileSizeString(bytes);
    if (assets.isEmpty())
        return LocalizedString("meta.totalfilesize", size);
    // A negative sum is shown as fileSizeString words it, without the wording for a total around
    // it.
    if (assets.size() > 1)
        return QStringList{bytes < 0 ? size : LocalizedString("meta.totalfilesize", size), kNoCommonDuration}.join(
            "  ·  ");
    QStringList parts{filetypes::description(assets.first()->fileExtension().toLower()), size,
                      DXAssetUtil::durationFromAsset(assets.first())};
    // Empty parts go before the join, or an asset without a duration would end in a separator with
    // nothing after it.
    parts.removeIf(isBlank);
    return parts.join("  ·  ");
}

/// Beyond it, a common name is cut short in the title field, and then reads as if it were the name of one asset.
constexpr int kWidestCommonName = 210;

} // namespace

QString AssetSummaryView::severalTitles(const AssetList& assets) const
{
    const QString common = DXAssetUtil::titleFromMultiAssets(assets);
    // Measured in the title field's own font, so makeTitleRow must have set that font before. A
    // name 210 wide is still shown; at 211 the count takes its place.
    if (QFontMetrics(m_titleField->font()).horizontalAdvance(common) <= kWidestCommonName)
        return common;
    return LocalizedString("meta.selected", decimalString(assets.size()));
}

namespace {

void showIcon(QLabel& label, const QString& name)
{
    label.setVisible(!name.isEmpty());
    if (!name.isEmpty())
        label.setPixmap(look::icon(name, look::colors().secondaryText).pixmap(look::kIconSize));
}

} // namespace

// The label only stores the text; painting and size both come from the badge functions. The
// minimum equals the size hint, so that the row takes space from the title field and not from the
// badge.
class AssetSummaryView::ExtensionBadge : public QLabel {
    QSize sizeHint() const override { return look::badgeSize(text()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        look::paintBadge(painter, rect(), text());
    }
};

AssetSummaryView::AssetSummaryView()
    : m_typeIcon(new QLabel), m_titleField(new QLineEdit), m_frameioIcon(new QLabel),
      m_extensionView(new ExtensionBadge),
      m_kindLabel(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_mediaInfoLabel(DXSlateLabel::hint({})), m_ratingView(new DXSlateRatingView),
      m_flagButton(new DXSlateRokButton("flag", LocalizedString("inspector.flag"))),
      m_colorLabelView(new DXColorLabelMenuItemView), m_tagsField(new DXSlateTokenField)
{
    m_tagsField->setAccessibleName(LocalizedString("inspector.tags"));
    m_tagsField->setPlaceholderText(LocalizedString("meta.tags.placeholder"));
    m_tagsField->setCompletions(taglist::loadTags());
    NOTI_TAGS_STRING_UPDATED.observe(this, [this] { m_tagsField->setCompletions(taglist::loadTags()); });
    connect(m_tagsField, &DXSlateTokenField::tokensChanged, this, [this] { m_areTagsEdited = true; });
    // Typing raises the flag too, so that a display() that comes before the text is finished
    // leaves the field alone.
    connect(m_tagsField->editor(), &QLineEdit::textEdited, this, [this] { m_areTagsEdited = true; });
    connect(m_tagsField, &DXSlateTokenField::editingFinished, this, &AssetSummaryView::saveTags);
    connect(m_colorLabelView, &DXColorLabelMenuItemView::selected, this, [this](int label) {
        changes::setColorLabel(m_items, static_cast<ColorLabel>(label));
        // In a library that cannot be edited, this sets the control back to the label that the
        // assets hold.
        if (!DXAppData::sharedData().isEditableLibrary())
            display();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(look::kSpacing / 2);
    column->addLayout(makeTitleRow());
    column->addWidget(m_kindLabel);
    column->addWidget(m_mediaInfoLabel);
    column->addLayout(makeMarksRow());
    column->addWidget(m_colorLabelView);
    column->addWidget(m_tagsField);
}

QLayout* AssetSummaryView::makeTitleRow()
{
    m_titleField->setFont(look::font(look::Font::Strong));
    m_titleField->setAccessibleName(LocalizedString("meta.title.placeholder"));
    connect(m_titleField, &QLineEdit::editingFinished, this, &AssetSummaryView::saveTitle);
    m_frameioIcon->setToolTip(LocalizedString("inspector.frameio"));
    m_extensionView->setTextFormat(Qt::PlainText);

    auto* row = new QHBoxLayout;
    row->setSpacing(look::kSpacing);
    row->addWidget(m_typeIcon);
    row->addWidget(m_titleField, 1);
    row->addWidget(m_frameioIcon);
    row->addWidget(m_extensionView, 0, Qt::AlignVCenter);
    return row;
}

QLayout* AssetSummaryView::makeMarksRow()
{
    connect(m_flagButton, &QAbstractButton::clicked, this, [this] { changes::toggleFlag(m_items); });
    connect(m_ratingView, &DXSlateRatingView::ratingViewRatingChanged, this, [this](int rating) {
        changes::setRating(m_items, rating);
        if (!DXAppData::sharedData().isEditableLibrary())
            display();
    });

    auto* row = new QHBoxLayout;
    row->setSpacing(look::kSpacing);
    row->addWidget(m_ratingView);
    row->addWidget(m_flagButton);
    row->addStretch();
    return row;
}

void AssetSummaryView::setItems(const ThumbnailItemList& items)
{
    // Saving comes before the assignment: text typed for the old selection would otherwise be
    // written to the new one. A reload with the same items skips both saves and only refreshes
    // what is not being edited.
    if (items != m_items) {
        saveTitle();
        saveTags();
        m_items = items;
    }
    display();
}

void AssetSummaryView::display()
{
    const AssetList assets = DXSearchResult::assetsWithItems(m_items);
    showIcon(*m_typeIcon, DXAssetUtil::typeIconFromAssets(assets));
    showIcon(*m_frameioIcon, DXAssetUtil::frameioIconFromAssets(assets));
    m_extensionView->setText(commonExtension(assets).toUpper());
    // The text is tested after it was set above, so assets of different formats, which have no
    // common word, show no badge.
    m_extensionView->setVisible(!assets.isEmpty() && !m_extensionView->text().isEmpty());
    m_kindLabel->setText(kindAndSize(assets));
    m_mediaInfoLabel->setText(assets.size() == 1 ? DXAssetUtil::mediaInfoFromAsset(assets.first()) : QString());
    m_mediaInfoLabel->setVisible(!m_mediaInfoLabel->text().isEmpty());

    const bool isFlagged = DXAssetUtil::flaggedFromAssets(assets);
    m_flagButton->setIconName(isFlagged ? "flag-fill" : "flag", isFlagged ? look::colors().warning : QColor());
    m_flagButton->setDescription(LocalizedString(isFlagged ? "inspector.unflag" : "inspector.flag"));
    m_ratingView->setRating(DXAssetUtil::ratingFromAssets(assets));
    // A negative result is shown as label 0.
    m_colorLabelView->setSelectedLabel(std::max(0, DXAssetUtil::colorLabelFromAssets(assets)));

    // The flag is set by the user's typing and cleared by setText, so displaying a title never
    // counts as an edit.
    if (!m_titleField->isModified())
        displayTitle(assets);
    if (!m_areTagsEdited) {
        // The remembered tags and the tokens change together, and both stand still during an edit.
        // saveTags can then tell what the user added or removed from what merely changed in the
        // records.
        m_shownTags = commonTags(assets);
        m_tagsField->setTokens(m_shownTags);
    }
}

void AssetSummaryView::displayTitle(const AssetList& assets)
{
    const bool isSingle = assets.size() == 1;
    // For several assets the text stays empty, so that the placeholder with their common name or
    // count shows through and is never saved as a title.
    m_titleField->setText(isSingle ? assets.first()->name() : QString());
    // A title longer than the field shows its beginning, not its end.
    m_titleField->setCursorPosition(0);
    m_titleField->setPlaceholderText(isSingle ? LocalizedString("meta.title.placeholder") : severalTitles(assets));
    // saveTitle writes to the same subset of the items, so the field is locked exactly when there
    // would be nothing to write to.
    m_titleField->setReadOnly(selection::generalItemsFromItems(m_items).isEmpty());
}

void AssetSummaryView::saveTitle()
{
    // editingFinished comes on Return and again when the focus leaves, also without any change;
    // only typed text gets past this line.
    if (!m_titleField->isModified())
        return;
    // Cleared before the early exit below, because display() skips a modified title and would
    // leave the rejected text standing. A second editingFinished also finds nothing left to save.
    m_titleField->setModified(false);

    const QString title = m_titleField->text();
    const ThumbnailItemList items = selection::generalItemsFromItems(m_items);
    const AssetList assets = DXSearchResult::assetsWithItems(items);
    // A blank title counts as unchanged, and display() brings the old one back. The comparison
    // with the current name is made for a single asset only, since several assets get numbered
    // names.
    const bool isUnchanged = assets.isEmpty() || isBlank(title) || (assets.size() == 1 && assets[0]->name() == title);
    const QList<QVariantMap> updates = titleDictArray(title, items.size());
    if (isUnchanged || updates.isEmpty() || !changes::checkEditable("meta.title.permission.deny"))
        return display();
    changes::setEachMetadata(items, updates, this, [this](const Result<>&) { display(); });
}

void AssetSummaryView::saveTags()
{
    // Reads and clears the flag in one step, so that the display() calls below may fill the field
    // again.
    if (!std::exchange(m_areTagsEdited, false))
        return;
    // Against what the field showed: the records may have changed since, and those changes are not the user's.
    const QStringList before = m_shownTags;
    const QStringList after = m_tagsField->tokens();
    if (isEqualToTags(after, before) || !changes::checkEditable("meta.tag.permission.deny"))
        return display();
    taglist::checkNewTags(after, before);
    // The change is applied to each item's own stored tags, not to the common ones. With "a, b"
    // shown and "b, c" entered, an asset that stores "a, b, x" ends up with "b, x, c".
    changes::editList(
        m_items, "tags", [before, after](const QStringList& stored) { return editedTags(stored, before, after); }, this,
        [this](const Result<>&) { display(); });
}
