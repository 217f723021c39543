#include "jobs/fake_document_backend.h"

#include <cstdio>
#include <filesystem>

#include "support/hand_pdf.h"
#include "support/run_command.h"

namespace tess::test {

std::string MinimalPdf(const std::string& marker) {
    std::string content = "% " + marker + "\n0 0 m 10 10 l S\n";
    HandPdf pdf;
    pdf.header = "%PDF-1.4\n";
    pdf.objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    pdf.trailer = "/Root 1 0 R";
    return pdf.Build();
}

int FakeBackend::Create(const std::string& path) {
    created.push_back(path);
    if (fail_create) return 0;
    open_[next_] = path;
    return next_++;
}

int FakeBackend::Append(const std::string& path) {
    appended.push_back(path);
    if (fail_create) return 0;
    open_[next_] = path;
    appending_.insert(next_);
    return next_++;
}

bool FakeBackend::Close(int handle) {
    auto it = open_.find(handle);
    if (it == open_.end()) return false;
    std::string path = it->second;
    open_.erase(it);
    if (fail_close) return false;
    if (appending_.erase(handle) > 0) return true;  // the old pages stay as they are
    WriteFile(path, MinimalPdf(path));
    return true;
}

bool FakeBackend::DiscardAppend(int handle) {
    auto it = open_.find(handle);
    if (it == open_.end() || appending_.erase(handle) == 0) return false;
    open_.erase(it);  // the old pages stay as they are
    return !fail_close;
}

}  // namespace tess::test
