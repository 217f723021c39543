#include "support/hand_pdf.h"

#include <cstdio>

namespace tess::test {

std::string HandPdf::Build() const {
    std::string out = header;
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        int generation = i < generations.size() ? generations[i] : 0;
        out += std::to_string(i + 1) + " " + std::to_string(generation) + " obj\n" + objects[i] +
               "\nendobj\n";
    }
    size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t i = 0; i < offsets.size(); ++i) {
        char entry[32];
        int generation = i < generations.size() ? generations[i] : 0;
        std::snprintf(entry, sizeof entry, "%010zu %05d n \n", offsets[i], generation);
        out += entry;
    }
    std::string extra = trailer;
    for (size_t at; (at = extra.find("@XREF@")) != std::string::npos;)
        extra.replace(at, 6, std::to_string(xref));
    out += "trailer\n<<";
    if (writeSize) out += "/Size " + std::to_string(objects.size() + 1) + " ";
    out += extra + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

HandPdf OnePagePdf() {
    HandPdf pdf;
    const std::string content = "0 0 1 rg 10 10 50 50 re f";
    pdf.objects = {
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources <<>> /Contents 4 0 R>>",
        "<</Length " + std::to_string(content.size()) + ">>\nstream\n" + content + "\nendstream",
        "<</Title (Hand made) /Producer (test)>>",
    };
    pdf.trailer =
        "/Root 1 0 R /Info 5 0 R /ID [<00112233445566778899AABBCCDDEEFF> "
        "<00112233445566778899AABBCCDDEEFF>]";
    return pdf;
}

}  // namespace tess::test
