// Optional content of copied pages: the groups (layers) that copied pages use keep
// the state their source's default configuration gives them, so that a layer hidden
// in the source stays hidden in the output. The first source with groups gives the
// output's configuration (its name, order, locked groups, radio-button sets and
// other configurations); the groups of later sources join it, each in its own
// source's state. Groups no copied page uses are left out. Pages of one file copied
// in several turns share its groups, as they do in the file.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/copier_session.h"
#include "engine/copier_source.h"
#include "engine/document.h"
#include "engine/object_copier.h"
#include "engine/pdf.h"
#include "engine/reader/scanner.h"
#include "engine/reader/window.h"

using namespace tess::engine;

namespace {

// Values of the configuration are followed this deep, through this many objects.
constexpr int kMaxDepth = 32;
constexpr int kMaxResolves = 10000;

// Rewrites values of a source's optional-content dictionaries for the output.
struct ConfigurationWriter {
    PdfDocument* output;
    PdfCopySession& s;
    int resolves = 0;
    // Groups the output lists already: left out of what this source adds.
    const std::set<int32_t>* listed = nullptr;

    // The output's number of a copied object, or 0.
    int32_t Copied(std::string_view value) const {
        int32_t number = 0, generation = 0;
        if (!PdfParseReference(value, &number, &generation)) return 0;
        auto it = s.map.find(PdfCopyKey(number, generation));
        return it == s.map.end() ? 0 : it->second;
    }

    // `value` as the output has it: a reference to a copied object becomes its
    // number; one to a group that no copied page uses, or to a page, is left out
    // (false); one to anything else (a configuration, an array held apart) is
    // written in place. An array that loses every element is left out too.
    bool Rewrite(std::string_view value, int depth, std::string* out) {
        if (value.empty() || depth > kMaxDepth) return false;
        int32_t number = 0, generation = 0;
        std::string held;
        if (PdfParseReference(value, &number, &generation)) {
            if (int32_t copied = Copied(value)) {
                if (listed && listed->count(copied)) return false;
                *out = std::to_string(PdfWrittenNumber(output, copied)) + " 0 R";
                return true;
            }
            if (s.bytes->IsPage(number) || ++resolves > kMaxResolves ||
                !PdfCopyResolve(s, value, &held) || IsGroup(held))
                return false;
            value = held;
        }
        if (value[0] == '[') {
            std::vector<std::string_view> elements;
            if (!PdfArrayElements(value, &elements)) return false;
            *out = "[";
            size_t kept = 0;
            for (std::string_view element : elements) {
                std::string rewritten;
                if (!Rewrite(element, depth + 1, &rewritten)) continue;
                *out += (kept++ ? " " : "") + rewritten;
            }
            *out += "]";
            return kept > 0 || elements.empty();
        }
        if (value.compare(0, 2, "<<") == 0) {
            std::vector<PdfDictEntry> entries;
            if (!PdfDictEntries(value, 0, &entries)) return false;
            *out = "<<" + Entries(value, entries, {}, depth) + ">>";
            return true;
        }
        *out = std::string(value);
        return true;
    }

    // The entries of a dictionary, rewritten, but for the keys in `skip`.
    std::string Entries(std::string_view text, const std::vector<PdfDictEntry>& entries,
                        const std::vector<std::string_view>& skip, int depth) {
        std::string out;
        for (const PdfDictEntry& entry : entries) {
            const std::string_view key = text.substr(entry.key, entry.keyEnd - entry.key);
            bool skipped = false;
            for (std::string_view k : skip) skipped = skipped || key == k;
            std::string value;
            if (skipped ||
                !Rewrite(text.substr(entry.value, entry.valueEnd - entry.value), depth + 1, &value))
                continue;
            out += std::string(key) + " " + value + " ";
        }
        return out;
    }

    // The elements of array `key` of `dict`, rewritten, without the brackets; false
    // when the dictionary has no such array.
    bool Items(std::string_view dict, std::string_view key, std::string* out) {
        out->clear();
        std::string value, array;
        if (!Resolved(dict, key, &value) || value.empty() || value[0] != '[') return false;
        if (Rewrite(value, 1, &array)) *out = array.substr(1, array.size() - 2);
        return true;
    }

    // The value of `key` in `dict`, the object it names read in its place.
    bool Resolved(std::string_view dict, std::string_view key, std::string* out) {
        std::string_view value;
        return PdfDictValue(dict, key, &value) && ++resolves <= kMaxResolves &&
               PdfCopyResolve(s, value, out);
    }

    static bool IsGroup(std::string_view text) {
        std::string_view type;
        return PdfDictValue(text, "/Type", &type) && (type == "/OCG" || type == "/OCMD");
    }
};

// The groups that array `key` of `config` names, as source keys.
std::vector<uint64_t> Named(ConfigurationWriter& writer, std::string_view config,
                            std::string_view key) {
    std::vector<uint64_t> groups;
    std::string array;
    std::vector<std::string_view> elements;
    if (!writer.Resolved(config, key, &array) || !PdfArrayElements(array, &elements)) return groups;
    for (std::string_view element : elements) {
        int32_t number = 0, generation = 0;
        if (PdfParseReference(element, &number, &generation))
            groups.push_back(PdfCopyKey(number, generation));
    }
    return groups;
}

bool Has(const std::vector<uint64_t>& groups, uint64_t group) {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

std::string Joined(const std::string& a, const std::string& b) {
    return a.empty() || b.empty() ? a + b : a + " " + b;
}

}  // namespace

namespace tess::engine {

void PdfTakeOptionalContent(PdfDocument* output, PdfCopySession& s) {
    PdfCopiedOptionalContent& content = output->copier.optionalContent;
    ConfigurationWriter writer{output, s};
    std::string properties, groups, config;
    std::vector<std::string_view> listed;
    if (!writer.Resolved(s.source->existing.rootText, "/OCProperties", &properties) ||
        !writer.Resolved(properties, "/OCGs", &groups) || !PdfArrayElements(groups, &listed))
        return;
    if (!writer.Resolved(properties, "/D", &config)) config = "<<>>";
    // A group is on unless its configuration's base state is off, or lists it so.
    std::string_view base;
    const bool baseOn = !PdfDictValue(config, "/BaseState", &base) || base != "/OFF";
    const std::vector<uint64_t> on = Named(writer, config, "/ON"),
                                off = Named(writer, config, "/OFF");
    const std::string file = PdfGetFileName(s.source);
    std::set<int32_t> earlier;
    for (const PdfCopiedOptionalContent::Group& group : content.groups)
        earlier.insert(group.number);
    std::string own;
    for (std::string_view group : listed) {
        const int32_t number = writer.Copied(group);
        int32_t n = 0, g = 0;
        if (number == 0 || !PdfParseReference(group, &n, &g)) continue;
        const uint64_t key = PdfCopyKey(n, g);
        content.shared.emplace(std::make_pair(file, key), number);
        if (earlier.count(number)) continue;
        content.groups.push_back({number, !Has(off, key) && (Has(on, key) || baseOn)});
        own = Joined(own, std::to_string(PdfWrittenNumber(output, number)) + " 0 R");
    }
    if (own.empty()) return;
    writer.listed = &earlier;
    // The order shown to the person: the source's own, else its groups as listed.
    std::string items;
    if (writer.Items(config, "/Order", &items)) {
        content.ordered = true;
        own = items;
    }
    content.order = Joined(content.order, own);
    if (writer.Items(config, "/Locked", &items)) content.locked = Joined(content.locked, items);
    if (writer.Items(config, "/RBGroups", &items))
        content.radioGroups = Joined(content.radioGroups, items);
    if (content.configTaken) return;
    content.configTaken = true;
    std::vector<PdfDictEntry> entries;
    if (PdfDictEntries(config, 0, &entries))
        content.configEntries = writer.Entries(
            config, entries, {"/BaseState", "/ON", "/OFF", "/Order", "/Locked", "/RBGroups"}, 0);
    if (PdfDictEntries(properties, 0, &entries))
        content.otherEntries = writer.Entries(properties, entries, {"/OCGs", "/D"}, 0);
}

void PdfShareCopiedGroups(PdfDocument* output, PdfCopySession& s) {
    const std::string file = PdfGetFileName(s.source);
    for (const auto& [group, number] : output->copier.optionalContent.shared)
        if (group.first == file) s.map.emplace(group.second, number);
}

void PdfWriteCopiedOptionalContent(PdfDocument* document) {
    const PdfCopiedOptionalContent& content = document->copier.optionalContent;
    if (content.groups.empty()) return;
    std::string all, off;
    for (const PdfCopiedOptionalContent::Group& group : content.groups) {
        const std::string ref = std::to_string(PdfWrittenNumber(document, group.number)) + " 0 R";
        all = Joined(all, ref);
        if (!group.on) off = Joined(off, ref);
    }
    std::string text = "/OCProperties<</OCGs[" + all + "] /D<<" + content.configEntries;
    if (!off.empty()) text += "/OFF[" + off + "] ";
    if (content.ordered) text += "/Order[" + content.order + "] ";
    if (!content.locked.empty()) text += "/Locked[" + content.locked + "] ";
    if (!content.radioGroups.empty()) text += "/RBGroups[" + content.radioGroups + "] ";
    text += ">> " + content.otherEntries + ">> ";
    PdfWriteString(document, text);
}

}  // namespace tess::engine
