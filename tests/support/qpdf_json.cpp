#include "support/qpdf_json.h"

#include <gtest/gtest.h>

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

}  // namespace tess::test
