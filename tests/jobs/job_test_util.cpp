#include "job_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "support/run_command.h"

namespace tess::test {

namespace {

double Attr(const std::string& line, const std::string& name) {
    std::smatch m;
    std::regex re(" " + name + "=\"([-0-9.e]+)\"");
    return std::regex_search(line, m, re) ? std::stod(m[1]) : 0.0;
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> out;
    std::istringstream in(text);
    double v = 0;
    while (in >> v) out.push_back(v);
    return out;
}

}  // namespace

std::vector<TracedPage> TracePdf(const std::string& pdf, const std::string& password) {
    std::vector<std::string> argv = {"mutool", "trace"};
    if (!password.empty()) argv.insert(argv.end(), {"-p", password});
    argv.push_back(pdf);
    CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<TracedPage> pages;
    std::istringstream in(r.out);
    std::string line;
    TracedPage::Stroke* stroke = nullptr;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, std::regex("<page number=\"\\d+\" mediabox=\"([^\"]+)\""))) {
            auto box = Numbers(m[1]);
            TracedPage page;
            page.width = box[2] - box[0];
            page.height = box[3] - box[1];
            pages.push_back(page);
            stroke = nullptr;
        } else if (pages.empty()) {
            continue;
        } else if (line.find("<fill_image") != std::string::npos &&
                   std::regex_search(line, m, std::regex("transform=\"([^\"]+)\""))) {
            auto t = Numbers(m[1]);
            // mutool traces in device space: y runs down from the top edge.
            pages.back().images.push_back(
                {static_cast<int>(std::lround(t[4])), static_cast<int>(std::lround(t[5])),
                 static_cast<int>(std::lround(t[0])), static_cast<int>(std::lround(t[3]))});
        } else if (line.find("<stroke_path") != std::string::npos) {
            pages.back().strokes.push_back({Attr(line, "linewidth"), {}});
            stroke = &pages.back().strokes.back();
        } else if (line.find("</stroke_path") != std::string::npos) {
            stroke = nullptr;
        } else if (stroke != nullptr && (line.find("<moveto") != std::string::npos ||
                                         line.find("<lineto") != std::string::npos)) {
            // Path points are in PDF space, y up from the bottom edge.
            stroke->points.push_back({Attr(line, "x"), pages.back().height - Attr(line, "y")});
        }
    }
    return pages;
}

std::vector<Word> PageWords(const std::string& pdf, int page) {
    CommandResult r = RunCommand(
        {"pdftotext", "-bbox", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Word> words;
    std::regex re(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">"
        "([^<]*)</word>");
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), re);
         it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

nlohmann::json PdfFacts(const std::string& pdf, const std::string& password) {
    static const std::string script =
        std::string(TESSALINE_SOURCE_DIR) + "/tests/jobs/pdf_facts.py";
    CommandResult r = RunCommand({"/usr/bin/python3", script, pdf, password});
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out, nullptr, false);
}

platform::LocalTime At(int year, int month, int day, int hour, int minute, int second,
                       int utc_offset_minutes) {
    platform::LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.utc_offset_minutes = utc_offset_minutes;
    return t;
}

}  // namespace tess::test
