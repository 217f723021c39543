#include "engine_test_util.h"

#include <gtest/gtest.h>

#include "support/run_command.h"

namespace tess::test {

std::string SampleContent(int i) {
    return std::to_string((i % 5) / 4.0).substr(0, 4) + " 0.3 0.6 rg 5 5 40 30 re f\n";
}

PageSize SamplePageSize(int i) {
    static const PageSize kSizes[] = {{72, 72}, {100, 50}, {60, 90.5f}};
    return kSizes[i % 3];
}

bool AddSamplePages(PdfDocument* document, int count) {
    for (int i = 0; i < count; ++i) {
        PageSize size = SamplePageSize(i);
        if (PdfBeginPage(document, size.width, size.height) == 0) return false;
        PdfWriteString(document, SampleContent(i));
        if (PdfEndPage(document) == 0) return false;
    }
    return true;
}

std::string QpdfStreamData(const std::string& path, int object, const std::string& password) {
    std::vector<std::string> argv = {"qpdf", "--show-object=" + std::to_string(object),
                                     "--filtered-stream-data"};
    if (!password.empty()) argv.push_back("--password=" + password);
    argv.push_back(path);
    CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

PdfDocument* NewBufferDocument() {
    PdfDocument* document = PdfNewDocument();
    EXPECT_EQ(PdfOpenOutputFile(document, nullptr), 1);
    return document;
}

}  // namespace tess::test
