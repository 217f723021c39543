#include "api/deskew.h"

#include "imaging/deskew/deskew.h"

namespace tess::api {

bool ConvDeskewImage(tess::imaging::Image& image) {
    return tess::imaging::DeskewImage(image);
}

}  // namespace tess::api
