#include <gtest/gtest.h>

#include <cstring>

#include "engine_test_util.h"
#include "support/pdf_check.h"
#include "support/run_command.h"

using namespace tess::engine;

namespace {

using nlohmann::json;
using tess::test::Deref;
using tess::test::PdfIsClean;
using tess::test::ReadFile;
using tess::test::RunCommand;
using tess::test::TestPdfPath;

TEST(Security, PermissionValue) {
    const struct {
        int bits;
        int32_t p;
    } kCases[] = {{0, -3904}, {-1, -4}, {0x0F3C, -4}, {4, -3900}, {3, -3904}, {0x10, -3888}};
    for (const auto& c : kCases) EXPECT_EQ(PdfPermissionValue(c.bits), c.p) << c.bits;
}

struct Written {
    std::string path;
    bool ok = false;
};

// Writes pages with sample content and a catalog string, optionally encrypted.
Written WriteSample(const std::string& name, int keyLength, const char* owner, const char* user,
                    int level = 6, int compatibility = 14) {
    Written w{TestPdfPath(name)};
    PdfDocument* document = PdfNewDocument();
    document->compatibility = compatibility;
    PdfSetCompressLevel(document, level);
    if (keyLength && PdfSetSecurity(document, 1, 4 | 0x10, keyLength, owner, user) != 1) return w;
    if (PdfOpenOutputFile(document, w.path.c_str()) != 1) return w;
    if (!tess::test::AddSamplePages(document, 3)) return w;
    document->catalog.baseUri = "http://example.test/base(1)";
    w.ok = PdfEndDocument(document) == 1;
    return w;
}

// qpdf decrypts each file with its passwords; what it reads equals the unencrypted twin.
TEST(Security, RevisionsTwoAndThreeWithPasswords) {
    Written plain = WriteSample("engine_plain_twin", 0, nullptr, nullptr);
    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(PdfIsClean(plain.path));
    json plainObjects = tess::test::QpdfObjects(plain.path);
    const struct {
        int keyLength;
        const char* owner;
        const char* user;
        const char* revision;
    } kCases[] = {
        {5, "owner", "", "R = 2"},  {5, "owner", "user", "R = 2"},  {5, "", "", "R = 2"},
        {16, "owner", "", "R = 3"}, {16, "owner", "user", "R = 3"}, {16, "", "user", "R = 3"},
    };
    int i = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.revision) + " owner '" + c.owner + "' user '" + c.user + "'");
        Written w =
            WriteSample("engine_security_" + std::to_string(i++), c.keyLength, c.owner, c.user);
        ASSERT_TRUE(w.ok);
        EXPECT_TRUE(PdfIsClean(w.path, c.user));
        if (*c.owner) {
            EXPECT_TRUE(PdfIsClean(w.path, c.owner));
        }
        auto shown =
            RunCommand({"qpdf", "--show-encryption", std::string("--password=") + c.user, w.path});
        EXPECT_NE(shown.out.find(c.revision), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find("P = -3884"), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find(std::string("User password = ") + c.user), std::string::npos)
            << shown.out;
        if (*c.user) {
            auto refused = RunCommand({"qpdf", "--check", "--password=wrong", w.path});
            EXPECT_NE(refused.status, 0) << "a wrong password must not open it";
        }
        json objects = tess::test::QpdfObjects(w.path, c.user);
        for (int page = 0; page < 3; ++page) {
            int stream = page == 0 ? 2 : 7 + (page - 1) * 4;
            EXPECT_EQ(tess::test::QpdfStreamData(w.path, stream, c.user),
                      tess::test::SampleContent(page));
        }
        const json& catalog = Deref(objects, objects.at("trailer").at("value").at("/Root"));
        const json& plainCatalog =
            Deref(plainObjects, plainObjects.at("trailer").at("value").at("/Root"));
        EXPECT_EQ(catalog.at("/URI"), plainCatalog.at("/URI"));
        std::string file = ReadFile(w.path);
        EXPECT_EQ(file.find("example.test"), std::string::npos) << "strings are encrypted";
        EXPECT_EQ(file.find(tess::test::SampleContent(0)), std::string::npos);
        EXPECT_EQ(file.substr(0, 8), "%PDF-1.4");
    }
}

// Encryption does not depend on compression: level 0 streams are encrypted too.
TEST(Security, EncryptsUncompressedStreams) {
    Written w = WriteSample("engine_security_uncompressed", 16, "o", "", 0);
    ASSERT_TRUE(w.ok);
    ASSERT_TRUE(PdfIsClean(w.path));
    std::string file = ReadFile(w.path);
    EXPECT_NE(file.find("/Encrypt"), std::string::npos);
    EXPECT_EQ(file.find("/Filter /FlateDecode"), std::string::npos);
    EXPECT_EQ(file.find("rg 5 5 40 30 re f"), std::string::npos);
    EXPECT_EQ(tess::test::QpdfStreamData(w.path, 2), tess::test::SampleContent(0));
}

// 128-bit keys need PDF 1.4: the header is raised.
TEST(Security, RevisionThreeRaisesTheHeader) {
    Written w = WriteSample("engine_security_header", 16, "o", "u", 6, 13);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(ReadFile(w.path).substr(0, 8), "%PDF-1.4");
    EXPECT_TRUE(PdfIsClean(w.path, "u"));
    Written r2 = WriteSample("engine_security_r2_header", 5, "o", "u", 6, 13);
    ASSERT_TRUE(r2.ok);
    EXPECT_EQ(ReadFile(r2.path).substr(0, 8), "%PDF-1.3");
    EXPECT_TRUE(PdfIsClean(r2.path, "u"));
}

// Whichever comes first, a level below 1.4 never reaches the header of a 128-bit file.
TEST(Security, LaterCompatibilityKeepsRevisionThreeAtOnePointFour) {
    const struct {
        int keyLength, level;
        const char* header;
    } kCases[] = {
        {16, 13, "%PDF-1.4"}, {16, 12, "%PDF-1.4"}, {16, 15, "%PDF-1.5"}, {5, 13, "%PDF-1.3"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.keyLength) + " at " + std::to_string(c.level));
        std::string path = TestPdfPath("engine_security_late_level_" + std::to_string(c.keyLength) +
                                       "_" + std::to_string(c.level));
        PdfDocument* document = PdfNewDocument();
        ASSERT_EQ(PdfSetSecurity(document, 1, 0, c.keyLength, "o", "u"), 1);
        ASSERT_EQ(PdfOpenOutputFile(document, path.c_str()), 1);
        EXPECT_EQ(PdfSetCompatibility(document, c.level), 1);
        ASSERT_TRUE(tess::test::AddSamplePages(document, 1));
        ASSERT_EQ(PdfEndDocument(document), 1);
        EXPECT_EQ(ReadFile(path).substr(0, 8), c.header);
        EXPECT_TRUE(PdfIsClean(path, "u"));
    }
}

TEST(Security, RefusedOnceObjectsExistOrWithABadKeyLength) {
    PdfDocument* encrypted = tess::test::NewBufferDocument();
    ASSERT_EQ(PdfSetSecurity(encrypted, 1, 0, 5, "o", "u"), 1);
    tess::test::AddSamplePages(encrypted, 1);
    EXPECT_EQ(PdfSetSecurity(encrypted, 0, 0, 5, "", ""), 0) << "half the file is encrypted";
    EXPECT_EQ(encrypted->security.encrypt, 1);
    PdfDeleteDocument(encrypted);

    PdfDocument* document = tess::test::NewBufferDocument();
    EXPECT_EQ(PdfSetSecurity(document, 1, 0, 7, "o", "u"), 0);
    EXPECT_EQ(document->security.encrypt, 0);
    ASSERT_EQ(PdfBeginPage(document, 100, 100), 1);
    EXPECT_EQ(PdfSetSecurity(document, 1, 0, 5, "o", "u"), 0);
    EXPECT_EQ(document->security.encrypt, 0);
    EXPECT_EQ(PdfSetSecurity(document, 0, 0, 5, "", ""), 1) << "already off";
    PdfEndPage(document);
    PdfDeleteDocument(document);
}

// The dictionary the reader and other tools see.
TEST(Security, EncryptDictionary) {
    for (int keyLength : {5, 16}) {
        PdfDocument* document = PdfNewDocument();
        ASSERT_EQ(PdfSetSecurity(document, 1, 0, keyLength, "own", ""), 1);
        PdfOpenOutputFile(document, nullptr);
        tess::test::AddSamplePages(document, 1);
        ASSERT_EQ(PdfFinishDocument(document), 1);
        int64_t size = 0;
        const unsigned char* bytes = PdfGetOutputBuffer(document, &size);
        std::string file(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
        std::string expected = keyLength == 16
                                   ? "/Filter /Standard /V 2 /Length 128 /R 3 /P -3904 /O<"
                                   : "/Filter /Standard /V 2 /Length 40 /R 2 /P -3904 /O<";
        EXPECT_NE(file.find(expected), std::string::npos);
        if (keyLength == 16) {
            // U of revision 3: 16 defined bytes, then 16 zero bytes.
            size_t u = file.find("/U<") + 3;
            EXPECT_EQ(file.substr(u + 32, 32), std::string(32, '0'));
        }
        PdfDeleteDocument(document);
    }
}

// A 40-character password is used by its first 32 characters.
TEST(Security, LongPasswordsUseTheirFirst32Bytes) {
    const std::string longPassword(40, 'k');
    Written w = WriteSample("engine_security_long_password", 16, "owner", longPassword.c_str());
    ASSERT_TRUE(w.ok);
    EXPECT_TRUE(PdfIsClean(w.path, longPassword.substr(0, 32)));
}

// Authentication of an opened file: its U and O against the passwords given.
TEST(Security, AuthenticatesUserAndOwnerPasswords) {
    for (int keyLength : {5, 16}) {
        for (bool emptyUser : {true, false}) {
            SCOPED_TRACE(std::to_string(keyLength) + (emptyUser ? " empty user" : " user"));
            PdfDocument* writer = PdfNewDocument();
            ASSERT_EQ(PdfSetSecurity(writer, 1, -1, keyLength, "owner", emptyUser ? "" : "user"),
                      1);
            PdfSecurity written = writer->security;
            PdfDeleteDocument(writer);

            auto open = [&](const char* owner, const char* user) {
                PdfDocument* reader = PdfNewDocument();
                PdfSecurity& s = reader->security;
                s = PdfSecurity{};
                s.keyLength = written.keyLength;
                s.permissions = written.permissions;
                std::memcpy(s.O, written.O, 32);
                std::memcpy(s.U, written.U, 32);
                std::memcpy(s.fileId, written.fileId, 16);
                s.ownerLength = static_cast<int32_t>(std::strlen(owner));
                std::memcpy(s.ownerPassword, owner, static_cast<size_t>(s.ownerLength));
                s.userLength = static_cast<int32_t>(std::strlen(user));
                std::memcpy(s.userPassword, user, static_cast<size_t>(s.userLength));
                int result = PdfAuthenticate(reader);
                bool sameKey = std::memcmp(reader->security.fileKey, written.fileKey, 16) == 0;
                PdfDeleteDocument(reader);
                return result == 1 && sameKey;
            };
            EXPECT_EQ(open("", ""), emptyUser) << "what every open of an existing file tries";
            EXPECT_TRUE(open("owner", ""));
            EXPECT_FALSE(open("nobody", "wrong"));
            if (!emptyUser) {
                EXPECT_TRUE(open("", "user"));
            }
        }
    }
}

}  // namespace

namespace {

// One page rendered by mutool at 72 dpi, as binary PPM.
std::string Render(const std::string& path, int page, const std::string& password) {
    std::vector<std::string> argv = {"mutool", "draw", "-q", "-F", "ppm", "-o", "-"};
    if (!password.empty()) argv.insert(argv.end(), {"-p", password});
    argv.push_back(path);
    argv.push_back(std::to_string(page));
    auto r = RunCommand(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The pages a viewer shows from an encrypted file are those of its plain twin, and the
// filled rectangle is where the content put it.
TEST(Security, EncryptedPagesRenderLikeTheirTwin) {
    Written plain = WriteSample("engine_render_plain", 0, nullptr, nullptr);
    Written r2 = WriteSample("engine_render_r2", 5, "o", "pw");
    Written r3 = WriteSample("engine_render_r3", 16, "o", "pw", 0);
    ASSERT_TRUE(plain.ok && r2.ok && r3.ok);
    EXPECT_TRUE(PdfIsClean(r2.path, "pw"));
    EXPECT_TRUE(PdfIsClean(r3.path, "pw"));
    for (int page = 1; page <= 3; ++page) {
        std::string expected = Render(plain.path, page, "");
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Render(r2.path, page, "pw"), expected) << "page " << page;
        EXPECT_EQ(Render(r3.path, page, "pw"), expected) << "page " << page;
    }
    // Page 1 is 72 x 72 points; its rectangle spans x 5-45 and y 5-35 from the bottom.
    std::string ppm = Render(plain.path, 1, "");
    ASSERT_EQ(ppm.substr(0, 13), "P6\n72 72\n255\n");
    auto pixel = [&](int x, int y) {
        size_t at = 13 + (static_cast<size_t>(y) * 72 + static_cast<size_t>(x)) * 3;
        return std::vector<int>{static_cast<unsigned char>(ppm[at]),
                                static_cast<unsigned char>(ppm[at + 1]),
                                static_cast<unsigned char>(ppm[at + 2])};
    };
    auto inside = pixel(25, 72 - 20);
    EXPECT_LE(inside[0], 2);
    EXPECT_NEAR(inside[1], 77, 3);
    EXPECT_NEAR(inside[2], 153, 3);
    EXPECT_EQ(pixel(60, 10), (std::vector<int>{255, 255, 255}));
}

}  // namespace

namespace {

// Key lengths read from a hostile file never act as sizes.
TEST(Security, HostileKeyLengthsFailAuthentication) {
    for (int keyLength : {0, -1, 7, 17, 1000, -2147483647 - 1}) {
        PdfDocument* document = PdfNewDocument();
        document->security.keyLength = keyLength;
        std::memset(document->security.O, 0xAB, 32);
        std::memset(document->security.U, 0xCD, 32);
        EXPECT_EQ(PdfAuthenticate(document), 0) << keyLength;
        unsigned char padded[32];
        PdfRecoverUserPassword(document, padded);
        unsigned char key[16];
        size_t length = 99;
        PdfObjectKey(document, 12, 0, key, &length);
        EXPECT_LE(length, 16u);
        PdfDeleteDocument(document);
    }
}

}  // namespace
