#include "cli/help.h"

#include "cli/edition.h"
#include "common/edition.h"
#include "platform/paths.h"

namespace tess::cli {

namespace {

// The edition's extensions, as many to a line as fit in 80 columns.
std::string AcceptedLines() {
    const std::string words = CliExtensionWords(common::EditionExtensions(common::EditionKey()));
    if (words.empty()) return "This edition takes no input files.\n";
    std::string text = "Converts images into PDF; accepted extensions:\n";
    std::string line = " ";
    size_t start = 0;
    while (start < words.size()) {
        size_t end = words.find(' ', start);
        if (end == std::string::npos) end = words.size();
        const std::string word = words.substr(start, end - start);
        if (line.size() + 1 + word.size() > 79) {
            text += line + "\n";
            line = " ";
        }
        line += " " + word;
        start = end + 1;
    }
    return text + line + "\n";
}

}  // namespace

std::string CliUsageText() {
    return "Usage: tessaline-cli -i FILE|FOLDER [-i ...] [-o OUTPUT.pdf|FOLDER] [options]\n" +
           AcceptedLines() +
           "\n"
           "  -i PATH     input file or folder (any number)   -%  include subfolders\n"
           "  -o PATH     one PDF for all inputs, or a folder  -@  mirror the folder tree\n"
           "  -# N        existing output: 0 numbered name, 1 overwrite, 2 append, 3 skip\n"
           "  -C/-G NAME  colour/grey compression: lzw zip packbits jpeg\n"
           "  -B NAME     black-and-white compression: lzw zip g3 g4\n"
           "  -Q N        JPEG quality 0-100     -d  deskew     -g N  rotation 0/90/180/270\n"
           "  -s WxH      page size in points    -m TxLxRxB  margins   -f  stretch\n"
           "  -x/-y DPI   resolution for pages sized from the image\n"
           "  -w TEXT -q POS -z SIZE            text watermark\n"
           "  -W FILE -P POS -[ W -] H          image watermark\n"
           "  -b 1-4 [-e] bookmarks: page number, name, name.ext, full path\n"
           "  -t -j -a -k -c TEXT  title, subject, author, keywords, creator   -E producer\n"
           "  -u/-n PASSWORD  user/owner password   -l 40|128 key   -p 1-7 permissions\n"
           "  -L PATH|off log file   -M no success line   -v open the PDF   -? help\n"
           "\n"
           "Each option and its value are separate words: -Q 75, not -Q75.\n"
           "Exit code: 0 all converted, 1 some failed, 2 nothing converted.\n";
}

std::string CliHelpPath() {
    return platform::FindProgramDataFile("help.html");
}

}  // namespace tess::cli
