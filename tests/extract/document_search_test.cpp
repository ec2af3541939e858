#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/run_find.h"
#include "engine/recording_sink.h"
#include "engine/walk/directory_walk.h"
#include "extract/documents_fixture.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::Documents;

// Keeps the rows and the documents not searched, with their reasons.
class DocumentSink : public testing::RecordingSink {
public:
    using RecordingSink::RecordingSink;
    void OnReport(const WalkReport& report) override {
        if (report.kind == WalkReport::Kind::kDocumentUnsearched)
            unsearched[std::string(report.path) + std::string(report.name)] =
                static_cast<DocumentFailure>(report.error);
        else
            RecordingSink::OnReport(report);
    }
    std::map<std::string, DocumentFailure> unsearched;
};

SearchContext DocumentContext(const std::string& word, bool documents, std::size_t jobs) {
    SearchOptions options;
    options.locationsText = Documents::Root();
    options.searchContent = true;
    options.contentText = word;
    options.searchInDocuments = documents;
    SearchContext context = PrepareSearch(options, "English", RunExtras{.maxJobs = jobs});
    if (context.documents)
        context.documents->helper = SORVANE_EXTRACT_PATH;
    return context;
}

TEST(DocumentSearch, EachDocumentIsTestedOnceInWalkOrderWithAnyNumberOfJobs) {
    ASSERT_FALSE(Documents::Root().empty()) << "make_documents.py failed";
    const std::string root = Documents::Root();
    std::vector<std::vector<std::string>> runs;
    for (const std::size_t jobs : {std::size_t{1}, std::size_t{0}}) {
        DocumentSink sink;
        RunSearch(DocumentContext("invoice", true, jobs), sink);
        EXPECT_THAT(sink.Paths(),
                    ::testing::UnorderedElementsAre(root + "letter.docx", root + "report.pdf",
                                                    root + "mail.zip", root + "renamed.dat"));
        EXPECT_EQ(sink.unsearched, (std::map<std::string, DocumentFailure>{
                                       {root + "locked.pdf", DocumentFailure::kEncrypted},
                                       {root + "broken.zip", DocumentFailure::kDamaged},
                                       {root + "bomb.zip", DocumentFailure::kTooLarge},
                                       {root + "loop.pdf", DocumentFailure::kDamaged},
                                       {root + "malformed.docx", DocumentFailure::kDamaged}}));
        for (const ResultRow& row : sink.rows) {
            if (row.file == "mail.zip") {
                EXPECT_EQ(row.inside, "attachments/letter.docx");
            }
        }
        runs.push_back(sink.Paths());
    }
    EXPECT_EQ(runs[0], runs[1]) << "the same rows in the same order";
}

TEST(DocumentSearch, WithoutTheOptionTheBytesAreSearchedAsBefore) {
    ASSERT_FALSE(Documents::Root().empty()) << "make_documents.py failed";
    DocumentSink sink;
    RunSearch(DocumentContext("disk quota", false, 0), sink);
    // The gzip and bzip2 files hold the words only once decompressed (xz
    // and zstd store so short a text as it is).
    for (const char* name : {"app.log.gz", "app.log.bz2"})
        EXPECT_THAT(sink.Paths(), ::testing::Not(::testing::Contains(Documents::Root() + name)));
    EXPECT_TRUE(sink.unsearched.empty());
    const SearchContext context = DocumentContext("disk quota", false, 0);
    EXPECT_FALSE(context.documents.has_value());
}

class SorvaneFindDocuments : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Documents::Root().empty()) << "make_documents.py failed"; }
    testing::ScopedEnv m_helper{"SORVANE_EXTRACT", SORVANE_EXTRACT_PATH};
    testing::ScopedEnv m_zone{"TZ", "UTC"};
    testing::ScopedEnv m_language{"LANG", "C.UTF-8"};
};

TEST_F(SorvaneFindDocuments, JsonAndCsvSayWhereAndStatsNameWhatWasNotSearched) {
    const std::string root = Documents::Root();
    const auto found = testing::find::RunFind(
        {"--in", root, "--content", "treasure", "--documents", "--json", "--stats"});
    EXPECT_EQ(found.status, 0);
    EXPECT_THAT(found.out, ::testing::HasSubstr("\"inside\":\"l2.zip/l3.tar/bottom.txt\"}\n"));
    EXPECT_THAT(found.err, ::testing::HasSubstr("documents not searched 1: encrypted\n"));
    EXPECT_THAT(found.err, ::testing::HasSubstr("documents not searched 3: damaged\n"));
    EXPECT_THAT(found.err, ::testing::HasSubstr("documents not searched 1: too large\n"));

    const auto pdf = testing::find::RunFind(
        {"--in", root, "--for", "report.pdf", "--content", "invoice", "--documents", "--csv"});
    const std::vector<std::string> lines = testing::find::Split(pdf.out, '\n');
    ASSERT_EQ(lines.size(), 2u) << pdf.out;
    EXPECT_THAT(lines[0], ::testing::EndsWith(",type,inside\r"));
    EXPECT_THAT(lines[1], ::testing::EndsWith(",\"PDF\",\"page 2\"\r"));

    const auto gz = testing::find::RunFind(
        {"--in", root, "--for", "app.log.gz", "--content", "quota", "--documents", "--json"});
    EXPECT_THAT(gz.out, ::testing::EndsWith(",\"inside\":null}\n"));
}

TEST_F(SorvaneFindDocuments, WithoutDocumentsTheOutputHasNoInside) {
    const std::string root = Documents::Root();
    for (const char* form : {"--json", "--csv"}) {
        const auto plain =
            testing::find::RunFind({"--in", root, "--content", "invoice", form, "--stats"});
        EXPECT_EQ(plain.status, 0);
        EXPECT_THAT(plain.out, ::testing::Not(::testing::HasSubstr("inside"))) << form;
        EXPECT_THAT(plain.err, ::testing::Not(::testing::HasSubstr("documents"))) << form;
    }
}

}  // namespace
}  // namespace sorvane
