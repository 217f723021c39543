#pragma once
// Outside tools the font tests judge with: any program, Python with fontTools and
// pikepdf, and pdffonts with its columns squeezed to single blanks.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/pdf.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace tess::test {

// Runs the program and gives its standard output; a failure is a test failure.
inline std::string Tool(const std::vector<std::string>& argv) {
    CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
    return r.out;
}

inline std::string Python(const std::string& script, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", script};
    argv.insert(argv.end(), args.begin(), args.end());
    return Tool(argv);
}

// pdffonts' table with every run of blanks made one: "TrueType WinAnsi yes no".
inline std::string PdfFonts(const std::string& path, const std::string& password = "") {
    std::string out;
    for (const char c : Tool({"pdffonts", "-upw", password, path}))
        if (c != ' ' || out.empty() || out.back() != ' ') out.push_back(c);
    return out;
}

// How much of the ink of the page as mutool draws it and of `text` drawn by
// FreeType from the font file ("file#N": face N of a collection) at the same size
// and place overlaps (0 to 1).
inline double InkOverlap(const std::string& pdf, int width, int height, const std::string& font,
                         int size, int x, int baseline, const std::string& text,
                         const std::string& password = "") {
    const std::string out = Tool(
        {"/usr/bin/python3", std::string(TESSALINE_SOURCE_DIR) + "/tests/fonts/render_compare.py",
         pdf, std::to_string(width), std::to_string(height), font, std::to_string(size),
         std::to_string(x), std::to_string(baseline), text, password});
    std::istringstream in(out);
    double overlap = 0;
    int pageInk = 0, fontInk = 0;
    in >> overlap >> pageInk >> fontInk;
    EXPECT_GT(fontInk, 0) << out;
    return overlap;
}

// A suite's fonts, written once by a script of tests/fonts (given the folder) into
// a scratch folder that lives as long as the suite.
class MadeFonts : public ::testing::Test {
  protected:
    static void MakeFonts(const std::string& script) {
        dir_ = std::make_unique<ScratchDir>();
        CommandResult r = RunCommand({"/usr/bin/python3",
                                      std::string(TESSALINE_SOURCE_DIR) + "/tests/fonts/" + script,
                                      dir_->path()});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static std::string Font(const std::string& name) { return (*dir_) / name; }
    static inline std::unique_ptr<ScratchDir> dir_;
};

// One page of a document in the test PDF folder, encrypted with RC4 128 and the
// user password "user" when asked; End() closes it and checks it with qpdf and mutool.
class FontPage {
  public:
    FontPage(const std::string& name, bool encrypted, float width = 300, float height = 100)
        : path(TestPdfPath(name)), doc(PdfCreateDocument(path.c_str())) {
        if (doc == nullptr) return;
        if (encrypted) {
            password = "user";
            EXPECT_EQ(PdfSetSecurity(doc, 1, 0, 16, "owner", password.c_str()), 1);
        }
        PdfBeginPage(doc, width, height);
    }
    ~FontPage() {
        if (doc != nullptr) PdfEndDocument(doc);
    }
    FontPage(const FontPage&) = delete;
    FontPage& operator=(const FontPage&) = delete;

    ::testing::AssertionResult End() {
        PdfEndPage(doc);
        const int ended = PdfEndDocument(doc);
        doc = nullptr;
        if (ended != 1) return ::testing::AssertionFailure() << "PdfEndDocument failed";
        return PdfIsClean(path, password);
    }

    std::string path;
    std::string password;
    PdfDocument* doc;
};

}  // namespace tess::test
