#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/info.h"
#include "engine/text_encoding.h"
#include "state_support.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

namespace tess::test {
namespace {

// An ended one-page document with `set` applied before its page.
template <typename Set>
std::string Written(const std::string& name, Set&& set, int keyLength = 0) {
    const std::string path = TestPdfPath(name);
    PdfDocument* d = PdfCreateDocument(path.c_str());
    EXPECT_NE(d, nullptr);
    if (d == nullptr) return path;
    set(d);
    if (keyLength != 0) {
        EXPECT_EQ(PdfSetSecurity(d, 1, 0, keyLength, "owner", ""), 1);
    }
    PdfBeginPage(d, 100, 100);
    PdfEndPage(d);
    EXPECT_EQ(PdfEndDocument(d), 1);
    return path;
}

TEST(Info, StandardKeysTrappedAndCustomEntries) {
    const std::string path = Written("info-keys", [](PdfDocument* d) {
        PdfSetInfo(d, "Title", "First title");
        PdfSetInfo(d, "Title", "A (nested) title \\ ok");  // replaces
        PdfSetInfo(d, "Author", "Ann Author");
        PdfSetInfo(d, "Subject", "Subject");
        PdfSetInfo(d, "Keywords", "one two");
        PdfSetInfo(d, "Creator", "Tests");
        PdfSetInfo(d, "Trapped", "True");
        PdfSetInfo(d, "Client", "First");
        PdfSetInfo(d, "Client", "Second");  // one key, its newest value
        PdfSetInfo(d, "Tab\tKey\x01", "odd");
        PdfSetInfo(d, "Producer", "refused");
        PdfSetInfo(d, "CreationDate", "D:19990101000000");
        PdfSetInfo(d, "ModDate", "D:19990101000000");
        PdfSetInfo(d, "Has Blank", "refused");
        PdfSetInfo(d, "Slash/Key", "refused");
        PdfSetInfo(d, "Empty", "");
        PdfSetInfo(d, "", "no key");
    });
    ASSERT_TRUE(PdfIsClean(path));
    const auto json = QpdfJson(path);
    const auto& info = InfoOf(json);
    ASSERT_TRUE(info.is_object());
    EXPECT_EQ(info["/Title"], "u:A (nested) title \\ ok");
    EXPECT_EQ(info["/Author"], "u:Ann Author");
    EXPECT_EQ(info["/Subject"], "u:Subject");
    EXPECT_EQ(info["/Keywords"], "u:one two");
    EXPECT_EQ(info["/Creator"], "u:Tests");
    EXPECT_EQ(info["/Trapped"], "/True");
    EXPECT_EQ(info["/Client"], "u:Second");
    EXPECT_EQ(info["/Producer"], "u:" + std::string(23, ' '));
    EXPECT_EQ(info.size(), 11u) << info.dump();
    // The escaped key is read back as the same bytes.
    bool oddKey = false;
    for (const auto& [key, value] : info.items()) oddKey = oddKey || value == "u:odd";
    EXPECT_TRUE(oddKey);
    const std::string raw = ReadFile(path);
    EXPECT_NE(raw.find("/Tab#09Key#01 "), std::string::npos);
    EXPECT_EQ(raw.find("Client (First)"), std::string::npos);

    // qpdf's JSON cannot carry a name byte above 0x7E; its own view of the object can.
    const std::string high =
        Written("info-high-key", [](PdfDocument* d) { PdfSetInfo(d, "Caf\xE9\r", "value"); });
    ASSERT_TRUE(PdfIsClean(high));
    EXPECT_NE(ReadFile(high).find("/Caf#E9#0D (value)"), std::string::npos);
    CommandResult shown = RunCommand({"qpdf", "--show-object=trailer", high});
    const std::string trailer = shown.out;
    const size_t at = trailer.find("/Info ");
    ASSERT_NE(at, std::string::npos) << trailer;
    const int infoObject = std::stoi(trailer.substr(at + 6));
    shown = RunCommand({"qpdf", "--show-object=" + std::to_string(infoObject), high});
    EXPECT_NE(shown.out.find("/Caf#e9#0d (value)"), std::string::npos) << shown.out;
}

// Both dates carry the machine's own offset from UTC, whatever the zone.
TEST(Info, DatesCarryTheRealOffset) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    struct Zone {
        const char* name;
        std::vector<std::string> suffixes;  // Newfoundland: with or without summer time
    };
    int zone = 0;
    for (const Zone& z : {Zone{"Asia/Kolkata", {"+05'30'"}}, Zone{"UTC", {"+00'00'"}},
                          Zone{"America/St_Johns", {"-03'30'", "-02'30'"}}}) {
        setenv("TZ", z.name, 1);
        tzset();
        const std::string path =
            Written("info-dates-" + std::to_string(zone++), [](PdfDocument*) {});
        ASSERT_TRUE(PdfIsClean(path));
        const auto json = QpdfJson(path);
        const auto& info = InfoOf(json);
        const std::regex date(R"(u:D:\d{14}[+-]\d\d'\d\d')");
        for (const char* key : {"/CreationDate", "/ModDate"}) {
            const std::string text = info[key].get<std::string>();
            EXPECT_TRUE(std::regex_match(text, date)) << text;
            const std::string suffix = text.size() > 7 ? text.substr(text.size() - 7) : text;
            EXPECT_NE(std::find(z.suffixes.begin(), z.suffixes.end(), suffix), z.suffixes.end())
                << z.name << " " << text;
        }
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Info, ReadBackCreationDateIsEscaped) {
    const std::string path = Written("info-readback", [](PdfDocument* d) {
        d->info.oldCreationDate = "D:20200101000000) /Evil (x";
    });
    ASSERT_TRUE(PdfIsClean(path));
    const auto json = QpdfJson(path);
    const auto& info = InfoOf(json);
    EXPECT_EQ(info["/CreationDate"], "u:D:20200101000000) /Evil (x");
    EXPECT_FALSE(info.contains("/Evil"));
}

TEST(Info, ProducerAndUtf16Values) {
    const std::string title = PdfEncodeTextString("\xCE\x9B\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82");
    const std::string path = Written("info-utf16", [&](PdfDocument* d) {
        PdfSetInfo(d, "Title", title.c_str());
        PdfSetProducer(d, "Tessaline tests");
    });
    ASSERT_TRUE(PdfIsClean(path));
    const auto json = QpdfJson(path);
    const auto& info = InfoOf(json);
    EXPECT_EQ(info["/Title"], "u:\xCE\x9B\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82");
    EXPECT_EQ(info["/Producer"], "u:Tessaline tests");
}

// What a caller reads back is what the document holds: the values of the file it
// was opened on, then what it set, as text-string bytes.
TEST(Info, ReadBackThroughTheInterface) {
    const std::string title = PdfEncodeTextString("\xCE\xA9 title");
    const std::string path = Written("info-getinfo", [&](PdfDocument* d) {
        PdfSetInfo(d, "Title", title.c_str());
        PdfSetInfo(d, "Author", "Ann (Author)");
        PdfSetInfo(d, "Client", "custom");
    });
    ASSERT_TRUE(PdfIsClean(path));
    int result = 0;
    PdfDocumentPtr d(PdfOpenUpdate(path.c_str(), &result));
    ASSERT_NE(d, nullptr) << result;
    EXPECT_STREQ(PdfGetFileName(d.get()), path.c_str());
    // The encoder's extra zero byte only terminates its c_str().
    EXPECT_EQ(PdfGetInfo(d.get(), "Title"), title.substr(0, title.size() - 1));
    EXPECT_EQ(PdfGetInfo(d.get(), "Author"), "Ann (Author)");
    EXPECT_EQ(PdfGetInfo(d.get(), "Subject"), "");
    PdfSetInfo(d.get(), "Subject", "Later");
    PdfSetInfo(d.get(), "Client", "replaced");
    EXPECT_EQ(PdfGetInfo(d.get(), "Subject"), "Later");
    EXPECT_EQ(PdfGetInfo(d.get(), "Client"), "replaced");
    EXPECT_EQ(PdfGetInfo(d.get(), "Missing"), "");
    EXPECT_EQ(PdfGetInfo(nullptr, "Title"), "");
    EXPECT_STREQ(PdfGetFileName(nullptr), "");
}

TEST(Info, EncryptedValuesOfAnyLength) {
    const std::string longValue(2500, 'k');
    const std::string wide = PdfEncodeTextString("\xCE\xA9mega");
    for (int keyLength : {5, 16}) {
        const std::string path = Written(
            "info-encrypted-" + std::to_string(keyLength),
            [&](PdfDocument* d) {
                PdfSetInfo(d, "Keywords", longValue.c_str());
                PdfSetInfo(d, "Title", wide.c_str());
                PdfSetInfo(d, "Custom", "custom value");
                PdfSetInfo(d, "Trapped", "False");
                d->info.oldCreationDate = "D:20200101000000Z";
            },
            keyLength);
        ASSERT_TRUE(PdfIsClean(path, "owner"));
        const auto json = QpdfJson(path, "owner");
        const auto& info = InfoOf(json);
        EXPECT_EQ(info["/Keywords"], "u:" + longValue);
        EXPECT_EQ(info["/Title"], "u:\xCE\xA9mega");
        EXPECT_EQ(info["/Custom"], "u:custom value");
        EXPECT_EQ(info["/Trapped"], "/False");
        EXPECT_EQ(info["/CreationDate"], "u:D:20200101000000Z");
        EXPECT_EQ(ReadFile(path).find("custom value"), std::string::npos);
    }
}

TEST(Transitions, DurationAndStyleOnEveryPage) {
    const std::string path = TestPdfPath("transitions");
    PdfDocument* d = PdfCreateDocument(path.c_str());
    ASSERT_NE(d, nullptr);
    PdfBeginPage(d, 100, 100);
    PdfEndPage(d);
    PdfSetDuration(d, 2.5f);
    d->transition.style = kPdfTransDissolve;
    PdfBeginPage(d, 100, 100);
    PdfEndPage(d);
    PdfBeginPage(d, 100, 100);  // both hold until changed
    PdfEndPage(d);
    PdfSetDuration(d, 0);
    d->transition.style = kPdfTransReplace;
    PdfBeginPage(d, 100, 100);
    PdfEndPage(d);
    ASSERT_EQ(PdfEndDocument(d), 1);
    ASSERT_TRUE(PdfIsClean(path));
    const auto json = QpdfJson(path);
    auto page = [&](int i) {
        return ObjectOf(json, json["pages"][i]["object"].get<std::string>());
    };
    EXPECT_FALSE(page(0).contains("/Dur"));
    EXPECT_FALSE(page(0).contains("/Trans"));
    for (int i : {1, 2}) {
        EXPECT_EQ(page(i)["/Dur"], 2.5);
        EXPECT_EQ(page(i)["/Trans"]["/S"], "/Dissolve");
    }
    EXPECT_FALSE(page(3).contains("/Dur"));
    EXPECT_EQ(page(3)["/Trans"]["/S"], "/R");
}

}  // namespace
}  // namespace tess::test
