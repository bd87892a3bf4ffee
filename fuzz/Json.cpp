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

    // Read again as it would arrive, in pieces whose sizes the text's own bytes choose, with room made for it ahead
    // where its first byte is odd, and more room made after its first piece where its last byte is, which moves it.
    json::Reader reader;
    if (size > 0 && (data[0] & 1) != 0)
        reader.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype piece = 1 + static_cast<unsigned char>(text[at]) % 37;
        reader.add(QByteArrayView(text).sliced(at, std::min(piece, text.size() - at)));
        if (at == 0 && (data[size - 1] & 1) != 0)
            reader.reserve(2 * text.size() + 4096);
        at += piece;
    }
    const Result<QVariant> streamed = reader.finish();
    if (streamed.ok() != read.ok() || (streamed && values::described(*streamed) != values::described(*read)))
        qFatal("Read in pieces, this reads differently: %s", text.toHex().constData());
    return 0;
}
