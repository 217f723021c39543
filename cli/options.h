#pragma once
// The settings of one run of tessaline-cli, read from its argument vector.
#include <string>
#include <vector>

#include "api/conv.h"

namespace tess::cli {

// Existing-output rules of -#.
enum CliExistingRule {
    kCliNumberedName = 0,
    kCliOverwrite = 1,
    kCliAppend = 2,
    kCliSkip = 3,
};

struct CliOptions {
    // Compression names per colour class; empty sends no choice for that class.
    std::string colour_compression = "jpg";        // -C
    std::string grey_compression = "jpg";          // -G
    std::string bw_compression = "g4";             // -B
    bool deskew = false;                           // -d
    int jpeg_quality = CONV_DEFAULT_JPEG_QUALITY;  // -Q 0..100
    bool stretch = false;                          // -f
    int rotation = 0;                              // -g 0, 90, 180, 270
    // Fixed page size in points (-s); 0 x 0 sizes each page from its image.
    int page_width = 0;
    int page_height = 0;
    int dpi_x = 0;  // -x, at most 1200; 0 takes one point per pixel
    int dpi_y = 0;  // -y
    int margin_top = 0, margin_left = 0, margin_right = 0, margin_bottom = 0;  // -m
    std::string text_watermark;             // -w (UTF-8 as given)
    int text_watermark_position = 0;        // -q 0..8
    int text_watermark_size = 0;            // -z, at most 200; 0 or less is automatic
    std::string image_watermark;            // -W
    int image_watermark_position = 0;       // -P 0..8
    int image_watermark_width = 0;          // -[ 0..10000; 0 takes the image's pixel size
    int image_watermark_height = 0;         // -]
    int bookmark_kind = 0;                  // -b 1..4; 0 no bookmarks
    bool bookmark_first_page_only = false;  // -e
    int permissions = 0;                    // -p 1..7: 1 print, 2 copy, 4 modify
    int key_length = 0;                     // -l 40 or 128; 0 not given
    std::string user_password;              // -u
    std::string owner_password;             // -n
    std::string title, subject, author, keywords, creator;  // -t -j -a -k -c
    std::string producer;                                   // -E; empty takes ours
    int existing_rule = 0;            // -#: 0 numbered new name, 1 overwrite, 2 append, 3 skip
    bool open_output = false;         // -v
    std::string output_path;          // -o: one PDF or a folder
    bool show_message = true;         // -M clears it
    bool write_log = true;            // -L off clears it
    std::string log_path;             // -L; empty is the daily log
    bool include_subfolders = false;  // -%
    bool mirror_tree = false;         // -@
    std::vector<std::string> input_values;  // every -i, in the order given
};

struct CliParseResult {
    bool go_on = true;            // false: nothing is converted
    bool help_requested = false;  // an empty command line or -? asked for the help page
    std::string error;            // the user's message when the command line is refused
    // One line for each option whose value was not read (glued to its letter, or
    // beginning with '-'), such as "-Q75: option left out: ...". A -i or -o among
    // them refuses the command line.
    std::vector<std::string> dropped;
};

inline constexpr const char* kCliMessageTitle = "Tessaline Command Line";

// Reads the arguments after the program name into `options` (which holds the
// defaults on entry). Each element that is exactly '-' plus a letter is an
// option; its value is the next element unless that is missing or starts with
// '-'. Stray words are skipped; a value glued to its letter (-Q75) or one that
// begins with '-' is not read, and is named in `dropped`.
CliParseResult CliParseOptions(const std::vector<std::string>& args, CliOptions& options);

}  // namespace tess::cli
