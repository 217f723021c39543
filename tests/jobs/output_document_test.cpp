// Numbered names of outputs that already exist.
#include <gtest/gtest.h>

#include "jobs/output_document.h"

namespace tess::jobs {
namespace {

TEST(JobNumberedName, ThreeDigitsOrMore) {
    EXPECT_EQ(JobNumberedName("/o/a.pdf", 1), "/o/a001.pdf");
    EXPECT_EQ(JobNumberedName("/o/a.b.PDF", 42), "/o/a.b042.PDF");
    EXPECT_EQ(JobNumberedName("/o/a.pdf", 1000), "/o/a1000.pdf");
}

}  // namespace
}  // namespace tess::jobs
