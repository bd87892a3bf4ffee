#pragma once

#include "app/Utils/Notifications.h"
#include "platform/Identifiers.h"
#include "platform/predicate/Predicate.h"

/// A saved search.
class DXSmartMediaBox {
public:
    static SmartMediaBoxPtr smartMediaBoxWithName(const QString& name, const QVariantMap& criteria = {});

    /// Reads the stored form; null without "name" or "criteria".
    static SmartMediaBoxPtr smartMediaBoxWithDictionary(const QVariantMap& dictionary);
    QVariantMap dictionary() const;

    /// Built at each call, since "the last 3 days" moves on. It never matches an asset in the trash.
    Predicate predicate() const;

    const QString uniqueID = newUUID(); ///< Never stored.
    QString name;
    QVariantMap criteriaDictionary;
};
