#pragma once

#include "app/interchange/formats/FCPXElements.h"
#include "app/interchange/formats/InterchangeDocument.h"

namespace interchange {

struct MediaFacts;

/// An FCPXML document with one library, one event, and a clip for each medium.
class DXFCPXXML : public InterchangeDocument {
public:
    /// Version "1.5" gives the older clip form; from "1.9" on a video's proxy is written too.
    DXFCPXXML(const QString& eventName, QString version);

    /// Takes videos, stills and sound files of exactly one track.
    bool addMediaWithURL(const Medium& medium) override;

    QByteArray data() const override;

    /// Those whose start or length, as stored before such values were refused, lies below zero or beyond what an
    /// FCPXML time holds: they would make the editor, and this program's own import, refuse the document's marks.
    qsizetype leftOutAnnotationCount() const override { return m_leftOutAnnotations; }

    /// The form for a drag: the clips without library and event, and always labelled "1.6".
    QByteArray xmlStringForClips() const;

private:
    DXFCPXClip addVideoWithURL(const Medium& medium, const MediaFacts& facts);
    DXFCPXClip addAudioWithURL(const Medium& medium, const MediaFacts& facts);
    DXFCPXClip addImageWithURL(const Medium& medium, const MediaFacts& facts);

    /// Stores the format and the asset under fresh IDs, and gives a bare clip that refers to them.
    DXFCPXClip addResources(const Medium& medium, DXFCPXFormat format, DXFCPXAsset asset = {});
    void addAnnotations(const client::AnnotationList& annotations, DXFCPXClip& clip, const OptionalTime& startTime,
                        const DXFCPXTime& frameDuration);
    QString createID();
    bool usesOldClips() const { return m_version == DXFCPXXML_STRING_XML_VERSION_15; }

    const QString m_version;
    qint64 m_indexOfID = 1;
    qsizetype m_leftOutAnnotations = 0;
    DXFCPXResources m_resources;
    DXFCPXEventNode m_event;
};

} // namespace interchange
