#include "state_support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/run_command.h"

namespace tess::test {

namespace {

std::vector<std::string> WithPassword(std::vector<std::string> argv, const std::string& pw) {
    if (!pw.empty()) argv.insert(argv.begin() + 1, "--password=" + pw);
    return argv;
}

// Reads a binary PNM (P5 or P6) as mutool writes it.
std::vector<unsigned char> ReadPnm(const std::string& bytes, int channels, int* w, int* h) {
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    in >> magic >> *w >> *h >> maxval;
    in.get();
    const size_t n = static_cast<size_t>(*w) * *h * channels;
    std::vector<unsigned char> px(n);
    in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(n));
    if (static_cast<size_t>(in.gcount()) != n) px.clear();
    return px;
}

std::string Render(const std::string& pdf, int width, int height, int page, const char* ext) {
    ScratchDir dir;
    const std::string out = dir / (std::string("page.") + ext);
    CommandResult r = RunCommand({"mutool", "draw", "-q", "-w", std::to_string(width), "-h",
                                  std::to_string(height), "-o", out, pdf, std::to_string(page)});
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadFile(out);
}

}  // namespace

std::string PageContent(const std::string& pdf, int page, const std::string& password) {
    CommandResult pages = RunCommand(WithPassword({"qpdf", "--show-pages", pdf}, password));
    EXPECT_EQ(pages.status, 0) << pages.err;
    // "page N: X 0 R" then "  content:" and one "    Y 0 R" line per stream.
    std::istringstream in(pages.out);
    std::string line, content;
    int current = 0;
    bool inContent = false;
    while (std::getline(in, line)) {
        if (line.rfind("page ", 0) == 0) {
            current = std::stoi(line.substr(5));
            inContent = false;
        } else if (line.find("content:") != std::string::npos) {
            inContent = true;
        } else if (inContent && current == page) {
            std::istringstream ref(line);
            int obj = 0;
            ref >> obj;
            CommandResult data = RunCommand(WithPassword(
                {"qpdf", "--show-object=" + std::to_string(obj), "--filtered-stream-data", pdf},
                password));
            EXPECT_EQ(data.status, 0) << data.err;
            content += data.out;
        }
    }
    return content;
}

GrayImage RenderGray(const std::string& pdf, int width, int height, int page) {
    GrayImage img;
    img.pixels = ReadPnm(Render(pdf, width, height, page, "pgm"), 1, &img.width, &img.height);
    return img;
}

RgbImage RenderRgb(const std::string& pdf, int width, int height, int page) {
    RgbImage img;
    img.pixels = ReadPnm(Render(pdf, width, height, page, "ppm"), 3, &img.width, &img.height);
    return img;
}

}  // namespace tess::test
