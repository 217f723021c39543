#pragma once
// The failures the programs tell of inputs and outputs, each a common::Failure:
// the Conversion API's, an input's as told with its name, and the notices that
// do not make an input fail (an image watermark left out, security not applied).
#include <string>

#include "common/failure.h"

namespace tess::jobs {

// The Conversion API's last failure, by its parts.
common::Failure JobLastApiFailure();

// `why` told for the input `path`, which it names first: "/in/a.tif: page 3:
// cause", or "/in/a.tif: /tmp/x: cause" where it is about another file. Its kind
// is kInput: the input is what failed, whatever the cause names.
common::Failure JobInputFailure(const std::string& path, const common::Failure& why);

// An image watermark left out of the pages, and why: "/marks/logo.tif: image
// watermark left out: No such file or directory", or `why` itself where it names
// another file that failed on the way.
common::Failure JobWatermarkNotice(const std::string& watermark, const common::Failure& why);
// A PDF appended to while password security was asked for: the file keeps its
// own security, so the pages added are not protected.
common::Failure JobSecurityNotAppliedNotice(const std::string& written);

}  // namespace tess::jobs
