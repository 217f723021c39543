// New files that get their name only once complete: unnamed (O_TMPFILE) or, as
// on a file system without that, hidden. Either way nothing stands under the
// final name before, a taken name is never replaced by an exclusive naming, and a
// replacing one swaps the old file for the new in one step.
#include "platform/new_output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_command.h"

using tess::platform::NewOutputFile;
using tess::test::FolderNames;
using tess::test::ReadFile;
using tess::test::ScratchDir;
using tess::test::WriteFile;
namespace fs = std::filesystem;

TEST(NewOutputFile, NamedOnlyOnceCompleteAndNeverOverATakenName) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "hidden");
        ScratchDir dir;
        WriteFile(dir / "taken.pdf", "old");
        {
            NewOutputFile file;
            ASSERT_TRUE(file.Create(dir.path(), unnamed));
            EXPECT_EQ(file.unnamed(), unnamed);
            WriteFile(file.write_path(), "new");
            // Nothing under a visible name meanwhile.
            for (const auto& name : FolderNames(dir.path()))
                EXPECT_TRUE(name == "taken.pdf" || (!unnamed && name[0] == '.')) << name;
            EXPECT_EQ(file.NameExclusively(dir / "taken.pdf"), NewOutputFile::Naming::kExists);
            EXPECT_EQ(ReadFile(dir / "taken.pdf"), "old");
            EXPECT_EQ(file.NameExclusively(dir / "free.pdf"), NewOutputFile::Naming::kNamed);
        }
        EXPECT_EQ(ReadFile(dir / "free.pdf"), "new");
        struct stat st {};
        ASSERT_EQ(stat((dir / "free.pdf").c_str(), &st), 0);
        mode_t mask = umask(0);
        umask(mask);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
        {
            NewOutputFile file;
            ASSERT_TRUE(file.Create(dir.path(), unnamed));
            WriteFile(file.write_path(), "replacement");
            EXPECT_TRUE(file.NameReplacing(dir / "taken.pdf"));
        }
        EXPECT_EQ(ReadFile(dir / "taken.pdf"), "replacement");
        {
            NewOutputFile file;  // never named: nothing stays
            ASSERT_TRUE(file.Create(dir.path(), unnamed));
            WriteFile(file.write_path(), "abandoned");
        }
        EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"free.pdf", "taken.pdf"}));
    }
}

// A program started while a PDF is being written (a viewer the dialog program
// opens, a shell command) gets none of the file's descriptors: it would keep the
// file, and its lock, alive after this run had ended or let it go.
TEST(NewOutputFile, AProgramStartedMeanwhileHoldsNoneOfItsFiles) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "hidden");
        ScratchDir dir;
        NewOutputFile file;
        ASSERT_TRUE(file.Create(dir.path(), unnamed));
        WriteFile(file.write_path(), "being written");
        const tess::test::CommandResult child =
            tess::test::RunCommand({"ls", "-l", "/proc/self/fd/"});
        ASSERT_EQ(child.status, 0) << child.err;
        EXPECT_EQ(child.out.find(dir.path()), std::string::npos) << child.out;
    }
}

// A hidden file that an ended run left beside the outputs goes once this run puts
// a hidden file of its own in that folder: as it makes one where files cannot be
// unnamed, or as an unnamed file replaces another (a hidden name stands for it
// until the rename).
TEST(NewOutputFile, AHiddenFileOfAnEndedRunGoesWhenThisRunPutsOneThere) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed, replacing" : "hidden");
        ScratchDir dir;
        WriteFile(dir / ".tessaline-Ended1", "%PDF-1.4 half a file");
        WriteFile(dir / "taken.pdf", "old");
        NewOutputFile file;
        ASSERT_TRUE(file.Create(dir.path(), unnamed));
        WriteFile(file.write_path(), "new");
        EXPECT_TRUE(file.NameReplacing(dir / "taken.pdf"));
        EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"taken.pdf"});
        EXPECT_EQ(ReadFile(dir / "taken.pdf"), "new");
    }
}
