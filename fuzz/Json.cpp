#include "platform/Json.h"
#include "platform/Values.h"

#include <QJsonDocument>

/// The reader that request bodies and replies go through reads what Qt's reader reads, and fails where it fails.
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
    return 0;
}
