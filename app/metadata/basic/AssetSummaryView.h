#pragma once

#include "app/Utils/Notifications.h"

#include <QWidget>

class DXColorLabelMenuItemView;
class DXSlateLabel;
class DXSlateRatingView;
class DXSlateRokButton;
class DXSlateTokenField;
class QLabel;
class QLineEdit;

/// The head of the information page: what the selection is, and its title, rating, flag, colour label and tags, which
/// are saved as soon as they are changed.
class AssetSummaryView : public QWidget {
    Q_OBJECT

public:
    AssetSummaryView();

    /// What is being typed is saved first when the items differ, and left alone when they are the same.
    void setItems(const ThumbnailItemList& items);

private:
    class ExtensionBadge;

    QLayout* makeTitleRow();
    QLayout* makeMarksRow();
    void display();
    void displayTitle(const client::AssetList& assets);
    /// The placeholder of several assets' title: their common name where the field shows it whole, else their count.
    QString severalTitles(const client::AssetList& assets) const;
    void saveTitle();
    void saveTags();

    ThumbnailItemList m_items;
    QLabel* m_typeIcon;
    QLineEdit* m_titleField;
    QLabel* m_frameioIcon;
    ExtensionBadge* m_extensionView;
    DXSlateLabel* m_kindLabel;
    DXSlateLabel* m_mediaInfoLabel;
    DXSlateRatingView* m_ratingView;
    DXSlateRokButton* m_flagButton;
    DXColorLabelMenuItemView* m_colorLabelView;
    DXSlateTokenField* m_tagsField;
    bool m_areTagsEdited = false;
    QStringList m_shownTags; ///< The common tags that the field showed before the user edited it.
};
