#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXSearchResponse.h"
#include "platform/Json.h"
#include "service-links/request/Requests.h"
#include "tests/pages/SamePage.h"

using namespace client;

namespace {

constexpr qint64 kTag = 7;
const QString kURL = QStringLiteral("http://catalog/corvix/libraries/db/assets/search");

/// A library with no server to ask: a page that names a project that it doesn't know can't reload its tree.
const LibraryPtr& library()
{
    static const LibraryPtr library = std::make_shared<DXLibrary>(
        "db",
        LibraryDetails{.name = "Library", .packageFolder = "/nowhere/Fuzz.trovane", .connection = {.address = {}}});
    return library;
}

/// The page that the decoded reply gives, as a search reads it where nothing else does: none where it is refused.
std::optional<DXSearchResponse> decodedPage(const Result<QVariant>& decoded)
{
    if (!decoded)
        return std::nullopt;
    const QVariantMap reply = decoded->toMap();
    if (const QVariant items = reply.value("items"); items.isValid() && items.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return DXSearchResponse::syncSearchResponseWithLibrary(library(), reply, kTag);
}

void expectSame(const char* path, const DXSearchResponse& read, const std::optional<DXSearchResponse>& plain,
                bool documentsFirst, const QByteArray& text)
{
    if (!plain)
        qFatal("The %s reads a page where the decoded reply is refused: %s", path, text.toHex().constData());
    if (const QStringList differences = pages::differences(read, *plain, documentsFirst); !differences.isEmpty()) {
        qFatal("The %s reads the page otherwise (%s): %s", path, qPrintable(differences.join(u"; ")),
               text.toHex().constData());
    }
}

} // namespace

/// A search reply's body reads as the same page in one pass, in batches as a long one comes, and decoded, or is left
/// to be decoded: never a page where the decoded reply is refused.
extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    const QByteArray text(data, static_cast<qsizetype>(size));
    QByteArray body = text;
    body.reserve(text.size() + DXSearchResponse::kReplyPadding);

    const Result<QVariant> decoded = DXDecodeReply(body, kURL);
    const std::optional<DXSearchResponse> plain = decodedPage(decoded);
    // Its assets asked for their fields first, and then for their documents first, each of a page of its own.
    for (const bool documentsFirst : {false, true}) {
        if (const auto once = DXSearchResponse::readSearchReply(library(), body, kTag))
            expectSame("one pass", *once, plain, documentsFirst, text);
    }

    // As a long reply comes, its items in batches on helper threads, in pieces whose sizes the text's bytes choose.
    json::Reader reader;
    reader.readListWith(QStringLiteral("items"), DXSearchResponse::itemReaders());
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype piece = 1 + static_cast<unsigned char>(text[at]) % 61;
        reader.add(QByteArrayView(text).sliced(at, std::min(piece, text.size() - at)));
        at += piece;
    }
    const Result<QVariant> streamed = DXDecodeReply(reader, kURL);
    if (streamed.ok() != decoded.ok())
        qFatal("Read as it comes, the reply is refused otherwise: %s", text.toHex().constData());
    if (!streamed)
        return 0;
    if (const auto batched = DXSearchResponse::readItemsRead(library(), streamed->toMap(), kTag))
        expectSame("batched read", *batched, plain, size % 2 != 0, text);
    else if (const auto fallback = decodedPage(streamed))
        expectSame("reply read as it comes", *fallback, plain, false, text);
    else if (plain)
        qFatal("Read as it comes, the page is refused: %s", text.toHex().constData());
    return 0;
}
