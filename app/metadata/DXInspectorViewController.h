#pragma once

#include <QWidget>

#include <map>

class QStackedWidget;
class SegmentedControl;

enum class InspectorType { Basic = 0, Metadata = 1, Annotations = 2 };

/// The pane at the right of the browser: three tabs, each with a page that follows the selection by itself.
/// A feature hands its page over in its wiring file, at `Feature::Order::Annotations`:
///
///     app.find<DXInspectorViewController>()->setPane(InspectorType::Annotations, new DXAnnotationViewController);
class DXInspectorViewController : public QWidget {
    Q_OBJECT

public:
    DXInspectorViewController();

    /// Takes the page, shows its tab and binds its command of the View menu.
    void setPane(InspectorType type, QWidget* pane);

    InspectorType inspectorType() const;

    /// Shows that page and sends `showRequested`. A type without a page is ignored.
    void setInspectorType(InspectorType type);

signals:
    /// Whoever can hide the inspector should show it now.
    void showRequested();

private:
    void setModified(bool isModified);

    SegmentedControl* m_tabs;
    QStackedWidget* m_container;
    std::map<InspectorType, QWidget*> m_panes;
};
