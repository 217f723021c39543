// without-unnamed-files PROGRAM [ARGUMENT...]: runs PROGRAM as on a file system
// that has no unnamed files. Every open(2) or openat(2) asking for O_TMPFILE fails
// with EOPNOTSUPP (a seccomp filter, kept across exec), so the program falls back
// to whatever it does there. Ends with 125 when the filter cannot be installed.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t kArch = 0;
#endif

// The bit that O_TMPFILE adds to O_DIRECTORY.
constexpr uint32_t kTmpfileBit = O_TMPFILE & ~O_DIRECTORY;

// Where the low half of argument `i` lies (little-endian).
constexpr uint32_t ArgumentLow(int i) {
    return static_cast<uint32_t>(offsetof(struct seccomp_data, args) + 8 * i);
}

sock_filter Load(uint32_t offset) {
    return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset);
}
sock_filter Return(uint32_t value) {
    return BPF_STMT(BPF_RET | BPF_K, value);
}
sock_filter JumpIf(uint16_t op, uint32_t value, uint8_t if_true, uint8_t if_false) {
    return BPF_JUMP(BPF_JMP | op | BPF_K, value, if_true, if_false);
}

std::vector<sock_filter> Filter() {
    const uint32_t allow = SECCOMP_RET_ALLOW;
    const uint32_t refuse = SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA);
    std::vector<sock_filter> f = {
        /* 0 */ Load(offsetof(struct seccomp_data, arch)),
        /* 1 */ JumpIf(BPF_JEQ, kArch, 1, 0),
        /* 2 */ Return(allow),
        /* 3 */ Load(offsetof(struct seccomp_data, nr)),
        // openat: the flags are its third argument.
        /* 4 */ JumpIf(BPF_JEQ, __NR_openat, 0, 4),
        /* 5 */ Load(ArgumentLow(2)),
        /* 6 */ JumpIf(BPF_JSET, kTmpfileBit, 0, 1),
        /* 7 */ Return(refuse),
        /* 8 */ Return(allow),
    };
#ifdef __NR_open
    // open: the flags are its second argument.
    f.insert(f.end(), {
                          /*  9 */ JumpIf(BPF_JEQ, __NR_open, 0, 3),
                          /* 10 */ Load(ArgumentLow(1)),
                          /* 11 */ JumpIf(BPF_JSET, kTmpfileBit, 0, 1),
                          /* 12 */ Return(refuse),
                          /* 13 */ Return(allow),
                      });
#else
    f.push_back(Return(allow));  // 9
#endif
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: without-unnamed-files PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    if (kArch == 0) {
        std::fputs("without-unnamed-files: not built for this processor\n", stderr);
        return 125;
    }
    std::vector<sock_filter> filter = Filter();
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::perror("without-unnamed-files");
        return 125;
    }
    ::execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
