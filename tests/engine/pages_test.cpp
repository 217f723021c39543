#include <gtest/gtest.h>

#include "engine/pdf_images.h"
#include "engine_test_util.h"
#include "fonts/font_layer.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace {

using nlohmann::json;
using tess::test::Deref;
using tess::test::PdfIsClean;
using tess::test::ReadFile;
using tess::test::TestPdfPath;

// Objects between two offsets of the file, as written.
std::string ObjectText(const std::string& file, int number) {
    std::string head = std::to_string(number) + " 0 obj ";
    size_t at = 0;
    while ((at = file.find(head, at)) != std::string::npos) {
        if (at == 0 || file[at - 1] == ' ' || file[at - 1] == '\n') break;
        ++at;
    }
    if (at == std::string::npos) return "";
    size_t end = file.find("endobj ", at);
    return file.substr(at, end + 7 - at);
}

TEST(Pages, OneEmptyPageHasTheExpectedObjects) {
    std::string path = TestPdfPath("engine_one_empty_page");
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_EQ(PdfBeginPage(document, 612, 792), 1);
    ASSERT_EQ(PdfEndPage(document), 1);
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(PdfIsClean(path));
    std::string file = ReadFile(path);
    // The content stream is the first object, right after the header line.
    EXPECT_EQ(file.substr(17, 58), "2 0 obj  <</Length 3 0 R /Filter /FlateDecode >>  stream\r\n");
    EXPECT_EQ(ObjectText(file, 1),
              "1 0 obj  <</Parent 4 0 R /MediaBox[0 0 612 792] /Type /Page /Contents[2 0 R ] "
              "/Resources 5 0 R >> endobj ");
    EXPECT_EQ(ObjectText(file, 5), "5 0 obj  <</ProcSet[/PDF ] >> endobj ");
    EXPECT_EQ(ObjectText(file, 4), "4 0 obj  <</Type /Pages /Count 1 /Kids[1 0 R ]>> endobj ");
}

// Walks the Pages tree from the catalog, checking every /Count and /Parent and that
// no node has more than ten kids; returns the pages in order.
std::vector<std::string> WalkPages(const json& objects, const std::string& ref,
                                   const std::string& parent, int depth = 0) {
    const json& node = Deref(objects, ref);
    if (parent.empty())
        EXPECT_FALSE(node.contains("/Parent")) << ref;
    else
        EXPECT_EQ(node.value("/Parent", ""), parent) << ref;
    if (node.at("/Type") == "/Page") return {ref};
    EXPECT_EQ(node.at("/Type"), "/Pages");
    EXPECT_LE(node.at("/Kids").size(), 10u) << ref;
    EXPECT_LT(depth, 8);
    std::vector<std::string> pages;
    for (const auto& kid : node.at("/Kids")) {
        auto below = WalkPages(objects, kid.get<std::string>(), ref, depth + 1);
        pages.insert(pages.end(), below.begin(), below.end());
    }
    EXPECT_EQ(node.at("/Count").get<size_t>(), pages.size()) << ref;
    return pages;
}

TEST(Pages, PagesTreeOfManySizes) {
    for (int count : {1, 10, 11, 100, 101, 1001}) {
        SCOPED_TRACE(count);
        std::string path = TestPdfPath("engine_pages_" + std::to_string(count));
        PdfDocument* document = PdfCreateDocument(path.c_str());
        ASSERT_TRUE(tess::test::AddSamplePages(document, count));
        ASSERT_EQ(PdfEndDocument(document), 1);
        ASSERT_TRUE(PdfIsClean(path));
        json objects = tess::test::QpdfObjects(path);
        const json& trailer = objects.at("trailer").at("value");
        const json& catalog = Deref(objects, trailer.at("/Root"));
        auto pages = WalkPages(objects, catalog.at("/Pages"), "");
        ASSERT_EQ(pages.size(), static_cast<size_t>(count));
        // Pages come in the order they were written: their sizes cycle.
        for (int i = 0; i < count; ++i) {
            const json& box = Deref(objects, pages[i]).at("/MediaBox");
            EXPECT_FLOAT_EQ(box[2].get<float>(), tess::test::SamplePageSize(i).width);
            EXPECT_FLOAT_EQ(box[3].get<float>(), tess::test::SamplePageSize(i).height);
        }
        if (count == 11) {
            const json& root = Deref(objects, catalog.at("/Pages"));
            EXPECT_EQ(root.at("/Kids").size(), 2u);
        }
        if (count == 1001) {
            const json& root = Deref(objects, catalog.at("/Pages"));
            ASSERT_EQ(root.at("/Kids").size(), 2u);
            EXPECT_EQ(Deref(objects, root.at("/Kids")[0]).at("/Count"), 1000);
            EXPECT_EQ(Deref(objects, root.at("/Kids")[1]).at("/Count"), 1);
        }
    }
}

// The content written on each page reaches the file, whatever the level.
TEST(Pages, CompressionLevelsZeroAndNine) {
    for (int level : {0, 9}) {
        std::string path = TestPdfPath("engine_compress_" + std::to_string(level));
        PdfDocument* document = PdfNewDocument();
        ASSERT_EQ(PdfSetCompressLevel(document, level), 1);
        ASSERT_EQ(PdfOpenOutputFile(document, path.c_str()), 1);
        ASSERT_TRUE(tess::test::AddSamplePages(document, 3));
        ASSERT_EQ(PdfEndDocument(document), 1);
        ASSERT_TRUE(PdfIsClean(path));
        std::string file = ReadFile(path);
        EXPECT_EQ(file.find("/Filter") == std::string::npos, level == 0);
        EXPECT_EQ(file.find(tess::test::SampleContent(1)) != std::string::npos, level == 0);
        EXPECT_EQ(tess::test::QpdfStreamData(path, 2), tess::test::SampleContent(0));
    }
}

// After "stream" comes CR LF, so data starting with a line feed is read whole.
TEST(Pages, StreamDataStartingWithLineFeedSurvives) {
    std::string path = TestPdfPath("engine_stream_lf");
    PdfDocument* document = PdfNewDocument();
    PdfSetCompressLevel(document, 0);
    PdfOpenOutputFile(document, path.c_str());
    ASSERT_EQ(PdfBeginPage(document, 100, 100), 1);
    const std::string content = "\n\n0 0 1 rg 0 0 50 50 re f\n";
    PdfWriteString(document, content);
    ASSERT_EQ(PdfEndPage(document), 1);
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(PdfIsClean(path));
    EXPECT_EQ(tess::test::QpdfStreamData(path, 2), content);
    EXPECT_EQ(Deref(tess::test::QpdfObjects(path), "3 0 R"), content.size());
}

TEST(Pages, BoxesRotationAndProcSet) {
    std::string path = TestPdfPath("engine_boxes");
    PdfDocument* document = PdfCreateDocument(path.c_str());
    const struct {
        int rotation;
        bool written;
    } kRotations[] = {{90, true}, {180, true}, {270, true}, {45, false}, {0, false}};
    for (const auto& r : kRotations) {
        ASSERT_EQ(PdfBeginPage(document, 300, 200), 1);
        document->pageRotation = r.rotation;
        document->page.boxes[0][0] = 10;  // CropBox
        document->page.boxes[0][1] = 10;
        document->page.boxes[0][2] = 290;
        document->page.boxes[0][3] = 190;
        document->page.procSet = 1 | 8;
        ASSERT_EQ(PdfEndPage(document), 1);
    }
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(PdfIsClean(path));
    std::string file = ReadFile(path);
    EXPECT_NE(file.find("/ProcSet[/PDF /ImageB/Text] "), std::string::npos);
    EXPECT_NE(file.find("/CropBox[10 10 290 190] "), std::string::npos);
    EXPECT_EQ(file.find("/BleedBox"), std::string::npos) << "all-zero boxes are not written";
    json objects = tess::test::QpdfObjects(path);
    auto pages = WalkPages(
        objects, Deref(objects, objects.at("trailer").at("value").at("/Root")).at("/Pages"), "");
    ASSERT_EQ(pages.size(), 5u);
    for (size_t i = 0; i < pages.size(); ++i) {
        const json& page = Deref(objects, pages[i]);
        EXPECT_EQ(page.contains("/Rotate"), kRotations[i].written) << kRotations[i].rotation;
        if (kRotations[i].written) {
            EXPECT_EQ(page.at("/Rotate"), kRotations[i].rotation);
        }
    }
}

}  // namespace

namespace {

// A page discarded after an image and a text were drawn on it: the file has only
// the pages that were ended, and the next page lists none of the discarded one's
// resources (its image and font are still written, referred to by nothing).
TEST(Pages, ADiscardedPageLeavesNoPageAndNoResources) {
    tess::test::ScratchDir dir;
    const std::string jpeg = dir / "mark.jpg";
    ASSERT_EQ(tess::test::RunCommand({"gm", "convert", "-size", "16x8", "xc:red", jpeg}).status, 0);
    std::string path = TestPdfPath("engine_discarded_page");
    PdfDocument* document = PdfCreateDocument(path.c_str());
    ASSERT_EQ(PdfBeginPage(document, 200, 100), 1);
    ASSERT_EQ(PdfEndPage(document), 1);
    ASSERT_EQ(PdfBeginPage(document, 300, 300), 1);
    const int image = PdfOpenImageFile(document, 2, jpeg.c_str());
    ASSERT_GE(image, 0);
    PdfPlaceImage(document, image, 10, 10, 1);
    PdfCloseImage(document, image);
    PdfSetFont(document, PdfFindFont(document, "Helvetica", "host", 0), 12);
    PdfShow(document, "gone");
    EXPECT_EQ(PdfDiscardPage(document), 1);
    EXPECT_EQ(PdfDiscardPage(document), 0);  // no page open
    ASSERT_EQ(PdfBeginPage(document, 100, 50), 1);
    ASSERT_EQ(PdfEndPage(document), 1);
    ASSERT_EQ(PdfEndDocument(document), 1);
    ASSERT_TRUE(PdfIsClean(path));
    EXPECT_EQ(tess::test::PdfPageCount(path), 2);
    json objects = tess::test::QpdfObjects(path);
    const json& catalog = Deref(objects, objects.at("trailer").at("value").at("/Root"));
    std::vector<std::string> pages = WalkPages(objects, catalog.at("/Pages"), "");
    ASSERT_EQ(pages.size(), 2u);
    const json& second = Deref(objects, pages[1]);
    EXPECT_EQ(second.at("/MediaBox")[2].get<float>(), 100);
    const json& resources = Deref(objects, second.at("/Resources"));
    EXPECT_FALSE(resources.contains("/XObject")) << resources.dump();
    EXPECT_FALSE(resources.contains("/Font")) << resources.dump();
}

}  // namespace
