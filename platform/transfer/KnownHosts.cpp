/*
 * Remembers accepted server keys as lines of a text file and compares a server's key with them. An
 * unknown key travels inside an error: toDetails packs it, fromError unpacks it and add stores it,
 * after which check finds it. Both check and add name the host through hostField, so a change
 * there would orphan the stored lines.
 */
#include "platform/transfer/KnownHosts.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/transfer/TransferClient.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace transfer {

namespace {

constexpr int kUsualSSHPort = 22;

QByteArray hostField(const HostKey& hostKey)
{
    const QByteArray host = hostKey.host.toLower().toUtf8();
    // The usual port is left out; any other gives a form such as [example.com]:2222.
    return hostKey.port == kUsualSSHPort ? host : '[' + host + "]:" + QByteArray::number(hostKey.port);
}

/// A key begins with the name of its kind, after that name's length.
QByteArray kindOf(const QByteArray& key)
{
    // The percent encoding keeps blanks and line breaks out of the file, where they would split
    // the line.
    return key.size() < 4 ? QByteArray() : key.mid(4, qFromBigEndian<quint32>(key.constData())).toPercentEncoding("@");
}

} // namespace

QString HostKey::fingerprint() const
{
    return "SHA256:" +
           QCryptographicHash::hash(key, QCryptographicHash::Sha256).toBase64(QByteArray::OmitTrailingEquals);
}

std::optional<HostKey> HostKey::fromError(const Error& error)
{
    if (!error.is(kErrorDomain, UnknownHostKey))
        return std::nullopt;
    return HostKey{error.details["host"].toString(), error.details["port"].toInt(), error.details["key"].toByteArray()};
}

QVariantMap HostKey::toDetails() const
{
    return {{"host", host}, {"port", port}, {"key", key}};
}

knownHosts::Verdict knownHosts::check(const HostKey& hostKey)
{
    Verdict verdict = Verdict::Unknown;
    for (const QByteArray& line : files::read(filePath()).valueOr({}).split('\n')) {
        const QByteArrayList fields = line.simplified().split(' ');
        if (fields.size() < 3 || fields[0] != hostField(hostKey))
            continue;
        // A host may have several lines, so a key that differs only counts as changed if no later
        // line matches.
        if (QByteArray::fromBase64(fields[2]) == hostKey.key)
            return Verdict::Known;
        verdict = Verdict::Changed;
    }
    return verdict;
}

Result<> knownHosts::add(const HostKey& hostKey)
{
    const Result<QByteArray> lines = files::read(filePath());
    // Only a missing file counts as empty. After any other read error, writing would replace the
    // stored keys with this one line.
    if (!lines && !lines.error().isNotFound())
        return lines.error();
    const QByteArray line = hostField(hostKey) + ' ' + kindOf(hostKey.key) + ' ' + hostKey.key.toBase64() + '\n';
    // The new line goes first, so it cannot run into an old last line that has no line break.
    return files::write(filePath(), line + lines.valueOr({}), files::Access::OwnerOnly);
}

QString knownHosts::filePath()
{
    return paths::join(folders::container(), "known_hosts");
}

} // namespace transfer
