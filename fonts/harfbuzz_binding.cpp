// HarfBuzz's subsetter, bound on the first subset (see platform/lazy_library.h): the
// functions subset_font.cpp calls. libharfbuzz-subset brings libharfbuzz (and with
// it FreeType and glib) along, and its handle reaches the functions of both.
// Without the library no subset can be made, and the font says so.
#include <hb-subset.h>
#include <hb.h>

#include "platform/lazy_library.h"

#ifndef TESSALINE_HARFBUZZ_SUBSET_SONAME
#define TESSALINE_HARFBUZZ_SUBSET_SONAME "libharfbuzz-subset.so.0"
#endif

namespace {
tess::platform::LazyLibrary harfbuzz(TESSALINE_HARFBUZZ_SUBSET_SONAME);
}  // namespace

LAZY_FORWARD(harfbuzz, hb_blob_t*, hb_blob_create,
             (const char* data, unsigned int length, hb_memory_mode_t mode, void* user_data,
              hb_destroy_func_t destroy),
             (data, length, mode, user_data, destroy))
LAZY_FORWARD(harfbuzz, void, hb_blob_destroy, (hb_blob_t * blob), (blob))
LAZY_FORWARD(harfbuzz, const char*, hb_blob_get_data, (hb_blob_t * blob, unsigned int* length),
             (blob, length))
LAZY_FORWARD(harfbuzz, hb_face_t*, hb_face_create, (hb_blob_t * blob, unsigned int index),
             (blob, index))
LAZY_FORWARD(harfbuzz, void, hb_face_destroy, (hb_face_t * face), (face))
LAZY_FORWARD(harfbuzz, hb_blob_t*, hb_face_reference_blob, (hb_face_t * face), (face))
LAZY_FORWARD(harfbuzz, hb_tag_t, hb_tag_from_string, (const char* str, int len), (str, len))
LAZY_FORWARD(harfbuzz, void, hb_set_add, (hb_set_t * set, hb_codepoint_t codepoint),
             (set, codepoint))
LAZY_FORWARD_OR(harfbuzz, hb_codepoint_t, hb_map_get, (const hb_map_t* map, hb_codepoint_t key),
                (map, key), HB_MAP_VALUE_INVALID)
LAZY_FORWARD(harfbuzz, hb_subset_input_t*, hb_subset_input_create_or_fail, (), ())
LAZY_FORWARD(harfbuzz, void, hb_subset_input_destroy, (hb_subset_input_t * input), (input))
LAZY_FORWARD(harfbuzz, hb_set_t*, hb_subset_input_glyph_set, (hb_subset_input_t * input), (input))
LAZY_FORWARD(harfbuzz, hb_set_t*, hb_subset_input_set,
             (hb_subset_input_t * input, hb_subset_sets_t set_type), (input, set_type))
LAZY_FORWARD(harfbuzz, hb_subset_plan_t*, hb_subset_plan_create_or_fail,
             (hb_face_t * face, const hb_subset_input_t* input), (face, input))
LAZY_FORWARD(harfbuzz, hb_face_t*, hb_subset_plan_execute_or_fail, (hb_subset_plan_t * plan),
             (plan))
LAZY_FORWARD(harfbuzz, void, hb_subset_plan_destroy, (hb_subset_plan_t * plan), (plan))
LAZY_FORWARD(harfbuzz, const hb_map_t*, hb_subset_plan_old_to_new_glyph_mapping,
             (const hb_subset_plan_t* plan), (plan))
