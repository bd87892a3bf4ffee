#pragma once

#include <QWidget>

class Form;
class SidebarNode;

namespace interchange {

/// What the catalog knows of an imported Final Cut Pro library or event.
class FCPXInfoPopup : public QWidget {
public:
    /// Shows it beside a row of the sidebar, in place of an earlier one.
    static void popOverWithRelativeView(const SidebarNode& node, QWidget* view, const QRect& row);

    /// False when none is shown.
    static bool close();

private:
    explicit FCPXInfoPopup(const SidebarNode& node);

    void addBundle(Form& form, const QString& path);
    void addMediaCount(Form& form, const SidebarNode& node);
};

} // namespace interchange
