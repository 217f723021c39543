// Libraries opened on first use: a present one gives its functions, a missing one
// gives none and says why, and the forwarders over a missing one answer their
// fallback instead of calling through a null pointer.
#include "platform/lazy_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

tess::platform::LazyLibrary present("libz.so.1");
tess::platform::LazyLibrary missing("libtessaline-no-such-library.so.7");

}  // namespace

// Functions of our own test names, declared as a library's header would.
extern "C" const char* zlibVersion();
extern "C" int tess_missing_count(int);
extern "C" void tess_missing_reset(int*);

LAZY_FORWARD(present, const char*, zlibVersion, (), ())
LAZY_FORWARD_OR(missing, int, tess_missing_count, (int n), (n), -1)
LAZY_FORWARD(missing, void, tess_missing_reset, (int* p), (p))

TEST(LazyLibrary, PresentLibraryGivesItsFunctions) {
    std::string why;
    EXPECT_TRUE(present.Available(&why));
    EXPECT_TRUE(why.empty());
    EXPECT_NE(present.Symbol("deflate"), nullptr);
    EXPECT_EQ(present.Symbol("tess_no_such_function"), nullptr);
    const char* version = zlibVersion();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version[0], '1');
}

TEST(LazyLibrary, MissingLibrarySaysWhyAndForwardersFallBack) {
    std::string why;
    EXPECT_FALSE(missing.Available(&why));
    EXPECT_NE(why.find("libtessaline-no-such-library.so.7"), std::string::npos) << why;
    EXPECT_EQ(missing.Symbol("anything"), nullptr);
    EXPECT_EQ(tess_missing_count(3), -1);
    int value = 5;
    tess_missing_reset(&value);  // nothing to call: the value stays
    EXPECT_EQ(value, 5);
}
