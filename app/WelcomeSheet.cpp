/*
 * Builds the welcome page: a logo and title, three points about the app, and a button for each way
 * to a first library that is available. A click stores the chosen command and closes the sheet;
 * running it is left to whoever reads `nextCommand()`.
 */
#include "app/WelcomeSheet.h"

#include "app/Utils/Commands.h"
#include "controls/DXSlateLabel.h"
#include "platform/Texts.h"

namespace {

// The icon spans both rows beside title and text, and the second column takes the spare width so
// that the text can wrap. The caller's `addLayout` takes ownership.
QLayout* makePoint(const QString& iconName, const QString& titleKey, const QString& textKey)
{
    auto* icon = new QLabel;
    icon->setPixmap(look::icon(iconName, look::colors().accent).pixmap(24));
    auto* text = new DXSlateLabel(LocalizedString(textKey), look::Font::Body, DXSlateLabel::Tone::Secondary);
    text->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(36, 4, 36, 4);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(1, 1);
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(new DXSlateLabel(LocalizedString(titleKey), look::Font::Strong), 0, 1);
    grid->addWidget(text, 1, 1);
    return grid;
}

} // namespace

WelcomeSheet::WelcomeSheet()
{
    // Set first, because the heading below reads it back.
    setWindowTitle(LocalizedString("welcome.title"));
    setContentWidth(500);
    auto* logo = new QLabel;
    logo->setPixmap(QIcon(":/trovanedesk.svg").pixmap(84));
    body()->addWidget(logo, 0, Qt::AlignHCenter);
    body()->addWidget(new DXSlateLabel(windowTitle(), look::Font::Display), 0, Qt::AlignHCenter);
    body()->addSpacing(look::kSpacing);
    body()->addLayout(makePoint("collection-play", "welcome.gather.title", "welcome.gather.text"));
    body()->addLayout(makePoint("tags", "welcome.find.title", "welcome.find.text"));
    body()->addLayout(makePoint("scissors", "welcome.edit.title", "welcome.edit.text"));
    body()->addSpacing(look::kSpacing);

    QPushButton* later = addCancelButton(LocalizedString("welcome.later"));
    later->setFlat(true);
    addAccessory(later);
    for (const CommandId id : {CommandId::ConnectRemoteLibrary, CommandId::OpenLibrary, CommandId::NewLibrary}) {
        // A command without a handler gets no button. If NewLibrary is unbound, the default falls
        // to the last one that is bound.
        if (!commands::isBound(id))
            continue;
        QPushButton* button = addButton(commands::title(id));
        button->setDefault(true); // The last one keeps it.
        button->setFocus();
        connect(button, &QPushButton::clicked, this, [this, id] {
            // Stored before `accept()`, so the choice is there once the sheet closes.
            m_nextCommand = id;
            accept();
        });
    }
}
