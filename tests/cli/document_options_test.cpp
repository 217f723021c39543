// What the Conversion API holds once either program has sent its settings to a
// document: the command line's options and the dialog jobs' settings record go
// through one mapping.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "api/conv.h"
#include "cli/document_options.h"
#include "jobs/document_settings.h"

namespace {

using tess::jobs::ConvertSettings;
using tess::jobs::JobDocumentSettings;
using tess::jobs::JobSettingsFlavour;

JobDocumentSettings FromCommandLine(const std::vector<std::string>& args) {
    tess::cli::CliOptions options;
    tess::cli::CliParseOptions(args, options);
    return tess::cli::CliDocumentSettings(options);
}

JobDocumentSettings FromDialog(int colour, int grey, int bw, int deskew, JobSettingsFlavour f) {
    ConvertSettings s;
    s.colorTif = colour;
    s.grayTif = grey;
    s.bwTif = bw;
    s.bSkew = deskew;
    s.quality = 20;
    return tess::jobs::JobDocumentSettingsOf(s, f);
}

TEST(DocumentSettings, BothProgramsReachTheDocumentAlike) {
    struct Case {
        const char* name;
        JobDocumentSettings settings;
        std::array<const char*, 3> compression;  // black and white, grey, colour
        int quality;                             // -1: the Conversion API's default stays
        int deskew;
    };
    const Case cases[] = {
        {"command line, -C none",
         FromCommandLine({"-C", "none", "-B", "g3", "-Q", "40", "-d"}),
         {"g3", "jpeg", ""},
         40,
         1},
        {"command line defaults",
         FromCommandLine({}),
         {"g4", "jpeg", "jpeg"},
         CONV_DEFAULT_JPEG_QUALITY,
         0},
        {"file list",
         FromDialog(4, 0, 2, 1, JobSettingsFlavour::kFileList),
         {"zip", "", "jpeg"},
         20,
         1},
        // A method outside 1..4 sends no choice; this job sends no quality.
        {"watched folder",
         FromDialog(1, 3, 5, 0, JobSettingsFlavour::kWatchedFolder),
         {"", "packbits", "lzw"},
         -1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int h = ConvCreateDocument("/dev/null");
        ASSERT_GT(h, 0);
        const int untouched = ConvGetInfo(h, CONV_INFO_JPEG_QUALITY, 0, 0, nullptr, nullptr);
        tess::jobs::JobApplyDocumentSettings(h, c.settings);
        for (int cls = CONV_CLASS_BLACK_WHITE; cls <= CONV_CLASS_COLOUR; ++cls) {
            char name[CONV_COMPRESSION_NAME_SIZE] = "?";
            ConvGetInfo(h, CONV_INFO_COMPRESSION, cls, 0, name, nullptr);
            EXPECT_STREQ(name, c.compression[static_cast<size_t>(cls - 1)]) << "class " << cls;
        }
        EXPECT_EQ(ConvGetInfo(h, CONV_INFO_JPEG_QUALITY, 0, 0, nullptr, nullptr),
                  c.quality >= 0 ? c.quality : untouched);
        EXPECT_EQ(ConvGetInfo(h, CONV_INFO_DESKEW, 0, 0, nullptr, nullptr), c.deskew);
        ConvCloseDocument(h);
    }
}

}  // namespace
