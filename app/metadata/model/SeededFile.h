#pragma once

#include "platform/Result.h"

#include <QVariant>

#include <functional>

/// A property list in the preference folder that starts as a copy of an embedded seed.
class SeededFile {
public:
    /// `name` is the file's, and that of the seed below ":/metadata".
    explicit SeededFile(QString name) : m_name(std::move(name)) {}

    QString path() const;
    QString seedPath() const;

    /// The content. A missing file is seeded first, and so is an unusable one, once it has been set aside.
    Result<QVariant> load(const std::function<bool(const QVariant&)>& isUsable);

    /// Logs a failure. It writes nothing over an unusable file that could not be set aside.
    void save(const QVariant& content) const;

private:
    QString m_name;
    bool m_isProtected = false;
};
