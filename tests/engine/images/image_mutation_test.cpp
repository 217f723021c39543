// Damaged image files: bytes changed at random and files cut short must give -1 or
// an image, never a crash, a hang or a sanitizer report. The documents keep their
// output in memory: damaged compressed data passed through is no PDF to keep.
#include <gtest/gtest.h>

#include <random>

#include "engine/document.h"
#include "support/run_command.h"
#include "support/tiff_fixture.h"

namespace tess::image_readers {
namespace {

using test::TiffSpec;

struct Sample {
    std::string name;
    int kind;
    std::string bytes;
};

class ImageMutationTest : public ::testing::Test {
  protected:
    test::ScratchDir dir;

    std::vector<Sample> Samples() {
        std::vector<Sample> samples;
        auto tiff = [&](const std::string& name, const TiffSpec& spec) {
            EXPECT_TRUE(test::WriteTiff(dir / name, spec));
            samples.push_back({name, kPdfImageTiff, test::ReadFile(dir / name)});
        };
        tiff("g4.tif",
             {.width = 40, .height = 30, .bits = 1, .compression = 4, .rowsPerStrip = 10});
        tiff("lzw.tif", {.width = 20,
                         .height = 20,
                         .samples = 3,
                         .photometric = 2,
                         .compression = 5,
                         .rowsPerStrip = 8,
                         .predictor = 2});
        tiff("palette.tif",
             {.width = 20, .height = 20, .bits = 4, .photometric = 3, .compression = 32773});
        tiff("none.tif", {.width = 20, .height = 20, .compression = 1});
        auto gm = [&](const std::string& name, int kind, std::vector<std::string> options) {
            std::vector<std::string> argv = {"gm", "convert", "-size", "24x40",
                                             "gradient:red-blue"};
            argv.insert(argv.end(), options.begin(), options.end());
            argv.push_back(dir / name);
            EXPECT_EQ(test::RunCommand(argv).status, 0);
            samples.push_back({name, kind, test::ReadFile(dir / name)});
        };
        gm("x.jpg", kPdfImageJpeg, {"-density", "300"});
        gm("x.gif", kPdfImageGif, {"-transparent", "#FF0000"});
        gm("x.png", kPdfImagePng, {"-depth", "8"});
        gm("i.png", kPdfImagePng, {"-interlace", "line"});
        return samples;
    }
};

TEST_F(ImageMutationTest, DamagedFilesNeverCrash) {
    std::mt19937 random(20261212);
    const std::string path = dir / "damaged";
    int opened = 0, refused = 0;
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        ASSERT_GT(sample.bytes.size(), 16u);
        PdfDocument* document = PdfNewDocument();
        ASSERT_EQ(PdfOpenOutputFile(document, nullptr), 1);
        for (int round = 0; round < 120; ++round) {
            std::string bytes = sample.bytes;
            if (round % 4 == 3) {
                bytes.resize(random() % bytes.size());
            } else {
                const int changes = 1 + static_cast<int>(random() % 4);
                for (int i = 0; i < changes; ++i)
                    bytes[random() % bytes.size()] = static_cast<char>(random());
            }
            test::WriteFile(path, bytes);
            const int image = PdfOpenImageFile(document, sample.kind, path.c_str());
            int32_t w = 0, h = 0;
            PdfGetImageSize(document, path.c_str(), sample.kind, 1, &w, &h);
            PdfGetImageResolution(document, path.c_str(), sample.kind, 1, &w, &h);
            if (image < 0) {
                ++refused;
                continue;
            }
            ++opened;
            PdfBeginPage(document, 50, 50);
            PdfPlaceImage(document, image, 0, 0, 1);
            PdfEndPage(document);
            PdfCloseImage(document, image);
        }
        PdfFinishDocument(document);
        PdfDeleteDocument(document);
    }
    // Both outcomes occur: the damage is not all refused, nor all ignored.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace tess::image_readers
