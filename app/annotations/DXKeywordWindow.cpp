/*
 * Builds nine rows, each a token field beside a button that gives its keywords to the annotation
 * pane, and a last row whose button removes all keywords. The fields are filled from the stored
 * preference. Each change, and the closing of the window, writes all of them back together and
 * posts a notification.
 */
#include "app/annotations/DXKeywordWindow.h"

#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/annotations/AnnotationRules.h"
#include "app/players/AnnotationPane.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateTokenField.h"
#include "platform/Texts.h"

namespace {

constexpr int kShortcutCount = 9;
constexpr int kFieldWidth = 260;

QPushButton* shortcutButton(int digit, const QString& description)
{
    // The digit keys have consecutive codes, so 3 gives Qt::Key_3 and the text "Ctrl+3". This is
    // only the button's label; no shortcut is set on it here.
    auto* button = new QPushButton(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + digit)).toString());
    button->setToolTip(description);
    button->setFocusPolicy(Qt::NoFocus); // Tab goes from field to field.
    return button;
}

} // namespace

// The buttons keep a reference to `pane`, which therefore has to outlive the window.
DXKeywordWindow::DXKeywordWindow(AnnotationPane& pane, QWidget* owner)
    : DXSlateHUDWindow(LocalizedString("keyword.window.title"), owner)
{
    setFrameAutosaveName("KeywordWindow");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    grid->setHorizontalSpacing(look::kSpacing);
    grid->setVerticalSpacing(look::kSpacing / 2);
    grid->setColumnMinimumWidth(1, kFieldWidth);
    grid->addWidget(DXSlateLabel::hint(LocalizedString("keyword.window.hint")), 0, 0, 1, 2);

    // The digit is also the grid row, with row 0 taken by the hint, and as text it is the key in
    // the preference.
    for (int digit = 1; digit <= kShortcutCount; ++digit) {
        const QString key = QString::number(digit);
        auto* field = m_fields[key] = new DXSlateTokenField;
        // Filled before tokensChanged is connected. Otherwise a signal from the first field could
        // save a map in which the later fields are still missing.
        field->setTokens(keywordsIn(preferences::keywordStrings().value(key).toString()));
        field->editor()->setAccessibleName(LocalizedString("keyword.window.field", digit));
        connect(field, &DXSlateTokenField::tokensChanged, this, &DXKeywordWindow::saveKeywords);

        QPushButton* button = shortcutButton(digit, LocalizedString("keyword.window.apply"));
        connect(button, &QPushButton::clicked, this,
                [&pane, field] { pane.addKeywordWithString(field->tokens().join(',')); });
        grid->addWidget(button, digit, 0, Qt::AlignTop);
        grid->addWidget(field, digit, 1);
    }

    QPushButton* clear = shortcutButton(0, LocalizedString("keyword.window.clear"));
    connect(clear, &QPushButton::clicked, this, [&pane] { pane.removeAllKeywords(); });
    grid->addWidget(clear, kShortcutCount + 1, 0);
    grid->addWidget(new DXSlateLabel(clear->toolTip(), look::Font::Body, DXSlateLabel::Tone::Secondary),
                    kShortcutCount + 1, 1);
    grid->setRowStretch(kShortcutCount + 2, 1);
    connect(this, &DXSlateHUDWindow::closed, this, &DXKeywordWindow::saveKeywords);
}

void DXKeywordWindow::saveKeywords()
{
    // Starts from an empty map, so a field that was cleared drops out of the preference. With only
    // fields 1 and 3 filled, the keys are "1" and "3".
    QVariantMap keywordStrings;
    for (const auto& [key, field] : m_fields) {
        if (!field->tokens().isEmpty())
            keywordStrings.insert(key, field->tokens().join(','));
    }
    preferences::keywordStrings.set(keywordStrings);
    // Posted after the preference is set, so that whoever reacts reads the new keywords.
    NOTI_KEYWORD_STRINGS_UPDATED.post();
}
