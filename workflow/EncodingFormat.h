#pragma once

#include <QVariantMap>

/// What an encoding action makes, and where. -1 stands for a number that was not chosen.
struct EncodingFormat {
    QString name;
    QString type;
    QString extension;
    QString outputPath;       ///< A folder.
    int formatIndex = -1;     ///< In the application's list of formats.
    int resolutionIndex = -1; ///< In its list of resolutions; 0 keeps the master's.
    int width = -1;
    int height = -1;

    /// The form of workflow files and of a transcode job's data.
    static EncodingFormat fromDictionary(const QVariantMap& dictionary);
    QVariantMap toDictionary() const;

    bool operator==(const EncodingFormat&) const = default;
};
