// A file's identity: one file named or open gives one identity, each kind of change
// shows in it, and only regular files have one.
#include "platform/file_identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "support/run_command.h"

namespace tess::platform {
namespace {

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(FileIdentity, EachChangeOfTheFileShows) {
    test::ScratchDir dir;
    const std::string path = dir / "a";
    const std::string other = dir / "b";
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool(const FileIdentity&, const FileIdentity&)> shows;
    } cases[] = {
        {"rewritten longer", [&] { Write(path, "abcdef"); },
         [](const FileIdentity& a, const FileIdentity& b) { return a.size != b.size; }},
        {"same size, another modification time",
         [&] {
             const timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         [](const FileIdentity& a, const FileIdentity& b) {
             return a.modifiedNs != b.modifiedNs && a.size == b.size;
         }},
        {"replaced by another file under its name",
         [&] {
             Write(other, "abc");
             ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         },
         [](const FileIdentity& a, const FileIdentity& b) { return a.inode != b.inode; }},
        // cp -p, rsync --inplace -t, dd conv=notrunc then touch -r: the change time
        // alone cannot be set back.
        {"rewritten in place, of the same size, its times put back",
         [&] { ASSERT_TRUE(test::RewriteInPlaceKeepingTimes(path, "xyz")); },
         [&](const FileIdentity& a, const FileIdentity& b) {
             return a.changedNs != b.changedNs && a.modifiedNs == b.modifiedNs &&
                    a.size == b.size && a.inode == b.inode && test::ReadFile(path) == "xyz";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(path, "abc");
        const std::optional<FileIdentity> before = IdentityOfPath(path);
        ASSERT_TRUE(before);
        const int fd = open(path.c_str(), O_RDONLY);
        EXPECT_EQ(IdentityOfDescriptor(fd), before);
        close(fd);
        c.change();
        const std::optional<FileIdentity> after = IdentityOfPath(path);
        ASSERT_TRUE(after);
        EXPECT_TRUE(c.shows(*before, *after));
        EXPECT_FALSE(*before == *after);
    }
}

TEST(FileIdentity, OnlyRegularFilesHaveOne) {
    test::ScratchDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir.path(), dir / "missing", fifo, std::string("/dev/null")})
        EXPECT_FALSE(IdentityOfPath(path)) << path;
    EXPECT_FALSE(IdentityOfDescriptor(-1));
    const int fd = open(dir.path().c_str(), O_RDONLY);
    EXPECT_FALSE(IdentityOfDescriptor(fd));
    close(fd);
}

// A file written just now may change again within the same tick of the file clock:
// only times well in the past count as settled.
TEST(FileIdentity, OnlyAFileThatStoodStillIsSettled) {
    test::ScratchDir dir;
    Write(dir / "fresh", "abc");
    const std::optional<FileIdentity> fresh = IdentityOfPath(dir / "fresh");
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(IdentitySettled(*fresh));
    FileIdentity old = *fresh;
    old.modifiedNs = old.changedNs = 1'000'000'000;
    EXPECT_TRUE(IdentitySettled(old));
    old.changedNs = fresh->changedNs;  // a new link or mode counts too
    EXPECT_FALSE(IdentitySettled(old));
}

}  // namespace
}  // namespace tess::platform
