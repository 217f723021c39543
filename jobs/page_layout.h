#pragma once
// Page geometry shared by both programs, in whole points with y measured down
// from the top edge of the page. Nothing here calls the Conversion API.
#include <optional>
#include <vector>

namespace tess::jobs {

struct JobBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// The range a page side sized from its image is held to. The command line keeps
// 10..14000; the dialog program holds its sides to what the page-size code
// accepts, 10..14399.
struct JobSideLimits {
    int min = 10;
    int max = 14000;
};
inline constexpr JobSideLimits kJobCliSides{10, 14000};
inline constexpr JobSideLimits kJobDialogSides{10, 14399};

// One side of a page sized from its image: one point per pixel when `dpi` is 0
// (or less), else pixels at `dpi`, rounded; held to `limits`.
int JobPageSideFromPixels(int pixels, int dpi, JobSideLimits limits);

// Both sides of a page sized from an image of pw x ph pixels, each side as
// JobPageSideFromPixels gives it, except that a side held to a limit takes the
// other with it: both are scaled by one factor, so the page keeps the image's
// proportions (a side that factor puts beyond the other limit is still held).
JobBox JobPageSizeFromPixels(int pw, int ph, int xdpi, int ydpi, JobSideLimits limits);

// The box for an image of pw x ph pixels in an area of aw x ah points: the whole
// area with `stretch`, else the largest box of the image's proportions (the
// vertical ratio through a 32-bit float; it wins a tie). False when the image's
// size is unknown (0) or the area is empty: nothing can be placed.
bool JobFitBox(int aw, int ah, int pw, int ph, bool stretch, int& bw, int& bh);

// The page of a paper size of the dialog program's list: 1 A3, 2 A4, 3 A5, 4 B5,
// 5 Letter, 6 Legal, 7 custom (`custom_w` x `custom_h`, held to kJobDialogSides,
// Letter when either is 0). 0 (the image's own size) and unknown values give
// none: the caller sizes 0 from the image and treats others as Letter.
std::optional<JobBox> JobPaperSize(int page_size, int custom_w, int custom_h);

// The area inside the margins of a page W x H, or none when the margins leave no
// content box (or are negative).
std::optional<JobBox> JobContentBox(int page_w, int page_h, int top, int left, int right,
                                    int bottom);

// The N-up grid of `layout` images per page: 1 (1 x 1), 2, 4, 6, 9, 16; `order`
// 0 fills rows first, 1 columns first. Any other layout counts as 1.
struct JobGrid {
    int layout = 1;
    int columns = 1, rows = 1;
    bool by_columns = false;
};
JobGrid JobGridFor(int layout, int order);

// Cell `k` (from 0, taken modulo the layout) of the grid over `content`: each cell
// content.width / columns x content.height / rows, truncated.
JobBox JobCellBox(const JobGrid& grid, const JobBox& content, int k);

// The box of an image pw x ph fitted into `cell` and centred in it; none when
// nothing can be placed.
std::optional<JobBox> JobPlaceInCell(const JobBox& cell, int pw, int ph, bool stretch);

// One border line, from the page's top-left corner.
struct JobLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The frame of the content area and the dividers of the grid, in drawing order;
// empty for layout 1 or when the content box is empty.
std::vector<JobLine> JobBorderLines(const JobGrid& grid, const JobBox& content);
// Line width of the border lines of a page W points wide: W / 200, at least 1.
int JobBorderWidth(int page_w);

}  // namespace tess::jobs
