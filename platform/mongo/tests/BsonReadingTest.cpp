#include "platform/mongo/Bson.h"
#include "tests/support/TestSupport.h"

#include <thread>

namespace {

QVariantMap readAt(const QVariantMap& map)
{
    const Result<mongo::Bson> document = mongo::Bson::from(map);
    return document ? mongo::toVariantMap(*document->get()) : QVariantMap{{"failed", true}};
}

} // namespace

// A thread's own objects are destroyed before what outlives it reads its last reply: at an exit, the main thread's
// go before the statics that stop their database.
TEST(BsonReading, ReadsAfterTheThreadsOwnObjectsAreGone)
{
    const QVariantMap document{{"name", "A001.mov"}, {"type", "movie"}, {"size", qint64(42)}};
    static QVariantMap readLast;
    struct ReadsLast {
        const QVariantMap& document;
        ~ReadsLast() { readLast = readAt(document); }
    };
    std::thread([&] {
        // Made before the reader's own state, and so destroyed after it.
        thread_local ReadsLast last{document};
        EXPECT_EQ(readAt(document), document);
    }).join();
    EXPECT_EQ(readLast, document);
}
