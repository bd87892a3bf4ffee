#pragma once

#include "app/interchange/formats/InterchangeDocument.h"

#include <array>

namespace interchange {

/// The list of tags and annotations: a header line, then records of nine quoted fields, without a final line break.
class AnnotationCSV : public InterchangeDocument {
public:
    enum class TagRows { OneForAll, OneForEach };

    explicit AnnotationCSV(TagRows tagRows = TagRows::OneForAll);

    /// Needs only the name, extension, keywords and annotations, and never refuses.
    bool addMediaWithURL(const Medium& medium) override;

    QByteArray data() const override { return m_csvText.toUtf8(); }

private:
    void appendRecord(std::array<QString, 9> fields);

    const TagRows m_tagRows;
    QString m_csvText;
};

} // namespace interchange
