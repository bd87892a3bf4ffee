#pragma once

#include "app/Sidebar/model/SidebarNode.h"

#include <QWidget>

#include <bitset>

class DXSlateRokButton;

/// The five asset-type filters, and the switch that includes sub-categories in a search.
class SearchOptionButtons : public QWidget {
    Q_OBJECT

public:
    explicit SearchOptionButtons(QWidget* parent = nullptr);

    /// Shows the filter that holds in this node, and hands it to the searches that follow.
    void resetSearchOptionButtons(const SidebarNode& node);

private:
    static constexpr int kTypeCount = 5;
    using Types = std::bitset<kTypeCount>;

    static Types savedTypes();
    void typeClicked(int type);
    void subCategoryClicked(bool on);
    void applyFilter() const;
    void showState();

    std::array<DXSlateRokButton*, kTypeCount> m_typeButtons{};
    DXSlateRokButton* m_subCategoryButton;
    Types m_on;
    Types m_enabled;
    bool m_isChoosable = false; ///< Otherwise the selected node decides the types.
};
