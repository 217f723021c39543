#include <gtest/gtest.h>

#include <string>

#include "engine/document.h"
#include "engine/pdf_images.h"
#include "state_fixture.h"
#include "state_support.h"
#include "support/run_command.h"

using namespace tess::engine;

namespace tess::test {
namespace {

TEST(Color, DeviceColoursWriteTheirOperatorsOnChange) {
    OnePage p("color-operators");
    PdfDocument* d = p.doc;
    PdfSetColor(d, "fill", "rgb", 0.2f, 0.2f, 0.2f, 0);  // neutral: grey
    PdfSetColor(d, "fill", "gray", 0.2f, 0, 0, 0);       // the same: nothing
    PdfSetColor(d, "both", "rgb", 1, 0.5f, 0, 0);        // fill first, then stroke
    PdfSetColor(d, "stroke", "cmyk", 0, 1, 0, 0);
    PdfSetColor(d, "stroke", "cmyk", 0, 1, 0, 0);
    PdfSetColor(d, "fill", "cmyk", 0.1f, 0, 0.3f, 1);
    PdfSetColor(d, "fill", "cmyk", 0.1f, 0, 0.3f, 1);
    PdfSetColor(d, "fill", "rgb", 1.00001f, 0, 0, 0);  // within the tolerance
    PdfSetColor(d, "fill", "rgb", 1.0001f, 0, 0, 0);   // beyond it: refused
    PdfSetColor(d, "fill", "gray", -0.1f, 0, 0, 0);
    PdfSetColor(d, "fill", "cmyk", 2, 0, 0, 0);
    PdfSetColor(d, "fill", "lab", 1, 0, 0, 0);       // unknown space
    PdfSetColor(d, "fillx", "gray", 0.5f, 0, 0, 0);  // unknown side
    PdfSetColor(d, "stroke", nullptr, 0.5f, 0, 0, 0);
    PdfSetColor(d, "stroke", "gray", 0, 0, 0, 0);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path),
              "0.2 g 1 0.5 0 rg 1 0.5 0 RG 0 1 0 0 K 0.1 0 0.3 1 k 1 0 0 rg 0 G ");
}

TEST(Color, ColourOffThePageIsForgottenAtThePageStart) {
    const std::string path = TestPdfPath("color-off-page");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    const int64_t before = PdfOutputPosition(d);
    PdfSetColor(d, "fill", "rgb", 1, 0, 0, 0);
    EXPECT_EQ(PdfOutputPosition(d), before);
    PdfBeginPage(d, 100, 100);
    EXPECT_EQ(PdfCurrentColorState(d).fill.kind, kPdfColorGray);
    PdfSetColor(d, "fill", "rgb", 1, 0, 0, 0);  // written: the page starts in black
    PdfEndPage(d);
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    EXPECT_EQ(PageContent(path), "1 0 0 rg ");
}

TEST(Color, StrokedLinesRenderInTheirColour) {
    OnePage p("color-render");
    PdfDocument* d = p.doc;
    PdfSetLineWidth(d, 20);
    PdfSetColor(d, "stroke", "rgb", 1, 0, 0, 0);
    PdfMoveTo(d, 0, 150);
    PdfLineTo(d, 200, 150);
    PdfStroke(d);
    PdfSetColor(d, "stroke", "cmyk", 1, 0, 0, 0);
    PdfMoveTo(d, 0, 100);
    PdfLineTo(d, 200, 100);
    PdfStroke(d);
    PdfSetColor(d, "stroke", "gray", 0.5f, 0, 0, 0);
    PdfMoveTo(d, 0, 50);
    PdfLineTo(d, 200, 50);
    PdfStroke(d);
    ASSERT_TRUE(p.End());
    const RgbImage img = RenderRgb(p.path, 200, 200);
    ASSERT_EQ(img.width, 200);
    const unsigned char* red = img.at(100, 50);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 60);
    EXPECT_LT(red[2], 60);
    const unsigned char* cyan = img.at(100, 100);
    EXPECT_LT(cyan[0], 100);
    EXPECT_GT(cyan[2], 150);
    const unsigned char* grey = img.at(100, 150);
    EXPECT_NEAR(grey[0], 128, 20);
    EXPECT_NEAR(grey[1], 128, 20);
    const unsigned char* paper = img.at(100, 25);
    EXPECT_GT(paper[0], 240);
}

TEST(Color, SpotAndPatternRequestsNamingNoEntryAreRefused) {
    OnePage p("color-refused-indices");
    PdfDocument* d = p.doc;
    PdfSetColor(d, "fill", "spot", 0, 0.5f, 0, 0);
    PdfSetColor(d, "fill", "pattern", 0, 0, 0, 0);
    PdfSetColor(d, "stroke", "spot", -1, 0.5f, 0, 0);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "");
    const auto json = QpdfJson(p.path);
    const auto& page = ObjectOf(json, json["pages"][0]["object"].get<std::string>());
    const auto& resources = ObjectOf(json, page["/Resources"].get<std::string>());
    EXPECT_FALSE(resources.contains("/ColorSpace"));
    EXPECT_FALSE(resources.contains("/Pattern"));
}

// A Separation entry made the way the engine keeps them: the colour current when
// it was added is full ink (C1), and no ink is paper (C0).
TEST(ColorSpaces, SeparationsRenderTintsBetweenPaperAndInk) {
    OnePage p("color-separation");
    PdfDocument* d = p.doc;
    PdfSetColor(d, "fill", "rgb", 0, 0, 1, 0);
    const int blue = PdfAddColorSpace(d, kPdfSpaceSeparation, "Spot Blue/1");
    PdfSetColor(d, "fill", "gray", 0, 0, 0, 0);
    const int black = PdfAddColorSpace(d, kPdfSpaceSeparation, "Black");
    ASSERT_EQ(blue, 0);
    ASSERT_EQ(black, 1);
    PdfSetLineWidth(d, 20);
    const float tints[] = {0, 1, 0.5f};
    for (int i = 0; i < 3; ++i) {
        const float y = 170 - 50.0f * static_cast<float>(i);
        PdfSetSpotColor(d, "stroke", blue, tints[i]);
        PdfMoveTo(d, 0, y);
        PdfLineTo(d, 100, y);
        PdfStroke(d);
        PdfSetSpotColor(d, "stroke", black, tints[i]);
        PdfMoveTo(d, 100, y);
        PdfLineTo(d, 200, y);
        PdfStroke(d);
    }
    PdfSetSpotColor(d, "stroke", black, 0.5f);  // unchanged: nothing
    ASSERT_TRUE(p.End());

    const std::string content = PageContent(p.path);
    EXPECT_NE(content.find("/CS0 CS 0 SCN "), std::string::npos);
    EXPECT_NE(content.find("/CS1 CS 0.5 SCN "), std::string::npos);
    const auto json = QpdfJson(p.path);
    const auto& page = ObjectOf(json, json["pages"][0]["object"].get<std::string>());
    const auto& resources = ObjectOf(json, page["/Resources"].get<std::string>());
    ASSERT_TRUE(resources.contains("/ColorSpace"));
    const auto& cs0 = ObjectOf(json, resources["/ColorSpace"]["/CS0"].get<std::string>());
    ASSERT_TRUE(cs0.is_array());
    EXPECT_EQ(cs0[0], "/Separation");
    EXPECT_EQ(cs0[1], "/Spot Blue/1");  // the escaped name read back whole
    EXPECT_NE(ReadFile(p.path).find("[/Separation/Spot#20Blue#2F1 /DeviceRGB"), std::string::npos);
    EXPECT_EQ(cs0[2], "/DeviceRGB");
    EXPECT_EQ(cs0[3]["/C0"], nlohmann::json::array({1, 1, 1}));
    EXPECT_EQ(cs0[3]["/C1"], nlohmann::json::array({0, 0, 1}));

    const RgbImage img = RenderRgb(p.path, 200, 200);
    ASSERT_EQ(img.width, 200);
    // Rows from the top: tint 0 at y 30, tint 1 at y 80, tint 0.5 at y 130.
    EXPECT_GT(img.at(50, 30)[0], 240);  // tint 0 is paper, not black
    EXPECT_GT(img.at(150, 30)[0], 240);
    EXPECT_LT(img.at(50, 80)[0], 40);  // full blue
    EXPECT_GT(img.at(50, 80)[2], 200);
    EXPECT_LT(img.at(150, 80)[0], 40);         // full black
    EXPECT_NEAR(img.at(50, 130)[0], 128, 25);  // half blue
    EXPECT_GT(img.at(50, 130)[2], 200);
    EXPECT_NEAR(img.at(150, 130)[0], 128, 25);  // half black
}

TEST(ColorSpaces, GreyAndCmykSeparationObjects) {
    OnePage p("color-separation-objects");
    PdfDocument* d = p.doc;
    PdfSetColor(d, "fill", "gray", 0.25f, 0, 0, 0);
    PdfAddColorSpace(d, kPdfSpaceSeparation, "Grey");
    PdfSetColor(d, "fill", "cmyk", 0, 0.5f, 1, 0);
    PdfAddColorSpace(d, kPdfSpaceSeparation, "Orange");
    EXPECT_EQ(PdfAddColorSpace(d, 3, "Nothing"), -1);
    ASSERT_TRUE(p.End());
    const auto json = QpdfJson(p.path);
    const auto& page = ObjectOf(json, json["pages"][0]["object"].get<std::string>());
    const auto& spaces = ObjectOf(json, page["/Resources"].get<std::string>())["/ColorSpace"];
    const auto& grey = ObjectOf(json, spaces["/CS0"].get<std::string>());
    EXPECT_EQ(grey[2], "/DeviceGray");
    EXPECT_EQ(grey[3]["/C0"], nlohmann::json::array({1}));
    EXPECT_EQ(grey[3]["/C1"], nlohmann::json::array({0.25}));
    const auto& orange = ObjectOf(json, spaces["/CS1"].get<std::string>());
    EXPECT_EQ(orange[2], "/DeviceCMYK");
    EXPECT_EQ(orange[3]["/C0"], nlohmann::json::array({0, 0, 0, 0}));
    EXPECT_EQ(orange[3]["/C1"], nlohmann::json::array({0, 0.5, 1, 0}));
}

// A grey image drawn in a Separation: its black becomes the spot colour and its
// white stays paper.
TEST(ColorSpaces, GreyImageColorizedBySeparation) {
    ScratchDir dir;
    const std::string tiff = dir / "half.tif";
    CommandResult made =
        RunCommand({"gm", "convert", "-size", "8x8", "xc:white", "-fill", "black", "-draw",
                    "rectangle 0,0 3,7", "-type", "Grayscale", "-depth", "8", tiff});
    ASSERT_EQ(made.status, 0) << made.err;
    OnePage p("color-colorize");
    PdfDocument* d = p.doc;
    PdfSetColor(d, "fill", "rgb", 0, 0, 1, 0);
    ASSERT_EQ(PdfAddColorSpace(d, kPdfSpaceSeparation, "Blue"), 0);
    const int image = PdfOpenImage(d, "tiff", tiff.c_str(), "colorize", 0);
    ASSERT_GE(image, 0);
    EXPECT_EQ(PdfOpenImage(d, "tiff", tiff.c_str(), "colorize", 1), -1);  // no entry 1
    PdfPlaceImage(d, image, 0, 0, 25);
    ASSERT_TRUE(p.End());
    const RgbImage img = RenderRgb(p.path, 200, 200);
    ASSERT_EQ(img.width, 200);
    EXPECT_LT(img.at(50, 100)[0], 40);  // black samples: full blue
    EXPECT_GT(img.at(50, 100)[2], 200);
    EXPECT_GT(img.at(150, 100)[0], 240);  // white samples: paper
    EXPECT_GT(img.at(150, 100)[2], 240);
}

// No operation of the engine adds patterns; the table is filled here the way the
// resource writers read it, and the tiling pattern object is written by the writer
// below. Answers the pattern's object number.
int32_t AddUncolouredPattern(PdfDocument* d) {
    PdfPattern pattern;
    pattern.objectNumber = PdfAllocObjectNumber(d);
    pattern.paintType = 2;
    d->patterns.entries.push_back(pattern);
    return pattern.objectNumber;
}

// The pattern object itself is the caller's to write; a 10-point tile with one square.
void WriteUncolouredTilePattern(PdfDocument* d, int32_t objectNumber) {
    PdfBeginObject(d, objectNumber);
    const std::string tile = "0 0 5 5 re f";
    PdfPrintf(d,
              " <</Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox[0 0 10 10] "
              "/XStep 10 /YStep 10 /Resources <<>> /Length %d >> stream\r\n",
              static_cast<int>(tile.size()));
    PdfWriteString(d, tile);
    PdfWriteString(d, "\rendstream endobj ");
}

TEST(Patterns, UncolouredPatternRecordsItsFillKind) {
    OnePage p("color-pattern");
    PdfDocument* d = p.doc;
    const int32_t pattern = AddUncolouredPattern(d);

    PdfSetColor(d, "fill", "rgb", 1, 0, 0, 0);
    PdfSetColor(d, "fill", "pattern", 0, 0, 0, 0);
    EXPECT_EQ(PdfCurrentColorState(d).fill.kind, kPdfColorPattern);
    PdfSetColor(d, "fill", "rgb", 1, 0, 0, 0);  // must be written again
    ASSERT_EQ(PdfEndPage(d), 1);

    WriteUncolouredTilePattern(d, pattern);
    ASSERT_TRUE(p.End());

    EXPECT_EQ(PageContent(p.path), "1 0 0 rg /CS0 cs 1 0 0 /P0 scn 1 0 0 rg ");
    const auto json = QpdfJson(p.path);
    const auto& page = ObjectOf(json, json["pages"][0]["object"].get<std::string>());
    const auto& resources = ObjectOf(json, page["/Resources"].get<std::string>());
    ASSERT_TRUE(resources.contains("/Pattern"));
    const auto& cs = ObjectOf(json, resources["/ColorSpace"]["/CS0"].get<std::string>());
    EXPECT_EQ(cs, nlohmann::json::array({"/Pattern", "/DeviceRGB"}));
}

// The stroke side of an uncoloured pattern is based on the stroke colour, whose
// components follow the colour-space operator.
TEST(Patterns, UncolouredStrokePatternTakesTheStrokeColour) {
    OnePage p("color-pattern-stroke");
    PdfDocument* d = p.doc;
    const int32_t pattern = AddUncolouredPattern(d);

    PdfSetColor(d, "fill", "rgb", 1, 0, 0, 0);
    PdfSetColor(d, "stroke", "gray", 0.5f, 0, 0, 0);
    PdfSetColor(d, "stroke", "pattern", 0, 0, 0, 0);
    EXPECT_EQ(PdfCurrentColorState(d).stroke.kind, kPdfColorPattern);
    EXPECT_EQ(PdfCurrentColorState(d).fill.kind, kPdfColorRgb);
    PdfSetColor(d, "stroke", "gray", 0.5f, 0, 0, 0);  // written again
    ASSERT_EQ(PdfEndPage(d), 1);

    WriteUncolouredTilePattern(d, pattern);
    ASSERT_TRUE(p.End());

    EXPECT_EQ(PageContent(p.path), "1 0 0 rg 0.5 G /CS0 CS 0.5 /P0 SCN 0.5 G ");
    const auto json = QpdfJson(p.path);
    const auto& page = ObjectOf(json, json["pages"][0]["object"].get<std::string>());
    const auto& resources = ObjectOf(json, page["/Resources"].get<std::string>());
    const auto& cs = ObjectOf(json, resources["/ColorSpace"]["/CS0"].get<std::string>());
    EXPECT_EQ(cs, nlohmann::json::array({"/Pattern", "/DeviceGray"}));
}

}  // namespace
}  // namespace tess::test
