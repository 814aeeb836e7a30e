// The information a PDF carries, written into a file as a PDF writer laid
// it out: the cross-reference table must still point at every object.

#include "platform/pdf_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace paperlet {
namespace {

// A PDF of three objects with its table, as Qt's writer lays one out.
std::string smallPdf(const std::string& info) {
    std::vector<std::string> objects = {
        "1 0 obj\n<<\n" + info + ">>\nendobj\n",
        "2 0 obj\n<<\n/Type /Catalog\n/Pages 3 0 R\n>>\nendobj\n",
        "3 0 obj\n<<\n/Type /Pages\n/Kids []\n/Count 0\n>>\nendobj\n",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (const std::string& o : objects) {
        offsets.push_back(pdf.size());
        pdf += o;
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (size_t at : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
        pdf += entry;
    }
    pdf += "trailer\n<<\n/Size 4 \n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n" + std::to_string(xref) + " \n%%EOF\n";
    return pdf;
}

// Every object is where the table says, and the table where startxref says.
void expectTableHolds(const std::string& pdf) {
    const size_t start = pdf.rfind("startxref\n") + 10;
    const size_t xref = std::stoul(pdf.substr(start));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    for (int object = 1; object <= 3; ++object) {
        const size_t entry = xref + 5 + 4 + 20 * size_t(object);  // past "0 4\n" and the free entry
        const size_t at = std::stoul(pdf.substr(entry, 10));
        EXPECT_EQ(pdf.compare(at, 8, std::to_string(object) + " 0 obj\n"), 0) << "object " << object;
    }
}

TEST(PdfInfo, TakesTheDateOutOrSetsItAndAddsTheAuthorWithTheTableKept) {
    struct {
        std::optional<int64_t> created;
        const char* author;
        const char* present;
        const char* absent;
    } const kCases[] = {
        {std::nullopt, "", "/Title", "/CreationDate"},
        {1700000000, "", "/CreationDate (D:20231114221320Z)", "D:2027"},
        {std::nullopt, "Jörg", "/Author <FEFF004A00F600720067>", "/CreationDate"},
        {0, "A", "/CreationDate (D:19700101000000Z)\n", "/Author ()"},
    };
    for (const auto& c : kCases) {
        std::string pdf = smallPdf("/Title (x)\n/CreationDate (D:20270105040248Z)\n");
        ASSERT_TRUE(setPdfInfo(pdf, c.created, c.author));
        EXPECT_NE(pdf.find(c.present), std::string::npos) << pdf;
        EXPECT_EQ(pdf.find(c.absent), std::string::npos) << pdf;
        expectTableHolds(pdf);
    }
}

TEST(PdfInfo, LeavesAFileItCannotReadAsItWas) {
    for (std::string pdf : {std::string("%PDF-1.4\nno table"), smallPdf("/Title (x)\n").substr(0, 120)}) {
        const std::string before = pdf;
        EXPECT_FALSE(setPdfInfo(pdf, 0, "A"));
        EXPECT_EQ(pdf, before);
    }
}

}  // namespace
}  // namespace paperlet
