// The codec module's one exported function: the table of its decoders.
#include "imaging/codec_module.h"
#include "imaging/codecs.h"

extern "C" __attribute__((visibility("default"))) const tess::imaging::CodecTable*
tessaline_codec_table() {
    using namespace tess::imaging;
    static const CodecTable table{
        sizeof(CodecTable),     &codecs::MagickReadHeader, &codecs::MagickLoad,
        &codecs::MagickLoadAll, &codecs::MagickEncodeJpeg, &codecs::Jpeg2000ReadHeader,
        &codecs::Jpeg2000Load,  &codecs::RawReadHeader,    &codecs::RawLoad,
        &detail::ClearFailure,  &LastImageFailure};
    return &table;
}
