#include "common/edition.h"

#include <cctype>
#include <string>

#ifndef TESSALINE_EDITION
#define TESSALINE_EDITION "birch"
#endif

namespace tess::common {

std::string_view EditionKey() {
    return TESSALINE_EDITION;
}

std::string_view EditionExtensions(std::string_view edition_key) {
    if (edition_key == "alder")
        return ".bmp.gif.jpg.jpeg.png.ico.tif.tiff.tga.pcx.wbmp.wmf.emf.jp2.jpc.pgx.pnm.ras.jbg."
               "mng.ska.raw.psd.art.avs.cals.cur.cut.dcm.dcx.dib.dpx.fax.fits.jng.mat.mono.otb."
               "p7.palm.pdb.pam.pbm.pgm.ppm.pcd.picon.pict.pix.ptif.pwp.rla.rle.sct.sfw.sgi.sun."
               "tim.vicar.viff.wpg.xbm.xcf.xpm.xwd";
    if (edition_key == "birch") return ".tif.tiff.bmp";
    if (edition_key == "cedar") return ".jpg.jpeg.bmp.jp2.jpc";
    return {};
}

bool MatchesExtensionList(std::string_view path, std::string_view extensions) {
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    // A name without an extension can never be an image of the edition: it
    // would only fail later in the conversion.
    if (dot == std::string_view::npos || dot + 1 == name.size()) return false;
    std::string ext(name.substr(dot));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Each entry runs from one dot to the next.
    size_t start = extensions.find('.');
    while (start != std::string_view::npos) {
        size_t next = extensions.find('.', start + 1);
        if (extensions.substr(start, next - start) == ext) return true;
        start = next;
    }
    return false;
}

}  // namespace tess::common
