#include "cli/options.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "api/conv.h"
#include "cli/text.h"
#include "common/lower.h"
#include "common/read_int.h"

namespace tess::cli {

namespace {

// Page sides outside this range cannot be a PDF page of ours, and a 0 side would
// reach a division when the image is fitted.
constexpr int kMinPageSide = 10;
constexpr int kMaxPageSide = 14399;

int InRangeOr(int value, int low, int high, int fallback) {
    return value >= low && value <= high ? value : fallback;
}

// A known name is stored in lower case; anything else empties the choice.
template <size_t N>
std::string KnownNameOrEmpty(const std::string& value, const std::array<const char*, N>& names) {
    std::string lower = common::Lower(CliTrim(value));
    for (const char* name : names) {
        if (lower == name) return lower;
    }
    return {};
}

std::string PageSizeMessage(const std::string& value) {
    return "Page Size '-s " + value + "' invalid, please check it!";
}

// The margins as they stand after every -m, top x left x right x bottom.
std::string MarginsMessage(const CliOptions& o, const std::string& page_size) {
    return "Margins '-m " + std::to_string(o.margin_top) + "x" + std::to_string(o.margin_left) +
           "x" + std::to_string(o.margin_right) + "x" + std::to_string(o.margin_bottom) +
           "' leave no room on the page '-s " + page_size + "', please check them!";
}

// "W x H": split at the first 'x' of the lower-cased value; no 'x' gives width 0.
bool ReadPageSize(const std::string& value, int& width, int& height) {
    std::string lower = common::Lower(value);
    size_t x = lower.find('x');
    if (x == std::string::npos) return false;
    int w = common::ReadLeadingInt(std::string_view(lower).substr(0, x));
    int h = common::ReadLeadingInt(std::string_view(lower).substr(x + 1));
    if (w < kMinPageSide || w > kMaxPageSide || h < kMinPageSide || h > kMaxPageSide) return false;
    width = w;
    height = h;
    return true;
}

// "T x L x R x B": each piece sets the next margin; missing ones keep their values.
void ReadMargins(const std::string& value, CliOptions& o) {
    std::string lower = common::Lower(value);
    std::array<int*, 4> fields = {&o.margin_top, &o.margin_left, &o.margin_right, &o.margin_bottom};
    size_t start = 0;
    for (int* field : fields) {
        size_t x = lower.find('x', start);
        *field = common::ReadLeadingInt(std::string_view(lower).substr(start, x - start));
        if (x == std::string::npos) break;
        start = x + 1;
    }
}

bool IsOptionElement(const std::string& arg) {
    return arg.size() == 2 && arg[0] == '-';
}

// The letters of the options that take a value.
bool TakesValue(char letter) {
    static constexpr std::string_view kLetters = "io#CGBQgsmxybwqzWP[]tjakcEunlpL";
    return kLetters.find(letter) != std::string_view::npos;
}

// A value-taking option with its value in the same word, such as -Q75.
bool IsGluedValue(const std::string& arg) {
    return arg.size() > 2 && arg[0] == '-' && TakesValue(arg[1]);
}

// Names an option whose value was not read. Left out silently, -o would send
// the PDFs beside the inputs (over files of the same name there) and -i would
// leave an input out: either refuses the command line.
void NoteDropped(CliParseResult& result, char letter, const std::string& line,
                 std::string& refusing) {
    result.dropped.push_back(line);
    if ((letter == 'o' || letter == 'i') && refusing.empty()) refusing = std::string("-") + letter;
}

std::string RefusedMessage(const std::string& option) {
    return "Option '" + option + "' left without a value, please check it!";
}

}  // namespace

CliParseResult CliParseOptions(const std::vector<std::string>& args, CliOptions& o) {
    CliParseResult result;
    if (args.empty()) {
        result.go_on = false;
        result.help_requested = true;
        return result;
    }
    std::string page_size_text;        // the accepted -s value as typed, for the message
    std::string refusing;              // -o or -i, when its value was not read
    size_t named_value = args.size();  // the element just named as a value not read
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!IsOptionElement(arg)) {
            // Stray words are skipped; a glued value is named (once: not when it
            // was just named as the value the option before could not take).
            if (IsGluedValue(arg) && i != named_value) {
                NoteDropped(result, arg[1],
                            arg + ": option left out: its value must be a word of its own (" +
                                arg.substr(0, 2) + " " + arg.substr(2) + ")",
                            refusing);
            }
            continue;
        }
        const char letter = arg[1];

        // The value is the next element unless it is missing, empty or begins
        // with '-'. Only -L has a use without a value (the daily log), when the
        // next option follows it directly. -o or -i without one (the last word,
        // or an empty one such as an unset variable gives) is named like a value
        // that begins with '-': either would otherwise vanish without a word.
        bool has_value = false;
        std::string value;
        auto take_value = [&]() {
            if ((letter == 'o' || letter == 'i') && (i + 1 >= args.size() || args[i + 1].empty())) {
                const bool missing = i + 1 >= args.size();
                NoteDropped(result, letter,
                            missing ? arg + ": option left out: no value follows it"
                                    : arg + " \"\": option left out: its value is empty",
                            refusing);
                if (!missing) named_value = ++i;
                return false;
            }
            if (i + 1 < args.size() && !args[i + 1].empty()) {
                const std::string& next = args[i + 1];
                if (next[0] != '-') {
                    value = args[++i];
                    has_value = true;
                } else if (letter != 'L' || !IsOptionElement(next)) {
                    NoteDropped(
                        result, letter,
                        arg + " " + next + ": option left out: a value cannot begin with '-'",
                        refusing);
                    named_value = i + 1;
                }
            }
            return has_value;
        };

        switch (letter) {
            case 'i':
                if (take_value()) o.input_values.push_back(value);
                break;
            case 'o':
                if (take_value()) o.output_path = value;
                break;
            case '%':
                o.include_subfolders = true;
                break;
            case '@':
                o.mirror_tree = true;
                break;
            case '#':
                if (take_value())
                    o.existing_rule = InRangeOr(common::ReadLeadingInt(value), 0, 3, 0);
                break;
            case 'C':
                if (take_value())
                    o.colour_compression = KnownNameOrEmpty(value, CONV_GREY_COLOUR_COMPRESSIONS);
                break;
            case 'G':
                if (take_value())
                    o.grey_compression = KnownNameOrEmpty(value, CONV_GREY_COLOUR_COMPRESSIONS);
                break;
            case 'B':
                if (take_value())
                    o.bw_compression = KnownNameOrEmpty(value, CONV_BLACK_WHITE_COMPRESSIONS);
                break;
            case 'Q':
                if (take_value())
                    o.jpeg_quality =
                        InRangeOr(common::ReadLeadingInt(value), 0, 100, CONV_DEFAULT_JPEG_QUALITY);
                break;
            case 'd':
                o.deskew = true;
                break;
            case 'f':
                o.stretch = true;
                break;
            case 'g':
                if (take_value()) {
                    int g = common::ReadLeadingInt(value);
                    o.rotation = (g == 90 || g == 180 || g == 270) ? g : 0;
                }
                break;
            case 's':
                if (take_value()) {
                    if (!ReadPageSize(value, o.page_width, o.page_height)) {
                        result.go_on = false;
                        result.error = PageSizeMessage(value);
                        return result;
                    }
                    page_size_text = value;
                }
                break;
            case 'm':
                if (take_value()) ReadMargins(value, o);
                break;
            case 'x':
                if (take_value()) o.dpi_x = std::min(common::ReadLeadingInt(value), 1200);
                break;
            case 'y':
                if (take_value()) o.dpi_y = std::min(common::ReadLeadingInt(value), 1200);
                break;
            case 'b':
                if (take_value())
                    o.bookmark_kind = InRangeOr(common::ReadLeadingInt(value), 1, 4, 1);
                break;
            case 'e':
                o.bookmark_first_page_only = true;
                break;
            case 'w':
                if (take_value()) o.text_watermark = value;
                break;
            case 'q':
                if (take_value())
                    o.text_watermark_position = InRangeOr(common::ReadLeadingInt(value), 0, 8, 0);
                break;
            case 'z':
                if (take_value())
                    o.text_watermark_size = std::min(common::ReadLeadingInt(value), 200);
                break;
            case 'W':
                if (take_value()) o.image_watermark = value;
                break;
            case 'P':
                if (take_value())
                    o.image_watermark_position = InRangeOr(common::ReadLeadingInt(value), 0, 8, 0);
                break;
            case '[':
                if (take_value())
                    o.image_watermark_width =
                        InRangeOr(common::ReadLeadingInt(value), 0, 10000, 100);
                break;
            case ']':
                if (take_value())
                    o.image_watermark_height =
                        InRangeOr(common::ReadLeadingInt(value), 0, 10000, 100);
                break;
            case 't':
                if (take_value()) o.title = value;
                break;
            case 'j':
                if (take_value()) o.subject = value;
                break;
            case 'a':
                if (take_value()) o.author = value;
                break;
            case 'k':
                if (take_value()) o.keywords = value;
                break;
            case 'c':
                if (take_value()) o.creator = value;
                break;
            case 'E':
                if (take_value()) o.producer = value;
                break;
            case 'u':
                if (take_value()) o.user_password = value;
                break;
            case 'n':
                if (take_value()) o.owner_password = value;
                break;
            case 'l':
                if (take_value()) {
                    int l = common::ReadLeadingInt(value);
                    o.key_length = (l == 40 || l == 128) ? l : 128;
                }
                break;
            case 'p':
                if (take_value()) o.permissions = InRangeOr(common::ReadLeadingInt(value), 1, 7, 0);
                break;
            case 'L':
                // No value at all goes back to the daily log.
                take_value();
                if (common::Lower(CliTrim(value)) == "off") {
                    o.write_log = false;
                } else {
                    o.log_path = value;
                }
                break;
            case 'M':
                o.show_message = false;
                break;
            case 'v':
                o.open_output = true;
                break;
            case '?':
                result.help_requested = true;
                break;
            default:
                break;  // unknown letters are skipped with their words
        }
    }

    if (!refusing.empty()) {
        result.go_on = false;
        result.error = RefusedMessage(refusing);
        return result;
    }

    // Margins that leave no room for the image on a fixed page stop the run like a
    // bad page size: no fit could place anything there.
    if (o.page_width > 0) {
        int64_t area_w = int64_t{o.page_width} - o.margin_left - o.margin_right;
        int64_t area_h = int64_t{o.page_height} - o.margin_top - o.margin_bottom;
        if (area_w < 1 || area_h < 1) {
            result.go_on = false;
            result.error = MarginsMessage(o, page_size_text);
        }
    }
    return result;
}

}  // namespace tess::cli
