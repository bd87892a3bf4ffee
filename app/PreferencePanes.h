#pragma once

#include <QString>

#include <functional>
#include <map>

class Form;
class QWidget;

/// The panes of the preferences window, in their order.
enum class PanePlace {
    General,
    Search,
    Sidebar,
    Encoder,
    Libraries,
    WatchFolders,
    Users,
    Automation,
    Editors,
    Sharing
};

/// What the preferences window holds. It is built anew from this each time that it opens.
class PreferencePanes {
public:
    struct Pane {
        QString title;
        QString iconName;
        std::function<QWidget*()> make; ///< Empty for a pane that consists of sections.
        std::vector<std::function<void(Form&)>> sections;
    };

    /// Adds a pane that lays itself out. The window gives it its margins.
    void addPane(PanePlace place, const QString& title, const QString& iconName, std::function<QWidget*()> make = {})
    {
        Pane& pane = m_panes[place];
        pane.title = title;
        pane.iconName = iconName;
        pane.make = std::move(make);
    }

    /// Adds rows at the end of a pane, such as an account in `Sharing`.
    void addSection(PanePlace place, std::function<void(Form&)> fill)
    {
        m_panes[place].sections.push_back(std::move(fill));
    }

    const std::map<PanePlace, Pane>& panes() const { return m_panes; }

private:
    std::map<PanePlace, Pane> m_panes;
};
