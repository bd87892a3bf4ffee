#pragma once

#include "app/Sidebar/model/DXSmartMediaBox.h"

/// The user's smart media boxes, which are the same in every library. Each change is saved at once, and does not
/// happen when it can't be. Main thread.
class DXSmartMediaBoxManager {
public:
    static DXSmartMediaBoxManager& sharedManager();
    static QString smartMediaBoxPath();

    const QList<SmartMediaBoxPtr>& smartMediaBoxes() const { return m_boxes; }
    SmartMediaBoxPtr smartMediaBoxWithID(const QString& uniqueID) const;
    bool containsMediaBox(const DXSmartMediaBox& box) const; ///< Whether one has its name.

    /// Replaces the list with the file's, and says whether there was one to read.
    bool load();

    Result<> addSmartMediaBox(const SmartMediaBoxPtr& box);
    Result<> modifySmartMediaBox(const SmartMediaBoxPtr& box, const QString& name, const QVariantMap& criteria);
    Result<> removeSmartMediaBox(const SmartMediaBoxPtr& box);

    /// Moves a box before the one that stands at `index` now, or for the count to the end.
    Result<> moveItem(const SmartMediaBoxPtr& box, int index);

    /// Adds the boxes of an exported file whose names are new, and gives them.
    Result<QList<SmartMediaBoxPtr>> importSmartMediaBoxFromPlistFile(const QString& path);
    Result<> exportSmartMediaBoxToPlistFile(const QString& path) const;

private:
    DXSmartMediaBoxManager() = default;

    Result<> save(const QList<SmartMediaBoxPtr>& boxes);

    QList<SmartMediaBoxPtr> m_boxes;
    QString m_version = QStringLiteral("1.0");
    bool m_fileIsUnreadable = false;
};
