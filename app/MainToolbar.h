#pragma once

#include "controls/DXSlateColorView.h"

#include <optional>

class DXSlateAppProgressBar;
class DXSlateLabel;
class QLabel;

/// The strip across the top of the main window. Its buttons run commands, and appear once those are bound.
class MainToolbar : public DXSlateColorView {
public:
    MainToolbar();

    void setLibraryBar(QWidget* bar);

    /// Keeps the library bar above the sidebar.
    void setSidebarWidth(int width);

    void setSubTitle(const QString& text, const QIcon& icon);
    void showDownloadProgress(std::optional<double> fraction);

private:
    QWidget* m_libraryArea;
    QLabel* m_subIcon;
    DXSlateLabel* m_subTitle;
    DXSlateAppProgressBar* m_downloadProgressBar;
};
