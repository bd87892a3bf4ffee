/*
 * Shows the known tags as tokens, writes edits back to the stored list and names the tags that
 * match a search. A notification about changed tags reloads the field, while token changes and
 * closing the window save it. Saving first compares the field with the stored tags and writes
 * nothing if they are equal.
 */
#include "app/metadata/fields/DXTagsWindow.h"

#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/Utils/TextUtilities.h"
#include "app/metadata/model/TagList.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateSearchField.h"
#include "controls/DXSlateTokenField.h"
#include "controls/Figures.h"
#include "platform/Texts.h"

namespace {

constexpr QSize kInitialSize{420, 320};

}

DXTagsWindow::DXTagsWindow(QWidget* owner)
    : DXSlateHUDWindow(LocalizedString("tags.window.title"), owner), m_searchField(new DXSlateSearchField),
      m_matchesLabel(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_tagsField(new DXSlateTokenField),
      m_totalLabel(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary))
{
    m_searchField->setPlaceholderText(LocalizedString("search.tags.placeholder"));
    setFrameAutosaveName("TagsWindow");
    m_tagsField->setPlaceholderText(LocalizedString("tags.window.placeholder"));
    m_tagsField->setAccessibleName(windowTitle());
    auto* scrollView = new QScrollArea;
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setWidgetResizable(true);
    scrollView->setWidget(m_tagsField);
    auto* autoAdd = new QCheckBox(LocalizedString("tags.auto.add.newtags"));
    autoAdd->setChecked(preferences::autoAddNewTag());

    auto* footer = new QHBoxLayout;
    footer->addWidget(autoAdd, 1);
    footer->addWidget(m_totalLabel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    column->setSpacing(look::kSpacing);
    column->addWidget(m_searchField);
    column->addWidget(m_matchesLabel);
    column->addWidget(scrollView, 1);
    column->addLayout(footer);
    resize(kInitialSize);
    // The search field comes first in the column, but typing is to start in the tags.
    m_tagsField->setFocus();

    connect(autoAdd, &QCheckBox::toggled, this, [](bool isOn) { preferences::autoAddNewTag.set(isOn); });
    connect(m_searchField, &QLineEdit::textChanged, this, &DXTagsWindow::showMatches);
    connect(m_tagsField, &DXSlateTokenField::tokensChanged, this, &DXTagsWindow::saveTags);
    connect(this, &DXSlateHUDWindow::closed, this, &DXTagsWindow::saveTags);
    NOTI_TAGS_STRING_UPDATED.observe(this, [this] { loadTags(); });
    // Loading comes last because it fills the labels and sets whether the matches are visible.
    loadTags();
}

void DXTagsWindow::loadTags()
{
    QStringList tags = taglist::loadTags();
    // Sorts a local copy; the stored order stays until an edit is saved from the field.
    tags.sort();
    m_tagsField->setTokens(tags);
    // The count comes from the loaded list, so it changes with a reload and not with each token
    // typed.
    m_totalLabel->setText(LocalizedString("tags.totalcount.label", decimalString(tags.size())));
    // A reload can change the matches of a search that is still in the field.
    showMatches();
}

void DXTagsWindow::saveTags()
{
    if (!isEqualToTags(m_tagsField->tokens(), taglist::loadTags()))
        taglist::saveTags(m_tagsField->tokens());
}

void DXTagsWindow::showMatches()
{
    // Matches anywhere in a tag, whatever the case: "an" finds both "Anna" and "Banana". An empty
    // search would match all tags, which is why the label is then hidden.
    const QStringList matches = m_tagsField->tokens().filter(m_searchField->text(), Qt::CaseInsensitive);
    m_matchesLabel->setText(matches.isEmpty() ? LocalizedString("tags.search.none") : matches.join(", "));
    m_matchesLabel->setVisible(!m_searchField->text().isEmpty());
}
