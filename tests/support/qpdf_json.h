#pragma once
// qpdf's JSON view of a written file: what a PDF holds, read by a tool we did not
// write.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tess::test {

// `qpdf --json=2` of the whole file (decrypted with the password when given). A
// failure of qpdf fails the test and gives a discarded value.
nlohmann::json QpdfJson(const std::string& pdf, const std::string& password = "");

// The objects of that view ("obj:N 0 R" keys, and "trailer"); empty when qpdf
// failed.
nlohmann::json QpdfObjects(const std::string& pdf, const std::string& password = "");

// The value of an indirect reference such as "4 0 R" among QpdfObjects.
const nlohmann::json& Deref(const nlohmann::json& objects, const std::string& reference);

// The dictionary of object "N 0 R" (or "trailer") in a QpdfJson view: its
// "value", or its stream's "dict"; null when there is none.
const nlohmann::json& ObjectOf(const nlohmann::json& doc, const std::string& ref);

// The trailer's /Info dictionary in a QpdfJson view.
const nlohmann::json& InfoOf(const nlohmann::json& doc);

// The objects of the file's cross-reference ("N G R") that nothing reached from
// the trailer names: bytes a writer left behind. Empty for a file without any
// (and when qpdf failed, which fails the test).
std::vector<std::string> UnreferencedObjects(const std::string& pdf,
                                             const std::string& password = "");

}  // namespace tess::test
