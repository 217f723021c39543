#pragma once
// Why an input, one of its pages or an output failed, carried as its parts from
// where it happened to where a person is told (a line on standard error, a row's
// tooltip, a log record), so that no layer takes another's text apart.
#include <string>

namespace tess::jobs {

class JobOutputDocument;

struct JobFailure {
    // The file it is about when that is not the input it is told for: a
    // temporary file written on the way, or the output document's own file.
    std::string file;
    // The input's page, from 1; 0 for none in particular.
    int page = 0;
    // What went wrong; empty while nothing did.
    std::string cause;

    bool empty() const { return cause.empty(); }
};

// The Conversion API's last failure, by its parts.
JobFailure JobLastApiFailure();

// Whether `f` is the output document's own file failing: the output's own line
// or message tells it, not the input's.
bool JobIsOutputFailure(const JobFailure& f, const JobOutputDocument& out);

// The failure as one text for a person, told for an input: "page 3: cause", or
// "file: cause" when it is about another file (the output document by the name
// it has or would have had).
std::string JobFailureText(const JobFailure& f, const JobOutputDocument* out = nullptr);

// What a person is told of an image watermark left out of the pages, and why:
// "/marks/logo.tif: image watermark left out: No such file or directory".
std::string JobWatermarkNotice(const std::string& watermark, const JobFailure& f);
// What a person is told of a PDF appended to while password security was asked
// for: the file keeps its own security, so the pages added are not protected.
std::string JobSecurityNotAppliedNotice(const std::string& written);

}  // namespace tess::jobs
