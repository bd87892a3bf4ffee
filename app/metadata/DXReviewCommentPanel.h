#pragma once

#include "catalog-client/core/Models.h"
#include "controls/Sheet.h"

class QPlainTextEdit;

/// Asks for a comment to a reviewer. For a single asset it starts with the comment of its last request.
class DXReviewCommentPanel : public Sheet {
    Q_OBJECT

public:
    DXReviewCommentPanel(const client::UserPtr& reviewer, const client::AssetList& reviewAssets);

    QString comment() const;

private:
    QPlainTextEdit* m_commentView;
};
