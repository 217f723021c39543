#pragma once
// What the jobs' tests read back from the PDFs the jobs write, through tools we
// did not write: mutool trace for image boxes and lines, pdftotext for text
// places, pikepdf for outlines, information, viewer preferences and security.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "jobs/page_layout.h"
#include "platform/local_time.h"

namespace tess::test {

// The image boxes of every page, top-left based, in drawing order.
struct TracedPage {
    double width = 0, height = 0;
    std::vector<jobs::JobBox> images;
    struct Stroke {
        double width = 0;
        std::vector<std::pair<double, double>> points;  // top-left based
    };
    std::vector<Stroke> strokes;
};
std::vector<TracedPage> TracePdf(const std::string& pdf, const std::string& password = "");

// The words of page `page` (from 1) with their boxes, top-left based.
struct Word {
    std::string text;
    double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};
std::vector<Word> PageWords(const std::string& pdf, int page);

// pikepdf's view of the document (see pdf_facts.py).
nlohmann::json PdfFacts(const std::string& pdf, const std::string& password = "");

// A clock reading: the local time and its offset east of UTC in minutes.
platform::LocalTime At(int year, int month, int day, int hour, int minute, int second,
                       int utc_offset_minutes = 0);

}  // namespace tess::test
