// Documents written in place hold the same bytes as those written apart and copied in.

#include "document-server/bson/Builder.h"

#include <gtest/gtest.h>

using namespace docserver;

TEST(Builder, WritesDocumentsInPlaceAsItWouldCopyThem)
{
    Builder copied;
    copied.addDocument("cursor", Builder()
                                     .addInt64("id", 42)
                                     .addText("ns", "corvix.assets")
                                     .addArray("firstBatch", Builder()
                                                                 .push(Builder().addInt32("a", 1))
                                                                 .push(Builder().addDocument("deep", Builder()))
                                                                 .addArray("2", Builder())));
    copied.addDouble("ok", 1);

    Builder inPlace;
    inPlace.open("cursor");
    const size_t id = inPlace.addInt64Later("id");
    inPlace.addText("ns", "corvix.assets").open("firstBatch", Type::Array);
    inPlace.push(Builder().addInt32("a", 1).document().asValue());
    inPlace.open("1").open("deep").close().close(); // empty ones, two deep
    inPlace.open("2", Type::Array);
    EXPECT_EQ(inPlace.count(), 0);
    // Whole at every step, as a reply that a failure cuts short must be.
    EXPECT_TRUE(Document::validated(inPlace.document().bytes()));
    EXPECT_EQ(inPlace.document().bytes().size(), inPlace.size());
    inPlace.close();
    EXPECT_EQ(inPlace.count(), 3);
    inPlace.close().close().addDouble("ok", 1);
    inPlace.close(); // nothing more to close
    EXPECT_NE(inPlace.document().bytes(), copied.document().bytes());
    inPlace.fillInt64(id, 42);

    EXPECT_EQ(inPlace.document().bytes(), copied.document().bytes());
    EXPECT_EQ(inPlace.count(), 2);
}
