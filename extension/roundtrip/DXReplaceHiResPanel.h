#pragma once

#include "controls/Sheet.h"
#include "platform/Result.h"

class QLineEdit;
class QTreeWidget;

namespace extension {

class MasterReplacement;

/// Lists a project's media with the masters that will replace them, and on OK hands the new project to the editor.
class DXReplaceHiResPanel : public Sheet {
public:
    explicit DXReplaceHiResPanel(std::shared_ptr<MasterReplacement> replacement);

    void accept() override;

private:
    void extractAssetItems();

    const std::shared_ptr<MasterReplacement> m_replacement;
    QTreeWidget* m_assetTableView;
    QLineEdit* m_eventNameField = nullptr;
};

} // namespace extension
