#include "api/api_test_util.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <vector>

#include "support/qpdf_json.h"
#include "support/run_command.h"

namespace tess::test {

std::string QdfText(const std::string& pdf, const std::string& password) {
    ScratchDir dir;
    std::vector<std::string> argv = {"qpdf", "--qdf", "--object-streams=disable"};
    if (!password.empty()) argv.push_back("--password=" + password);
    argv.push_back(pdf);
    argv.push_back(dir / "out.pdf");
    RunCommand(argv);
    return ReadFile(dir / "out.pdf");
}

std::string PdfInfoValue(const std::string& pdf, const std::string& key) {
    CommandResult r = RunCommand({"pdfinfo", "-enc", "UTF-8", pdf});
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) != 0) continue;
        size_t v = line.find_first_not_of(' ', key.size() + 1);
        return v == std::string::npos ? "" : line.substr(v);
    }
    return "";
}

std::string PikepdfPageFacts(const std::string& script, const std::string& pdf, int page) {
    CommandResult r = RunCommand({"/usr/bin/python3", "-c",
                                  "import pikepdf,sys\np=pikepdf.open(sys.argv[1])\n"
                                  "i=int(sys.argv[2])\n" +
                                      script,
                                  pdf, std::to_string(page - 1)});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

std::vector<std::string> OutlineTitles(const std::string& pdf) {
    std::vector<std::string> titles;
    const nlohmann::json json = QpdfJson(pdf);
    if (json.is_discarded() || !json.contains("outlines")) return titles;
    for (const auto& item : json["outlines"]) titles.push_back(item.value("title", ""));
    return titles;
}

bool PageSize(const std::string& pdf, int page, double& width, double& height) {
    CommandResult r =
        RunCommand({"pdfinfo", "-f", std::to_string(page), "-l", std::to_string(page), pdf});
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find("size:");
        if (line.rfind("Page", 0) != 0 || at == std::string::npos) continue;
        std::istringstream v(line.substr(at + 5));
        std::string x;
        return static_cast<bool>(v >> width >> x >> height);
    }
    return false;
}

int64_t ReadCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "syscr:") return value;
    return -1;
}

}  // namespace tess::test
