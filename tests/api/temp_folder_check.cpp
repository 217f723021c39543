// Every API test runs in a process of its own: when it ends, the converter's private
// temporary folder must be empty, whatever path the test took through the API.
#include <gtest/gtest.h>

#include "api/fixtures.h"

namespace {

class TempFolderStaysEmpty : public ::testing::Environment {
  public:
    void TearDown() override {
        EXPECT_EQ(tess::test::TempFolderEntries(), 0)
            << "temporary files were left behind in the converter's temporary folder";
    }
};

const auto* const kRegistered =
    ::testing::AddGlobalTestEnvironment(new TempFolderStaysEmpty);  // gtest owns it

}  // namespace
