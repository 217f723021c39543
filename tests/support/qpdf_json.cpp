#include "support/qpdf_json.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <vector>

#include "support/run_command.h"

namespace tess::test {

nlohmann::json QpdfJson(const std::string& pdf, const std::string& password) {
    std::vector<std::string> argv = {"qpdf", "--json=2"};
    if (!password.empty()) argv.push_back("--password=" + password);
    argv.push_back(pdf);
    CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out, nullptr, false);
}

nlohmann::json QpdfObjects(const std::string& pdf, const std::string& password) {
    nlohmann::json doc = QpdfJson(pdf, password);
    if (!doc.is_object() || !doc.contains("qpdf") || doc["qpdf"].size() < 2)
        return nlohmann::json::object();
    return doc["qpdf"][1];
}

const nlohmann::json& Deref(const nlohmann::json& objects, const std::string& reference) {
    return objects.at("obj:" + reference).at("value");
}

const nlohmann::json& ObjectOf(const nlohmann::json& doc, const std::string& ref) {
    static const nlohmann::json kNull;
    const std::string key = ref == "trailer" ? ref : "obj:" + ref;
    if (!doc.is_object() || !doc.contains("qpdf")) return kNull;
    for (const auto& part : doc["qpdf"]) {
        if (!part.is_object() || !part.contains(key)) continue;
        const auto& obj = part[key];
        if (obj.contains("value")) return obj["value"];
        if (obj.contains("stream")) return obj["stream"]["dict"];
    }
    return kNull;
}

const nlohmann::json& InfoOf(const nlohmann::json& doc) {
    const auto& trailer = ObjectOf(doc, "trailer");
    static const nlohmann::json kNull;
    if (!trailer.contains("/Info")) return kNull;
    return ObjectOf(doc, trailer["/Info"].get<std::string>());
}

std::vector<std::string> UnreferencedObjects(const std::string& pdf, const std::string& password) {
    const nlohmann::json objects = QpdfObjects(pdf, password);
    // In qpdf's view a reference is the only value written "N G R" (strings carry
    // a prefix, names a slash).
    static const std::regex kReference("[0-9]+ [0-9]+ R");
    std::set<std::string> reached;
    std::vector<const nlohmann::json*> pending;
    if (objects.contains("trailer")) pending.push_back(&objects["trailer"]);
    while (!pending.empty()) {
        const nlohmann::json* value = pending.back();
        pending.pop_back();
        if (value->is_string()) {
            const std::string& text = value->get_ref<const std::string&>();
            if (std::regex_match(text, kReference) && reached.insert(text).second &&
                objects.contains("obj:" + text))
                pending.push_back(&objects["obj:" + text]);
        } else if (value->is_structured()) {
            for (const auto& item : *value) pending.push_back(&item);
        }
    }
    std::vector<std::string> unreferenced;
    for (const auto& [key, value] : objects.items()) {
        if (key.rfind("obj:", 0) == 0 && reached.count(key.substr(4)) == 0)
            unreferenced.push_back(key.substr(4));
    }
    return unreferenced;
}

}  // namespace tess::test
