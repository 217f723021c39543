// Whether two paths name one file: by the file where it exists (whatever name it is
// reached by), by the exact path where it does not, letter case included.
#include "platform/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_command.h"

namespace tess::platform {
namespace {

namespace fs = std::filesystem;

TEST(SameFile, OneFileByAnyOfItsNamesAndANameNotYetAFileByItsPath) {
    test::ScratchDir dir;
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "a.pdf") << "a";
    std::ofstream(dir / "b.pdf") << "b";
    fs::create_hard_link(dir / "a.pdf", dir / "hard.pdf");
    fs::create_symlink(dir / "a.pdf", dir / "soft.pdf");
    fs::create_directory_symlink(dir / "sub", dir / "folder-link");
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {dir / "a.pdf", dir / "a.pdf", true},
        {dir / "a.pdf", dir / "hard.pdf", true},
        {dir / "a.pdf", dir / "soft.pdf", true},
        {dir / "a.pdf", dir / "sub/../a.pdf", true},
        {dir / "a.pdf", dir / "b.pdf", false},
        {dir / "a.pdf", dir / "A.pdf", false},  // one exists, the other not
        // Names no file has yet.
        {dir / "new.pdf", dir / "new.pdf", true},
        {dir / "new.pdf", dir / "./sub/../new.pdf", true},
        {dir / "sub/new.pdf", dir / "folder-link/new.pdf", true},
        {dir / "new.pdf", dir / "NEW.PDF", false},
        {dir / "new.pdf", dir / "sub/new.pdf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " and " + c.b);
        EXPECT_EQ(SameFile(c.a, c.b), c.same);
        EXPECT_EQ(SameFile(c.b, c.a), c.same);
    }
    EXPECT_EQ(KeyOfPath(dir / "new.pdf").path,
              fs::weakly_canonical(dir.path()).string() + "/new.pdf");
}

}  // namespace
}  // namespace tess::platform
