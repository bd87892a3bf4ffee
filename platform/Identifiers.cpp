/*
 * Makes random identifiers and MD5 texts, both in upper case; a change hash is the first passed
 * through the second.
 */
#include "platform/Identifiers.h"

#include <QCryptographicHash>
#include <QUuid>

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString MD5String(const QString& text)
{
    const QByteArray upToZeroByte(text.toUtf8().constData());
    return QString::fromLatin1(QCryptographicHash::hash(upToZeroByte, QCryptographicHash::Md5).toHex().toUpper());
}

QString newChangeHash()
{
    return MD5String(newUUID());
}
