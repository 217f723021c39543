#include "support/pdf_check.h"

#include <filesystem>
#include <sstream>

#include "support/run_command.h"

namespace tess::test {

std::string TestPdfPath(const std::string& name) {
    std::filesystem::create_directories(TESSALINE_TEST_PDF_DIR);
    return std::string(TESSALINE_TEST_PDF_DIR) + "/" + name + ".pdf";
}

namespace {

std::string WithoutIccNotice(const std::string& err) {
    std::istringstream in(err);
    std::string line, kept;
    while (std::getline(in, line)) {
        if (line == "warning: ICC support is not available") continue;
        kept += line + "\n";
    }
    return kept;
}

}  // namespace

::testing::AssertionResult PdfIsClean(const std::string& path, const std::string& password) {
    if (!std::filesystem::is_regular_file(path))
        return ::testing::AssertionFailure() << path << " does not exist";
    std::vector<std::string> qpdf = {"qpdf", "--check"};
    if (!password.empty()) {
        qpdf.push_back("--password=" + password);
        WriteFile(path + ".password", password);
    } else {
        std::filesystem::remove(path + ".password");
    }
    qpdf.push_back(path);
    CommandResult q = RunCommand(qpdf);
    if (q.status != 0 || q.out.find("WARNING") != std::string::npos ||
        q.err.find("WARNING") != std::string::npos) {
        return ::testing::AssertionFailure()
               << "qpdf --check " << path << " (exit " << q.status << "):\n"
               << q.out << q.err;
    }
    std::vector<std::string> mutool = {"mutool", "draw", "-q"};
    if (!password.empty()) {
        mutool.push_back("-p");
        mutool.push_back(password);
    }
    mutool.insert(mutool.end(), {"-o", "/dev/null", path});
    CommandResult m = RunCommand(mutool);
    std::string err = WithoutIccNotice(m.err);
    if (m.status != 0 || !err.empty()) {
        return ::testing::AssertionFailure()
               << "mutool draw " << path << " (exit " << m.status << "):\n"
               << err;
    }
    return ::testing::AssertionSuccess();
}

int PdfPageCount(const std::string& path, const std::string& password) {
    std::vector<std::string> argv = {"qpdf", "--show-npages"};
    if (!password.empty()) argv.push_back("--password=" + password);
    argv.push_back(path);
    CommandResult r = RunCommand(argv);
    if (r.status != 0) return -1;
    return std::stoi(r.out);
}

::testing::AssertionResult KeptPdfIsWhole(const std::string& bytes, const std::string& name,
                                          int pages) {
    const std::string kept = TestPdfPath(name);
    WriteFile(kept, bytes);
    ::testing::AssertionResult clean = PdfIsClean(kept);
    if (!clean) return clean;
    const int counted = PdfPageCount(kept);
    if (counted != pages)
        return ::testing::AssertionFailure()
               << kept << " has " << counted << " pages, not " << pages;
    return ::testing::AssertionSuccess();
}

}  // namespace tess::test
