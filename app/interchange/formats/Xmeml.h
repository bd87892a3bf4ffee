#pragma once

#include "app/interchange/formats/InterchangeDocument.h"
#include "app/interchange/formats/MediaFacts.h"

#include <QSet>

#include <pugixml.hpp>

namespace interchange {

/// What the two flavours of xmeml, version 5, share.
class XmemlDocument : public InterchangeDocument {
public:
    QByteArray data() const override;

protected:
    XmemlDocument();

    /// Appends an element with an identifier of its own, made from the file's name, and a "name".
    pugi::xml_node appendNamed(pugi::xml_node parent, const char* element, const Medium& medium, const QString& name);
    pugi::xml_node appendClip(const Medium& medium, const QString& name);
    pugi::xml_node appendFile(pugi::xml_node parent, const Medium& medium);

    pugi::xml_node root() const { return m_xmlDoc.first_child(); }

private:
    QString createIDWithName(const QString& name);

    pugi::xml_document m_xmlDoc;
    qint64 m_idCount = 0;
    QSet<QString> m_usedIDs;
};

/// For Final Cut Pro 7: flat clips, with every annotation as a marker.
class DXFCP7XML : public XmemlDocument {
public:
    bool addMediaWithURL(const Medium& medium) override;
};

/// For Premiere: nested clips, with each range as a sub-clip before the clip that it lies in.
class DXPremiereXML : public XmemlDocument {
public:
    bool addMediaWithURL(const Medium& medium) override;

private:
    /// Gives the clip its media, and returns the item in their track.
    pugi::xml_node appendClipItem(pugi::xml_node clip, const Medium& medium, const MediaFacts& facts);
    void describeFile(pugi::xml_node clip, pugi::xml_node item, const Medium& medium, const MediaFacts& facts);
    pugi::xml_node makeSubClip(const Medium& medium, const MediaFacts& facts, const client::DXAnnotation& annotation);
};

} // namespace interchange
