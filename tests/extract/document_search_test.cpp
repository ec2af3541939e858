#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cli/run_find.h"
#include "engine/recording_sink.h"
#include "engine/walk/directory_walk.h"
#include "extract/documents_fixture.h"
#include "platform/fs/usable_processors.h"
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

// Asks for a stop once `when` holds.
class StopOnceSink : public DocumentSink {
public:
    explicit StopOnceSink(std::function<bool()> when) : m_when(std::move(when)) {}
    bool StopRequested() const noexcept override { return m_when(); }

private:
    std::function<bool()> m_when;
};

// A run for `word` over the documents; `adjust` changes its options first.
SearchContext DocumentContext(const std::string& word, bool documents, std::size_t jobs,
                              const std::function<void(SearchOptions&)>& adjust = {}) {
    SearchOptions options;
    options.locationsText = Documents::Root();
    options.searchContent = true;
    options.contentText = word;
    options.searchInDocuments = documents;
    if (adjust)
        adjust(options);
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
        EXPECT_THAT(sink.Paths(), ::testing::UnorderedElementsAre(
                                      root + "letter.docx", root + "report.pdf", root + "mail.zip",
                                      root + "renamed.dat", root + "nested.7z"));
        EXPECT_EQ(sink.unsearched, (std::map<std::string, DocumentFailure>{
                                       {root + "locked.pdf", DocumentFailure::kEncrypted},
                                       {root + "broken.zip", DocumentFailure::kDamaged},
                                       {root + "bomb.zip", DocumentFailure::kTooLarge},
                                       {root + "loop.pdf", DocumentFailure::kDamaged},
                                       {root + "malformed.docx", DocumentFailure::kDamaged},
                                       {root + "nested.docx", DocumentFailure::kDamaged},
                                       {root + "hidden.7z", DocumentFailure::kEncrypted}}));
        for (const ResultRow& row : sink.rows) {
            if (row.file == "mail.zip") {
                EXPECT_EQ(row.inside, "attachments/letter.docx");
            }
        }
        runs.push_back(sink.Paths());
    }
    EXPECT_EQ(runs[0], runs[1]) << "the same rows in the same order";
}

// The children of this process alive now: the helpers not yet reaped.
std::size_t ChildProcesses() {
    std::size_t children = 0;
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
        std::ifstream list(task.path() / "children");
        children += static_cast<std::size_t>(
            std::distance(std::istream_iterator<long>(list), std::istream_iterator<long>()));
    }
    return children;
}

// Many documents of a few kinds, `copies` of each, in `tree`.
void CopyDocuments(testing::TempTree& tree, int copies,
                   const std::vector<std::string>& names = {"report.pdf", "letter.docx",
                                                            "app.log.gz", "bundle.tar.gz"}) {
    for (const std::string& name : names) {
        std::ifstream in(Documents::Root() + name, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), {});
        for (int i = 0; i < copies; ++i)
            tree.File("d" + std::to_string(i % 7) + "/" + std::to_string(i) + "-" + name, data);
    }
}

// However many workers test files, at most the set's helper processes run
// at once, and none is left once the run is over.
TEST(DocumentSearch, AFewHelperProcessesServeAllWorkersAndEndWithTheRun) {
    ASSERT_FALSE(Documents::Root().empty()) << "make_documents.py failed";
    testing::TempTree tree;
    constexpr int kCopies = 40;
    CopyDocuments(tree, kCopies);
    const struct {
        std::size_t processes;
        std::size_t jobs;
        std::size_t most;  // processes alive at once
    } cases[] = {
        {1, 6, 1},
        {2, 6, 2},
        {0, 6, std::clamp<std::size_t>(UsableProcessors(), 1, 7)},  // one per processor
    };
    for (const auto& c : cases) {
        SearchContext context = DocumentContext(
            "invoice", true, c.jobs, [&](SearchOptions& o) { o.locationsText = tree.Root(); });
        context.documents->processes = c.processes;
        std::atomic<std::size_t> peak{0};
        std::atomic<std::size_t> starts{0};
        context.documents->started = [&] {
            ++starts;
            const std::size_t alive = ChildProcesses();
            std::size_t seen = peak.load();
            while (alive > seen && !peak.compare_exchange_weak(seen, alive)) {
            }
        };
        DocumentSink sink;
        RunSearch(context, sink);
        EXPECT_EQ(sink.rows.size(), 2u * kCopies) << "every PDF and .docx, each once";
        EXPECT_TRUE(sink.unsearched.empty());
        EXPECT_GE(starts.load(), 1u);
        EXPECT_LE(peak.load(), c.most) << c.processes << " processes, " << c.jobs << " jobs";
        EXPECT_EQ(ChildProcesses(), 0u) << "a helper outlived the run";
    }
}

// A stop while every helper is busy on a document that never ends, and the
// other workers wait for one: the run ends, no document is counted as not
// searched, and no helper is left.
TEST(DocumentSearch, AStopEndsTheRunWhileHelpersAreBusyAndLeavesNone) {
    ASSERT_FALSE(Documents::Root().empty()) << "make_documents.py failed";
    testing::TempTree tree;
    CopyDocuments(tree, 10);
    const testing::ScopedEnv hang("SORVANE_PROBE", "hang");
    SearchContext context = DocumentContext(
        "invoice", true, 4, [&](SearchOptions& o) { o.locationsText = tree.Root(); });
    context.documents->helper = SANDBOX_PROBE_PATH;
    context.documents->processes = 2;
    std::atomic<std::size_t> starts{0};
    context.documents->started = [&] { ++starts; };
    StopOnceSink sink([&] { return starts.load() >= 2; });
    RunSearch(context, sink);
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_TRUE(sink.unsearched.empty()) << "a stop is no failure of a document";
    EXPECT_EQ(ChildProcesses(), 0u) << "a helper outlived the run";
}

// A helper that crashes, or spins past its processor time, costs each
// document it was given: every one is counted with its reason, a new helper
// takes the next, plain files are still searched and the run ends.
TEST(DocumentSearch, HelpersThatCrashOrSpinCostTheirDocumentsAndTheRunGoesOn) {
    ASSERT_FALSE(Documents::Root().empty()) << "make_documents.py failed";
    testing::TempTree tree;
    // Few documents: each one a spinning helper is given costs it two
    // seconds of processor time at most.
    CopyDocuments(tree, 1, {"report.pdf", "letter.docx", "app.log.gz"});
    tree.File("plain.txt", "the invoice in plain text");
    const struct {
        const char* probe;
        DocumentFailure failure;
    } cases[] = {
        {"crash", DocumentFailure::kCrashed},
        {"spin", DocumentFailure::kTimeLimit},
    };
    for (const auto& c : cases) {
        const testing::ScopedEnv probe("SORVANE_PROBE", c.probe);
        SearchContext context = DocumentContext(
            "invoice", true, 0, [&](SearchOptions& o) { o.locationsText = tree.Root(); });
        context.documents->helper = SANDBOX_PROBE_PATH;
        context.documents->processorTime = std::chrono::seconds(1);
        context.documents->processes = 2;
        DocumentSink sink;
        RunSearch(context, sink);
        EXPECT_THAT(sink.Paths(), ::testing::ElementsAre(tree.Root() + "plain.txt")) << c.probe;
        EXPECT_EQ(sink.unsearched.size(), 3u) << c.probe;
        for (const auto& [path, failure] : sink.unsearched)
            EXPECT_EQ(failure, c.failure) << c.probe << ": " << path;
        EXPECT_EQ(ChildProcesses(), 0u) << "a helper outlived the run";
    }
}

// The text a reader decodes (an office document's body, a PDF's page) is
// characters: it is found as typed in every encoding, with the case rule
// applied to every script. The bytes of a compressed file are read in the
// encoding chosen, as a plain file's are.
TEST(DocumentSearch, DecodedTextIsFoundInEveryEncodingAndBytesInTheirOwn) {
    ASSERT_FALSE(Documents::Root().empty()) << "make_documents.py failed";
    testing::TempTree tree;
    const std::vector<std::string> decoded = {"intl.docx", "intl.odt", "intl.pdf"};
    const std::string bytes = "latin1.log.gz";  // "Die Größe des Felds" in Latin-1
    for (const std::string& name : {decoded[0], decoded[1], decoded[2], bytes}) {
        std::ifstream in(Documents::Root() + name, std::ios::binary);
        tree.File(name, std::string((std::istreambuf_iterator<char>(in)), {}));
    }
    const struct {
        const char* word;
        bool inDecoded;   // with Match Case; without it always
        bool inBytes[3];  // Latin-1, UTF-8, Any; the same with either case rule
    } cases[] = {
        {"Größe", true, {true, false, true}},
        {"GRÖßE", false, {false, false, false}},  // Latin-1 folds A to Z alone
        {"検索", true, {false, false, false}},
    };
    const ContentEncoding encodings[] = {ContentEncoding::Latin1, ContentEncoding::Utf8,
                                         ContentEncoding::Any};
    for (const auto& c : cases) {
        for (std::size_t e = 0; e < 3; ++e) {
            for (const bool matchCase : {false, true}) {
                SearchContext context = DocumentContext(c.word, true, 0, [&](SearchOptions& o) {
                    o.locationsText = tree.Root();
                    o.contentEncoding = encodings[e];
                    o.contentMatchCase = matchCase;
                });
                DocumentSink sink;
                RunSearch(context, sink);
                std::vector<std::string> expected;
                if (c.inDecoded || !matchCase)
                    for (const std::string& name : decoded)
                        expected.push_back(tree.Root() + name);
                if (c.inBytes[e])
                    expected.push_back(tree.Root() + bytes);
                EXPECT_THAT(sink.Paths(), ::testing::UnorderedElementsAreArray(expected))
                    << c.word << ", encoding " << e << (matchCase ? ", Match Case" : "");
                EXPECT_TRUE(sink.unsearched.empty());
            }
        }
    }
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
    EXPECT_THAT(found.err, ::testing::HasSubstr("documents not searched 2: encrypted\n"));
    EXPECT_THAT(found.err, ::testing::HasSubstr("documents not searched 4: damaged\n"));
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
