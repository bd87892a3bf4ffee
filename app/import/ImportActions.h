#pragma once

#include "catalog-client/core/Models.h"

#include <QObject>

/// The ways into the import: its commands and hooks, and files dropped anywhere on the window.
class ImportActions : public QObject {
public:
    explicit ImportActions(QWidget& window);

protected:
    bool eventFilter(QObject*, QEvent* event) override;

private:
    void choose(const std::function<void(const QStringList&, const client::ProjectPtr&)>& action);
    void unlessVolume(const QStringList& paths, std::function<void()> proceed);
    void importOptionActionWithURLs(const QStringList& paths, const client::ProjectPtr& project);
    void relinkActionWithURLs(const QStringList& paths);

    QWidget& m_window;
};
