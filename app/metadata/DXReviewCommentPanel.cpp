/*
 * Puts one text field into a sheet and lets the default button be pressed only while that field
 * holds more than blanks; the caller reads the text through comment().
 */
#include "app/metadata/DXReviewCommentPanel.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/TextUtilities.h"
#include "app/browser/search/AssetPresentation.h"
#include "platform/Texts.h"

constexpr int kContentWidth = 420;

DXReviewCommentPanel::DXReviewCommentPanel(const client::UserPtr& reviewer, const client::AssetList& reviewAssets)
    : Sheet(LocalizedString("review.comment.title")),
      m_commentView(new QPlainTextEdit(reviewAssets.size() == 1 ? presentation::workToDo(reviewAssets[0]) : QString()))
{
    setSubtitle(DXAssetUtil::reviewerTitleString(reviewer));
    setContentWidth(kContentWidth);
    m_commentView->setPlaceholderText(LocalizedString("review.comment.placeholder"));
    m_commentView->setTabChangesFocus(true);
    body()->addWidget(m_commentView);

    addCancelButton();
    const auto checkComment = [this, ok = addDefaultButton()] { ok->setEnabled(!isBlank(comment())); };
    connect(m_commentView, &QPlainTextEdit::textChanged, this, checkComment);
    // The constructor fills the field before textChanged is connected, so the button's first state
    // has to be set by this call.
    checkComment();
}

QString DXReviewCommentPanel::comment() const
{
    return m_commentView->toPlainText();
}
