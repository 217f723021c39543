// A failure told in one line: the file and the page only where they are known.
#include <gtest/gtest.h>

#include "common/failure.h"

using tess::common::Failure;
using tess::common::FailureKind;
using tess::common::FailureLine;

TEST(FailureLine, TellsTheFileAndThePageOnlyWhereTheyAreKnown) {
    struct Row {
        Failure failure;
        const char* line;
    };
    const Row rows[] = {
        {{.cause = "the file ends early"}, "the file ends early"},
        {{.page = 3, .cause = "damaged LZW data"}, "page 3: damaged LZW data"},
        {{.file = "/in/locked", .cause = "Permission denied"}, "/in/locked: Permission denied"},
        {{.file = "/tmp/x.tif", .page = 2, .cause = "cannot write"},
         "/tmp/x.tif: page 2: cannot write"},
        // The kind is not told: the file named says which it is.
        {{.file = "/out/a.pdf", .cause = "cannot create", .kind = FailureKind::kOutput},
         "/out/a.pdf: cannot create"},
        // A page below 1 is none in particular.
        {{.page = -1, .cause = "no page"}, "no page"},
        // Without a cause nothing failed, whatever else is known.
        {{.file = "/in/a.tif", .page = 2}, ""},
        {{}, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(FailureLine(row.failure), row.line) << row.line;
}
