// Multi-frame GIF benchmark: a 31-frame 320x240 animation added to one PDF through
// the Conversion API the way the programs add it (the page count, then for every
// frame its size, its page range and ConvAddImageFile; the conversion plug-in is
// bound at start), beside img2pdf on the same file. Every run happens in a child
// process so that its wall time and peak memory are its own.
//   gif_bench [FRAMES]   (default 31 frames)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/conv.h"
#include "bench/child_measure.h"

namespace {

using tess::bench::Report;
using tess::bench::Run;

intptr_t Address(int& v) {
    return reinterpret_cast<intptr_t>(&v);
}

int ConvertWithApi(const std::string& gif, const std::string& pdf) {
    ConvLoadPlugin();
    std::string path = gif;
    const int pages = ConvGetInfo(0, CONV_INFO_PAGE_COUNT, 0, 0, path.data(), nullptr);
    const int h = ConvCreateDocument(pdf.c_str());
    if (pages < 1 || h <= 0) return 1;
    int placed = 0;
    for (int page = 1; page <= pages; ++page) {
        int w = 0, ht = 0;
        const std::string number = std::to_string(page);
        ConvGetInfo(0, CONV_INFO_IMAGE_SIZE, Address(w), Address(ht), path.data(), number.c_str());
        ConvSetParam(h, CONV_PAGE, std::max(w, 1), std::max(ht, 1), nullptr, nullptr);
        ConvSetParam(h, CONV_IMAGE_PAGE_RANGE, page, 1, nullptr, nullptr);
        if (ConvAddImageFile(h, gif.c_str()) == 1) ++placed;
        ConvSetParam(h, CONV_PAGE, 0, 0, nullptr, nullptr);
    }
    const bool closed = ConvCloseDocument(h) == 1;
    ConvFreePlugin();
    return closed && placed == pages ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : 31;
    char tmpl[] = "/tmp/gif-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    const std::string gif = dir + "/anim.gif";

    // Every frame a different picture, so that no frame can stand for another.
    std::vector<std::string> make = {"gm", "convert", "-delay", "5"};
    for (int i = 0; i < frames; ++i) {
        const int c = i * 255 / (frames - 1);
        make.insert(make.end(), {"-size", "320x240",
                                 "gradient:rgb(" + std::to_string(c) + ",40,0)-rgb(0,90," +
                                     std::to_string(255 - c) + ")"});
    }
    make.insert(make.end(), {"-colors", "64", gif});
    std::printf("making a %d-frame 320x240 GIF ...\n", frames);
    if (!Run(make).ok) {
        std::printf("  gm failed: no GIF to convert\n");
        return 1;
    }
    std::printf("\nanim.gif (%d frames): %ld bytes\n", frames, tess::bench::FileSize(gif));
    const auto ours = tess::bench::InChild([&] { return ConvertWithApi(gif, dir + "/ours.pdf"); });
    Report("Conversion API, frame by frame", ours);
    const auto theirs = Run({"img2pdf", gif, "-o", dir + "/img2pdf.pdf"});
    Report("img2pdf", theirs);
    if (ours.ok && theirs.ok && theirs.seconds > 0)
        std::printf("  ratio to img2pdf: %.2fx (goal <= 2x)\n", ours.seconds / theirs.seconds);
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
