#include "common/edition.h"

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

}  // namespace tess::common
