#include "platform/Json.h"
#include "platform/Values.h"

#include <QJsonDocument>

namespace {

/// The kinds and values, all the way down: QVariant's == takes 1 for 1.0.
QString described(const QVariant& value)
{
    QString text = value.metaType().name() + QString(':');
    if (values::isMap(value)) {
        for (const auto& [key, member] : value.toMap().asKeyValueRange())
            text += key + '=' + described(member) + ',';
    } else if (values::isList(value)) {
        for (const QVariant& element : value.toList())
            text += described(element) + ',';
    } else if (value.typeId() == QMetaType::Double) {
        text += QString::number(value.toDouble(), 'g', 17);
    } else {
        text += value.toString();
    }
    return text;
}

} // namespace

/// The reader that request bodies and replies go through reads what Qt's reader reads, and fails where it fails.
extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    const QByteArray text(data, static_cast<qsizetype>(size));
    QJsonParseError failure{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &failure);
    const Result<QVariant> read = json::parse(text);
    if (read.ok() != (failure.error == QJsonParseError::NoError))
        qFatal("The readers disagree on whether this is JSON: %s", text.toHex().constData());
    if (read && described(*read) != described(document.toVariant()))
        qFatal("The readers read this differently: %s", text.toHex().constData());
    return 0;
}
