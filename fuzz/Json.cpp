#include "platform/Json.h"
#include "platform/Values.h"

#include <QJsonDocument>

/// The reader that request bodies and replies go through reads what Qt's reader reads, and fails where it fails, whole
/// or in pieces.
extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    const QByteArray text(data, static_cast<qsizetype>(size));
    QJsonParseError failure{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &failure);
    const Result<QVariant> read = json::parse(text);
    if (read.ok() != (failure.error == QJsonParseError::NoError))
        qFatal("The readers disagree on whether this is JSON: %s", text.toHex().constData());
    if (read && values::described(*read) != values::described(document.toVariant()))
        qFatal("The readers read this differently: %s", text.toHex().constData());

    // Read again as it would arrive, in pieces whose sizes the text's own bytes choose.
    json::Reader reader;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype piece = 1 + static_cast<unsigned char>(text[at]) % 37;
        reader.add(QByteArrayView(text).sliced(at, std::min(piece, text.size() - at)));
        at += piece;
    }
    const Result<QVariant> streamed = reader.finish();
    if (streamed.ok() != read.ok() || (streamed && values::described(*streamed) != values::described(*read)))
        qFatal("Read in pieces, this reads differently: %s", text.toHex().constData());
    return 0;
}
