/*
 * Opens the C library, calls a function found in it, then checks the errors for a library and a
 * function that do not exist.
 */
#include "platform/SharedLibrary.h"
#include "tests/support/TestSupport.h"

#include <cstring>

TEST(SharedLibrary, GivesItsFunctionsAndSaysInWordsWhatIsMissing)
{
    const Result<SharedLibrary> c = SharedLibrary::open("libc.so.6");
    ASSERT_OK(c);
    decltype(&std::strlen) length = nullptr;
    ASSERT_OK(c->find("strlen", length));
    EXPECT_EQ(length("four"), 4U);

    for (const Result<>& missing :
         {SharedLibrary::open("libtrovane-none.so.1").error(), c->find("trovane_no_such_function", length).error()}) {
        ASSERT_FALSE(missing.ok());
        // The failed find must name its library too, so both descriptions go on with "lib".
        EXPECT_THAT(missing.error().description.toStdString(), testing::StartsWith("TrovaneDesk could not load lib"));
        EXPECT_FALSE(missing.error().details.value("detail").toString().isEmpty()) << "the loader's words, for the log";
    }
}
