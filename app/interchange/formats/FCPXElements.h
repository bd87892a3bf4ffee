#pragma once

#include "app/interchange/formats/DXFCPXTime.h"

#include <QSize>
#include <QStringList>

#include <vector>

namespace pugi {
class xml_node;
}

// The elements of FCPXML that we write, as plain values. `xmlNode` appends one, with its children, to a parent.
// An empty text or a missing time leaves its attribute out, except for the durations that the format requires.
namespace interchange {

inline const QString DXFCPXXML_STRING_XML_VERSION_15 = QStringLiteral("1.5");
inline const QString DXFCPXXML_STRING_XML_VERSION_16 = QStringLiteral("1.6");
inline const QString DXFCPXXML_STRING_XML_VERSION_19 = QStringLiteral("1.9");

using OptionalTime = std::optional<DXFCPXTime>;

struct DXFCPXFormat {
    QString ID;
    OptionalTime frameDuration;
    std::optional<QSize> size;

    void xmlNode(pugi::xml_node parent) const;
};

/// A media file. Its form follows the version: only 1.9 has a place for the proxy, and only 1.5 for the duration.
struct DXFCPXAsset {
    QString ID;
    QString name;
    QString UID;
    QString sourceURL;
    QString proxyURL;
    QString formatID;
    OptionalTime duration;
    QString version;

    void xmlNode(pugi::xml_node parent) const;
};

struct DXFCPXResources {
    std::vector<DXFCPXFormat> formats;
    std::vector<DXFCPXAsset> assets;

    void xmlNode(pugi::xml_node parent) const;
};

/// A sound of a version 1.5 clip, with the further channels that hang from it.
struct DXFCPXAudio {
    int lane = 0;
    OptionalTime offset;
    QString referenceID;
    OptionalTime start;
    QString role;
    int sourceID = 0;
    QList<int> sourceChannels; ///< From 0.
    std::vector<DXFCPXAudio> children;

    void xmlNode(pugi::xml_node parent) const;
};

/// The picture of a version 1.5 clip, with its sound tracks.
struct DXFCPXVideo {
    QString referenceID;
    OptionalTime duration;
    OptionalTime start; ///< Also its offset.
    QString role;
    std::vector<DXFCPXAudio> children;

    void xmlNode(pugi::xml_node parent) const;
};

/// A marker, a keyword range, a favorite or a reject, as written and as read.
struct DXFCPXMark {
    enum class Kind {
        Marker,
        Keyword,
        Rating, ///< A favorite.
        Reject, ///< A rating whose value is "reject".
    };

    Kind kind = Kind::Marker;
    OptionalTime start;
    DXFCPXTime duration;
    QString text; ///< A marker's title, keywords separated by commas, or a rating's name.
    QString note;

    void xmlNode(pugi::xml_node parent) const;
};

struct DXFCPXMetadata {
    QString key;
    QString value;
};

/// One medium in the event.
struct DXFCPXClip {
    enum class Form {
        Clip,      ///< Of version 1.5: it holds a `video` or an `audio`.
        AssetClip, ///< Of the later ones: it refers to the asset itself, and carries the roles.
    };

    Form form = Form::AssetClip;
    QString name;
    QString refID;
    QString formatID;
    OptionalTime duration;
    OptionalTime start;
    bool isDropFrame = false;
    QString videoRole;
    QString audioRole;
    QString note;
    std::optional<DXFCPXVideo> video;
    std::optional<DXFCPXAudio> audio;
    std::vector<DXFCPXMark> marks;
    std::vector<DXFCPXMetadata> metadata;

    void xmlNode(pugi::xml_node parent) const;
};

struct DXFCPXEventNode {
    QString name;
    QString UID;
    std::vector<DXFCPXClip> children;
    QStringList keywordCollection;

    /// Adds those that are new and not empty.
    void addKeywordCollection(const QStringList& keywords);

    void xmlNode(pugi::xml_node parent) const;
    /// The clips and keyword collections without the event around them.
    void appendContents(pugi::xml_node parent) const;
};

} // namespace interchange
