// Font lookup: rows found again, rows added, the CJK path and its refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document.h"
#include "engine/pdf.h"
#include "fonts/font_layer.h"

namespace {

// A document whose output stays in its buffer, at the given PDF version.
PdfDocumentPtr NewDoc(int compatibility = 14) {
    PdfDocumentPtr doc(PdfCreateDocument(nullptr));
    if (doc) PdfSetCompatibility(doc.get(), compatibility);
    return doc;
}

int Rows(PdfDocument* d) {
    return static_cast<int>(d->fonts.rows.size());
}

}  // namespace

TEST(FindFont, OneRequestOneRowAndOneObject) {
    PdfDocumentPtr doc = NewDoc();
    const int first = PdfFindFont(doc.get(), "Times-Roman", "host", 0);
    ASSERT_EQ(first, 0);
    const int32_t objects = doc->objects.last;
    EXPECT_EQ(PdfFindFont(doc.get(), "Times-Roman", "host", 0), first);
    EXPECT_EQ(PdfFindFont(doc.get(), "Times-Roman", "winansi", 0), first);
    EXPECT_EQ(doc->objects.last, objects);
    EXPECT_EQ(Rows(doc.get()), 1);
    const PdfFontRecord* row = PdfFontRow(doc.get(), first);
    EXPECT_EQ(row->encodingIndex, 0);
    EXPECT_EQ(row->objectNumber, objects);
    EXPECT_EQ(row->capHeight, 662);
    EXPECT_EQ(row->widths['A'], 722);
}

TEST(FindFont, StandardRowsMatchOnlyTheirOwnEncoding) {
    PdfDocumentPtr doc = NewDoc();
    // Times-Roman is a winansi row, Symbol a "builtin" one; the other pairings pass
    // the standard rows and take the installed font fontconfig gives for the name.
    struct Case {
        const char* name;
        const char* encoding;
    };
    for (const Case c : {Case{"Times-Roman", "builtin"}, Case{"Helvetica", "macroman"},
                         Case{"Symbol", "host"}, Case{"helvetica", "host"}}) {
        const int font = PdfFindFont(doc.get(), c.name, c.encoding, 0);
        ASSERT_GE(font, 0) << c.name << " " << c.encoding;
        const PdfFontRecord* row = PdfFontRow(doc.get(), font);
        EXPECT_EQ(row->name, c.name);
        EXPECT_TRUE(row->kind == kPdfFontTrueType || row->kind == kPdfFontOpenTypeCff) << c.name;
        EXPECT_FALSE(row->programBytes.empty());
    }
    EXPECT_EQ(Rows(doc.get()), 4);
    const int symbol = PdfFindFont(doc.get(), "Symbol", "builtin", 0);
    ASSERT_GE(symbol, 0);
    EXPECT_EQ(PdfFontRow(doc.get(), symbol)->encodingIndex, -1);
    EXPECT_EQ(PdfFontRow(doc.get(), symbol)->flags, 4);
}

TEST(FindFont, RefusedRequestsAddNothing) {
    PdfDocumentPtr doc = NewDoc();
    const int32_t objects = doc->objects.last;
    const std::string longName(64, 'x');
    struct Case {
        const char* name;
        const char* encoding;
        int embed;
    };
    for (Case c : {Case{"", "host", 0}, Case{nullptr, "host", 0}, Case{"Times-Roman", "", 0},
                   Case{"Times-Roman", nullptr, 0}, Case{"Times-Roman", "host", 2},
                   Case{longName.c_str(), "host", 0},
                   // No installed font has a face name of 32 characters or more.
                   Case{"NoSuchFontWithAFaceNameOf32Chars", "host", 0},
                   Case{"Times-Roman", "nosuchencoding", 0}, Case{"Times-Roman", "host", 1},
                   Case{"MinionMM_367_400_12_", "host", 1}}) {
        EXPECT_EQ(PdfFindFont(doc.get(), c.name, c.encoding, c.embed), -1)
            << (c.name ? c.name : "null") << " " << (c.encoding ? c.encoding : "null");
    }
    EXPECT_EQ(Rows(doc.get()), 0);
    EXPECT_EQ(doc->objects.last, objects);
    EXPECT_EQ(PdfFindFont(nullptr, "Times-Roman", "host", 0), -1);
    // 63 bytes is still a name.
    EXPECT_EQ(PdfFindFont(doc.get(), std::string(63, 'x').c_str(), "host", 0), -1);
}

TEST(FindFont, TheTableDoublesAndKeepsItsRows) {
    PdfDocumentPtr doc = NewDoc();
    const char* cmaps[] = {
        "GB-EUC-H",  "GB-EUC-V",      "GBpc-EUC-H",    "UniGB-UCS2-H", "UniGB-UCS2-V", "B5pc-H",
        "ETen-B5-H", "CNS-EUC-H",     "UniCNS-UCS2-H", "90ms-RKSJ-H",  "EUC-H",        "H",
        "V",         "UniJIS-UCS2-H", "KSC-EUC-H",     "UniKS-UCS2-H", "Identity-H"};
    for (int i = 0; i < 17; ++i) ASSERT_EQ(PdfFindCjkFont(doc.get(), "STSong-Light", cmaps[i]), i);
    EXPECT_EQ(doc->fonts.capacity, 32);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(PdfFontRow(doc.get(), i)->encodingScheme, cmaps[i]);
}

TEST(CjkFonts, FoundWithoutRegardToLetterCaseAndNamedAsRequested) {
    PdfDocumentPtr doc = NewDoc();
    const int i = PdfFindFont(doc.get(), "stsong-light", "UniGB-UCS2-H", 0);
    ASSERT_GE(i, 0);
    const PdfFontRecord* row = PdfFontRow(doc.get(), i);
    EXPECT_EQ(row->name, "stsong-light");
    EXPECT_EQ(row->kind, kPdfFontCjk);
    EXPECT_EQ(row->encodingIndex, kPdfEncodingCjk);
    EXPECT_EQ(row->encodingScheme, "UniGB-UCS2-H");
    EXPECT_EQ(row->ordering, 0);
    EXPECT_EQ(row->capHeight, 857);
    EXPECT_EQ(row->stemH, 91);
    EXPECT_EQ(PdfFindFont(doc.get(), "stsong-light", "UniGB-UCS2-H", 0), i);
    EXPECT_EQ(Rows(doc.get()), 1);
}

TEST(CjkFonts, TheDescendantNamesTheCollectionOfTheCMap) {
    PdfDocumentPtr doc = NewDoc();
    // A known font on a CMap of another collection keeps its metrics but names the
    // CMap's collection; it is reported as a mismatch.
    const int reports = doc->diagnostics.reports;
    const int mixed = PdfFindFont(doc.get(), "HeiseiMin-W3", "UniGB-UCS2-H", 0);
    ASSERT_GE(mixed, 0);
    EXPECT_EQ(doc->diagnostics.lastClass, kPdfErrArgument);
    EXPECT_GT(doc->diagnostics.reports, reports);
    EXPECT_EQ(PdfFontRow(doc.get(), mixed)->ordering, 0);
    EXPECT_EQ(PdfFontRow(doc.get(), mixed)->capHeight, 709);
    // Identity selects no collection: the font's own stays, and nothing is reported.
    const int before = doc->diagnostics.reports;
    const int identity = PdfFindFont(doc.get(), "HeiseiMin-W3", "Identity-H", 0);
    ASSERT_GE(identity, 0);
    EXPECT_EQ(doc->diagnostics.reports, before);
    EXPECT_EQ(PdfFontRow(doc.get(), identity)->ordering, 2);
    // An unknown font gets the default metrics and the CMap's collection.
    const int unknown = PdfFindFont(doc.get(), "NoSuchMincho", "90ms-RKSJ-H", 0);
    ASSERT_GE(unknown, 0);
    EXPECT_EQ(PdfFontRow(doc.get(), unknown)->ordering, 2);
    EXPECT_EQ(PdfFontRow(doc.get(), unknown)->capHeight, 857);
    const int unknownIdentity = PdfFindFont(doc.get(), "NoSuchMincho", "Identity-H", 0);
    EXPECT_EQ(PdfFontRow(doc.get(), unknownIdentity)->ordering, 0);
}

TEST(CjkFonts, CMapsNewerThanTheDocumentAreRefusedWithoutARow) {
    struct Case {
        int compatibility;
        const char* cmap;
        bool accepted;
    };
    for (Case c :
         {Case{13, "GBKp-EUC-H", false}, Case{13, "GB-EUC-H", true}, Case{12, "GB-EUC-H", false},
          Case{14, "GBKp-EUC-H", true}, Case{12, "Identity-H", false}}) {
        PdfDocumentPtr doc = NewDoc(c.compatibility);
        const int32_t objects = doc->objects.last;
        const int i = PdfFindFont(doc.get(), "STSong-Light", c.cmap, 0);
        EXPECT_EQ(i >= 0, c.accepted) << c.compatibility << " " << c.cmap;
        if (!c.accepted) {
            EXPECT_EQ(Rows(doc.get()), 0);
            EXPECT_EQ(doc->objects.last, objects);
        }
    }
}

TEST(FontParams, MetricsReadBackInTextSizeUnits) {
    PdfDocumentPtr doc = NewDoc();
    const int helvetica = PdfFindFont(doc.get(), "Helvetica", "host", 0);
    ASSERT_EQ(helvetica, 0);
    EXPECT_NEAR(PdfGetValue(doc.get(), "capheight", 0), 0.718f, 1e-6);
    EXPECT_NEAR(PdfGetValue(doc.get(), "ascender", 0), 0.718f, 1e-6);
    EXPECT_NEAR(PdfGetValue(doc.get(), "descender", 0), -0.207f, 1e-6);
    const int reports = doc->diagnostics.reports;
    EXPECT_EQ(PdfGetValue(doc.get(), "capheight", 1), 0);
    EXPECT_EQ(doc->diagnostics.lastClass, kPdfErrArgument);
    EXPECT_GT(doc->diagnostics.reports, reports);
}

TEST(FindFont, EmbeddingIsPartOfWhatARowMatches) {
    PdfDocumentPtr doc = NewDoc();
    const int named = PdfFindFont(doc.get(), "DejaVu Sans", "host", 0);
    ASSERT_GE(named, 0);
    const int embedded = PdfFindFont(doc.get(), "DejaVu Sans", "host", 1);
    ASSERT_GE(embedded, 0);
    EXPECT_NE(embedded, named);
    EXPECT_EQ(PdfFontRow(doc.get(), named)->embed, 0);
    EXPECT_EQ(PdfFontRow(doc.get(), embedded)->embed, 1);
    // Each request finds its own row again.
    EXPECT_EQ(PdfFindFont(doc.get(), "DejaVu Sans", "host", 1), embedded);
    EXPECT_EQ(PdfFindFont(doc.get(), "DejaVu Sans", "winansi", 0), named);
    // A standard font named without its program cannot be embedded without an
    // outline file: the request fails rather than answering the named row.
    const int times = PdfFindFont(doc.get(), "Times-Roman", "host", 0);
    ASSERT_GE(times, 0);
    EXPECT_EQ(PdfFindFont(doc.get(), "Times-Roman", "host", 1), -1);
    EXPECT_EQ(Rows(doc.get()), 3);
}
