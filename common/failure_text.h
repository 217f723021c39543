#pragma once
// A failure told in one line for a person, as the Conversion API's last failure and
// the programs' lines and tooltips give it: "file: page N: cause".
#include <string>
#include <string_view>

namespace tess::common {

// "file: page N: cause", the file and the page only where they are known (a file
// that is not empty, a page from 1); empty when there is no cause.
std::string FailureLine(std::string_view file, int page, std::string_view cause);

}  // namespace tess::common
