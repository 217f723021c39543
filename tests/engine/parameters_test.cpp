#include "engine/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "engine/document.h"
#include "engine/param_keys.h"
#include "state_fixture.h"
#include "state_support.h"
#include "support/run_command.h"

using namespace tess::engine;

namespace tess::test {
namespace {

TEST(ParamKeys, TableRowsAndLookup) {
    const auto keys = PdfParamKeys();
    EXPECT_EQ(keys.size(), 73u);
    std::set<std::string> names;
    for (const auto& k : keys) {
        EXPECT_EQ(k.getMask, k.setMask) << k.name;
        EXPECT_TRUE(names.insert(k.name).second) << "twice: " << k.name;
    }
    struct Row {
        const char* key;
        int mask;
        int modifierMustBeZero;
    };
    for (const Row& r :
         {Row{"compress", 0x3F, 1}, Row{"compatibility", 0x01, 1}, Row{"pagewidth", 0x04, 1},
          Row{"ArtBox.ury", 0x04, 1}, Row{"textx", 0x1C, 1}, Row{"horizscaling", 0x1E, 1},
          Row{"capheight", 0x3F, 0}, Row{"imagewidth", 0x3E, 0}, Row{"resy", 0x3E, 0},
          Row{"base", 0x1E, 1}, Row{"duration", 0x3F, 1}}) {
        const int at = PdfFindParamKey(r.key);
        ASSERT_GE(at, 0) << r.key;
        EXPECT_EQ(keys[at].setMask, r.mask) << r.key;
        EXPECT_EQ(keys[at].modifierMustBeZero, r.modifierMustBeZero) << r.key;
    }
    EXPECT_EQ(PdfFindParamKey("compress"), 0);
    EXPECT_EQ(PdfFindParamKey("Compress"), -1);  // exact, case included
    EXPECT_EQ(PdfFindParamKey("cropbox.llx"), -1);
    EXPECT_EQ(PdfFindParamKey(""), -1);
    EXPECT_EQ(PdfFindParamKey(nullptr), -1);
}

// Every row's masks: outside them a read or a write is reported as a scope error
// (and goes on); inside them it is not.
TEST(ParamKeys, MasksDecideTheScopeReports) {
    OnePage p("params-masks");
    PdfDocument* d = p.doc;
    ASSERT_EQ(PdfEndPage(d), 1);  // document scope
    for (const auto& k : PdfParamKeys()) {
        const std::string key = k.name;
        if (key == "major" || key == "minor" || key == "revision") continue;  // no checks
        const bool allowed = (k.getMask & kPdfScopeDocument) != 0;
        int before = d->diagnostics.scopeErrors;
        PdfGetValue(d, k.name, 0);
        EXPECT_EQ(d->diagnostics.scopeErrors - before, allowed ? 0 : 1) << "get " << key;
        if (key == "compress" || key == "floatdigits") continue;  // would change the file
        before = d->diagnostics.scopeErrors;
        PdfSetValue(d, k.name, 5);
        EXPECT_EQ(d->diagnostics.scopeErrors - before, allowed ? 0 : 1) << "set " << key;
    }
    EXPECT_EQ(PdfCurrentScope(d), kPdfScopeDocument);
    ASSERT_TRUE(p.End());
}

TEST(Parameters, KeysThatAnswerNothing) {
    OnePage p("params-nothing");
    PdfDocument* d = p.doc;
    for (const char* key :
         {"flush",         "resourcefile", "debug",        "nodebug",    "prefix",   "warning",
          "binding",       "inerror",      "version",      "FontAFM",    "Encoding", "fontname",
          "nativeunicode", "fillrule",     "passthrough",  "openaction", "openmode", "bookmarkdest",
          "transition",    "base",         "compatibility"}) {
        const int reports = d->diagnostics.reports;
        PdfSetValue(d, key, 1);
        EXPECT_GT(d->diagnostics.reports, reports) << key;
        EXPECT_EQ(d->diagnostics.lastClass, kPdfErrArgument) << key;
        EXPECT_EQ(PdfGetValue(d, key, 0), 0) << key;
    }
    for (const char* key : {"compress", "floatdigits", "pagewidth", "CropBox.llx", "duration"}) {
        EXPECT_EQ(PdfGetValue(d, key, 0), 0) << key;
        EXPECT_EQ(d->diagnostics.lastClass, kPdfErrArgument) << key;
    }
    // The decorations are set, not read.
    for (const char* key : {"underline", "overline", "strikeout"}) {
        PdfSetValue(d, key, 1);
        EXPECT_EQ(PdfGetValue(d, key, 0), 0) << key;
        EXPECT_EQ(d->diagnostics.lastClass, kPdfErrArgument) << key;
    }
    EXPECT_EQ(d->text.underline + d->text.overline + d->text.strikeout, 3);
    PdfSetValue(d, "underline", 0);
    EXPECT_EQ(d->text.underline, 0);
    const int compat = d->compatibility;
    PdfSetValue(d, "compatibility", 12);
    EXPECT_EQ(d->compatibility, compat);
    PdfSetValue(d, "unknown", 1);
    PdfSetValue(d, nullptr, 1);
    EXPECT_EQ(PdfGetValue(d, "unknown", 0), 0);
    EXPECT_EQ(PdfGetValue(nullptr, "major", 0), 0);  // before any check
    EXPECT_EQ(PdfGetValue(d, "revision", 5), 0);
    ASSERT_TRUE(p.End());
}

TEST(Parameters, FloatDigitsShapeEveryNumber) {
    OnePage p("params-floatdigits");
    PdfDocument* d = p.doc;
    struct Case {
        float set;
        int digits;
    };
    for (const Case& c : {Case{5, 5}, Case{7, 5}, Case{2, 5}, Case{3.9f, 3}, Case{6, 6}}) {
        PdfSetValue(d, "floatdigits", c.set);
        EXPECT_EQ(d->floatDigits, c.digits) << c.set;
    }
    PdfSetValue(d, "floatdigits", 3);
    PdfSetLineWidth(d, 1.23456f);
    PdfSetValue(d, "floatdigits", 6);
    PdfSetLineWidth(d, 0.1234567f);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "1.235 w 0.123457 w ");
}

TEST(Parameters, CompressDuringAPageStartsANewStream) {
    OnePage p("params-compress");
    PdfDocument* d = p.doc;
    PdfSetLineWidth(d, 2);
    PdfSetValue(d, "compress", 0);
    EXPECT_EQ(d->compressLevel, 0);
    PdfSetLineWidth(d, 3);
    PdfSetValue(d, "compress", 12);  // not a zlib level: refused
    EXPECT_EQ(d->compressLevel, 0);
    PdfSetValue(d, "compress", 9);
    PdfSetLineWidth(d, 4);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "2 w 3 w 4 w ");
    const auto json = QpdfJson(p.path);
    EXPECT_EQ(json["pages"][0]["contents"].size(), 3u);
    EXPECT_NE(ReadFile(p.path).find("stream\r\n3 w \rendstream"), std::string::npos);
}

// Encryption does not depend on compression: an uncompressed stream of an
// encrypted document is encrypted all the same.
TEST(Parameters, EncryptedDocumentsMayStopCompressing) {
    const std::string path = TestPdfPath("params-compress-encrypted");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(PdfSetSecurity(d, 1, 0, 16, "owner", ""), 1);
    PdfBeginPage(d, 100, 100);
    PdfSetLineWidth(d, 2);
    PdfSetValue(d, "compress", 0);
    EXPECT_EQ(d->compressLevel, 0);
    PdfSetLineWidth(d, 3);
    PdfSetDash(d, 7, 5);
    PdfEndPage(d);
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    EXPECT_EQ(PageContent(path), "2 w 3 w [7 5] 0 d ");
    const auto json = QpdfJson(path);
    const auto& contents = json["pages"][0]["contents"];
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_TRUE(ObjectOf(json, contents[0].get<std::string>()).contains("/Filter"));
    EXPECT_FALSE(ObjectOf(json, contents[1].get<std::string>()).contains("/Filter"));
    EXPECT_EQ(ReadFile(path).find("[7 5] 0 d"), std::string::npos);  // not in clear
}

TEST(Parameters, PageSizeAndBoxes) {
    const std::string path = TestPdfPath("params-boxes");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    d->compatibility = 13;
    PdfBeginPage(d, 100, 100);
    PdfSetValue(d, "pagewidth", 300);
    PdfSetValue(d, "pageheight", 400);
    PdfSetValue(d, "pageheight", 0);  // no area: refused
    const char* coords[] = {"llx", "lly", "urx", "ury"};
    const char* boxes[] = {"CropBox", "BleedBox", "TrimBox", "ArtBox"};
    for (int b = 0; b < 4; ++b) {
        const auto f = static_cast<float>(b);
        const float v[] = {10.0f + f, 20.0f + f, 290.0f - f, 380.0f - f};
        for (int c = 0; c < 4; ++c)
            PdfSetValue(d, (std::string(boxes[b]) + "." + coords[c]).c_str(), v[c]);
    }
    PdfEndPage(d);
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    const auto json = QpdfJson(path);
    const auto& page = ObjectOf(json, json["pages"][0]["object"].get<std::string>());
    EXPECT_EQ(page["/MediaBox"], nlohmann::json::array({0, 0, 300, 400}));
    EXPECT_EQ(page["/CropBox"], nlohmann::json::array({10, 20, 290, 380}));
    EXPECT_EQ(page["/BleedBox"], nlohmann::json::array({11, 21, 289, 379}));
    EXPECT_EQ(page["/TrimBox"], nlohmann::json::array({12, 22, 288, 378}));
    EXPECT_EQ(page["/ArtBox"], nlohmann::json::array({13, 23, 287, 377}));
}

TEST(Parameters, BoxesNeedTheirCompatibility) {
    OnePage p("params-box-compat");
    PdfDocument* d = p.doc;
    d->compatibility = 12;
    PdfSetValue(d, "CropBox.llx", 5);
    EXPECT_NE(d->diagnostics.lastClass, kPdfErrState);
    PdfSetValue(d, "TrimBox.llx", 5);
    EXPECT_EQ(d->diagnostics.lastClass, kPdfErrState);  // reported, stored all the same
    EXPECT_EQ(d->page.boxes[2][0], 5);
    PdfSetValue(d, "pagewidth", 50);  // below the PDF 1.2 minimum
    EXPECT_EQ(d->diagnostics.lastClass, kPdfErrState);
    d->page.boxes[2][0] = 0;  // no TrimBox written
    d->page.boxes[0][0] = 0;
    ASSERT_TRUE(p.End());
}

TEST(Parameters, TextStateAndPositionsReadBack) {
    OnePage p("params-text-state");
    PdfDocument* d = p.doc;
    struct Case {
        const char* key;
        float value;
        float read;
    };
    for (const Case& c : {Case{"leading", 14, 14}, Case{"textrise", 2, 2},
                          Case{"horizscaling", 80, 80}, Case{"charspacing", 0.5f, 0.5f},
                          Case{"wordspacing", 1.5f, 1.5f}, Case{"textrendering", 2.7f, 2}}) {
        PdfSetValue(d, c.key, c.value);
        EXPECT_FLOAT_EQ(PdfGetValue(d, c.key, 0), c.read) << c.key;
    }
    PdfSetTextPos(d, 72, 700);
    EXPECT_EQ(PdfGetValue(d, "textx", 0), 72);
    EXPECT_EQ(PdfGetValue(d, "texty", 0), 700);
    EXPECT_EQ(PdfGetValue(d, "font", 0), -1);
    EXPECT_EQ(PdfGetValue(d, "fontsize", 0), 0);
    PdfMoveTo(d, 30, 40);
    PdfSetValue(d, "compress", 0);  // waits for the next stream: the path is not cut
    EXPECT_EQ(PdfGetValue(d, "currentx", 0), 30);
    EXPECT_EQ(PdfGetValue(d, "currenty", 0), 40);
    PdfLineTo(d, 50, 40);
    PdfStroke(d);
    EXPECT_EQ(PdfGetValue(d, "currentx", 0), 0);
    EXPECT_EQ(PdfGetValue(d, "capheight", 0), 0);  // no font 0
    EXPECT_EQ(d->diagnostics.lastClass, kPdfErrArgument);
    EXPECT_EQ(PdfGetValue(d, "imagewidth", 3), 0);  // no image 3
    EXPECT_EQ(PdfGetImageExtent(d, 3, 0), -1);
    PdfSetValue(d, "duration", 4);
    EXPECT_EQ(d->transition.duration, 4);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "BT 2 Ts 80 Tz 2 Tr 1 0 0 1 72 700 Tm ET 30 40 m 50 40 l S ");
}

// Values that no integer or written number can hold: NaN, infinities and floats
// beyond the int range are refused, so the file and the tracked state never
// part ways.
TEST(Parameters, NonFiniteAndHugeValuesChangeNothing) {
    OnePage p("params-non-finite", 120, 80);
    PdfDocument* d = p.doc;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {nan, inf, -inf, 3e9f, -3e9f, 1e30f}) {
        for (const char* key : {"compress", "floatdigits", "textrendering"}) PdfSetValue(d, key, v);
        if (!std::isfinite(v)) {
            for (const char* key :
                 {"pagewidth", "pageheight", "CropBox.llx", "TrimBox.ury", "leading", "charspacing",
                  "wordspacing", "horizscaling", "textrise", "duration"})
                PdfSetValue(d, key, v);
            PdfSetLineWidth(d, v);
            PdfSetMiterLimit(d, v);
            PdfSetDash(d, v, 1);
            PdfTranslate(d, v, 0);
            PdfRotate(d, v);
            const float m[6] = {1, 0, 0, 1, 5, v};
            EXPECT_EQ(PdfConcat(d, m), 0);
            PdfSetTextPos(d, 10, v);
        }
        EXPECT_EQ(PdfGetValue(d, "imagewidth", v), 0) << v;
        EXPECT_EQ(d->diagnostics.lastClass, kPdfErrArgument) << v;
        PdfSetColor(d, "fill", "spot", v, 1, 0, 0);
        PdfSetColor(d, "fill", "pattern", v, 0, 0, 0);
    }
    EXPECT_EQ(d->compressLevel, 6);
    EXPECT_EQ(d->floatDigits, 4);
    EXPECT_EQ(PdfGetValue(d, "textrendering", 0), 0);
    EXPECT_EQ(PdfGetValue(d, "leading", 0), 0);
    EXPECT_EQ(PdfGetValue(d, "horizscaling", 0), 100);
    EXPECT_EQ(d->transition.duration, 0);
    EXPECT_EQ(PdfCurrentGState(d).ctm[5], 0);
    ASSERT_TRUE(p.End());
    EXPECT_EQ(PageContent(p.path), "");
    const auto json = QpdfJson(p.path);
    const auto& page = ObjectOf(json, json["pages"][0]["object"].get<std::string>());
    EXPECT_EQ(page["/MediaBox"], nlohmann::json::array({0, 0, 120, 80}));
    EXPECT_FALSE(page.contains("/CropBox"));
    EXPECT_FALSE(page.contains("/TrimBox"));
    EXPECT_FALSE(page.contains("/Dur"));
}

}  // namespace
}  // namespace tess::test
