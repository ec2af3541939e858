#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "engine/content_matcher.h"
#include "engine/document_text.h"
#include "extract/documents_fixture.h"
#include "platform/fs/unique_fd.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::Documents;

DocumentOutcome SearchFile(DocumentClient& client, const std::string& name, const std::string& word,
                           ContentForm form = ContentForm::Text) {
    const UniqueFd fd(::open((Documents::Root() + name).c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(fd) << name;
    const ContentMatcher matcher(word, false, 64, ContentEncoding::Utf8, form);
    return client.Search(fd.get(), matcher, [] { return false; });
}

class DocumentClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Documents::Root().empty()) << "make_documents.py failed"; }
    DocumentSetup m_setup{SORVANE_EXTRACT_PATH};
};

struct FoundCase {
    const char* file;
    const char* word;
    bool found;
    const char* inside;  // of the first match
};

// One helper reads every document in turn.
TEST_F(DocumentClientTest, FindsTheWordsOfEachFormatWhereTheyAre) {
    const FoundCase cases[] = {
        {"letter.docx", "INVOICE", true, ""},  // split across two runs of formatting
        {"letter.docx", "invoice total", true, ""},
        {"letter.docx", "total second", false, ""},  // paragraphs do not run together
        {"letter.docx", "markupword", false, ""},    // a style's name is markup
        {"sheet.xlsx", "ledger", true, ""},
        {"sheet.xlsx", "balance", true, ""},
        {"slides.pptx", "keynote", true, ""},
        {"notes.odt", "quarterly report", true, ""},
        {"book.epub", "ishmael", true, ""},
        {"book.epub", "harpoon", false, ""},  // in a style, not the text
        {"report.pdf", "invoice", true, "page 2"},
        {"report.pdf", "absent", false, ""},
        {"app.log.gz", "disk quota", true, ""},
        {"app.log.bz2", "disk quota", true, ""},
        {"app.log.xz", "disk quota", true, ""},
        {"app.log.zst", "disk quota", true, ""},
        {"app.log.gz", "absent", false, ""},
        {"straddle.log.gz", "boundaryword", true, ""},
        {"bundle.tar.gz", "milk", true, "docs/todo.txt"},
        {"bundle.tar.gz", "here milk", false, ""},  // members do not run together
        {"deep.zip", "treasure", true, "l2.zip/l3.tar/bottom.txt"},
        {"too-deep.zip", "treasure", false, ""},
        {"mail.zip", "invoice", true, "attachments/letter.docx"},
        {"renamed.dat", "hidden invoice", true, ""},
        {"malformed.docx", "salvaged", true, ""},  // the text before the fault
    };
    DocumentClient client(m_setup);
    for (const FoundCase& c : cases) {
        const DocumentOutcome outcome = SearchFile(client, c.file, c.word);
        EXPECT_EQ(outcome.found, c.found) << c.file << ": " << c.word;
        EXPECT_EQ(outcome.failure, DocumentFailure::kNone) << c.file << ": " << c.word;
        EXPECT_EQ(outcome.inside, c.inside) << c.file << ": " << c.word;
    }
}

// All of the words may lie in different members; an expression matches
// within one place.
TEST_F(DocumentClientTest, TheFormsOfTheContentTextApplyToTheWholeDocument) {
    DocumentClient client(m_setup);
    const DocumentOutcome words =
        SearchFile(client, "mail.zip", "attached invoice", ContentForm::AllWords);
    EXPECT_TRUE(words.found);
    EXPECT_EQ(words.inside, "body.txt") << "where the last word was found";
    EXPECT_TRUE(
        SearchFile(client, "report.pdf", "^the in[v]oice", ContentForm::RegularExpression).found);
    EXPECT_FALSE(SearchFile(client, "report.pdf", "only the", ContentForm::RegularExpression).found)
        << "two pages do not run together";
}

TEST_F(DocumentClientTest, ADocumentThatCannotBeReadIsNotSearchedAndTheHelperGoesOn) {
    const struct {
        const char* file;
        DocumentFailure failure;
    } cases[] = {
        {"locked.pdf", DocumentFailure::kEncrypted},   {"broken.zip", DocumentFailure::kDamaged},
        {"bomb.zip", DocumentFailure::kTooLarge},  // 100 MB of zeros in 100 KB
        {"loop.pdf", DocumentFailure::kDamaged},   // its page tree holds itself
        {"malformed.docx", DocumentFailure::kDamaged},
    };
    DocumentClient client(m_setup);
    for (const auto& c : cases) {
        const DocumentOutcome outcome = SearchFile(client, c.file, "invoice");
        EXPECT_FALSE(outcome.found) << c.file;
        EXPECT_EQ(outcome.failure, c.failure) << c.file;
        EXPECT_TRUE(SearchFile(client, "report.pdf", "invoice").found) << "after " << c.file;
    }
}

TEST_F(DocumentClientTest, AHelperThatCrashesOrHangsCostsOneDocument) {
    const testing::ScopedEnv crash("SORVANE_PROBE", "crash");
    DocumentSetup probe{SANDBOX_PROBE_PATH};
    probe.silence = std::chrono::milliseconds(200);
    DocumentClient crashing(probe);
    EXPECT_EQ(SearchFile(crashing, "report.pdf", "invoice").failure, DocumentFailure::kCrashed);
    EXPECT_EQ(SearchFile(crashing, "report.pdf", "invoice").failure, DocumentFailure::kCrashed)
        << "a new helper for the next document";

    const testing::ScopedEnv hang("SORVANE_PROBE", "hang");
    DocumentClient hanging(probe);
    EXPECT_EQ(SearchFile(hanging, "report.pdf", "invoice").failure, DocumentFailure::kTimeLimit);

    DocumentSetup missing{"/nonexistent/sorvane-extract"};
    DocumentClient none(missing);
    EXPECT_EQ(SearchFile(none, "report.pdf", "invoice").failure, DocumentFailure::kNoHelper);
}

TEST_F(DocumentClientTest, AStopEndsTheWaitForAHelperThatDoesNotAnswer) {
    const testing::ScopedEnv hang("SORVANE_PROBE", "hang");
    DocumentSetup probe{SANDBOX_PROBE_PATH};  // silent for up to 10 s
    DocumentClient client(probe);
    const UniqueFd fd(::open((Documents::Root() + "report.pdf").c_str(), O_RDONLY | O_CLOEXEC));
    const ContentMatcher matcher("invoice", false);
    int polls = 0;
    const auto start = std::chrono::steady_clock::now();
    const DocumentOutcome outcome = client.Search(fd.get(), matcher, [&] { return ++polls > 3; });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(outcome.found);
    EXPECT_EQ(outcome.failure, DocumentFailure::kNone) << "a stop is no failure of the document";
}

// The filter of the helper itself: an open after it ends the process.
TEST(Sandbox, AnOpenAfterTheFilterEndsTheHelper) {
    std::string program = SANDBOX_PROBE_PATH;
    std::string mode = "open-after-filter";
    char* argv[] = {program.data(), mode.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSYS);
}

}  // namespace
}  // namespace sorvane
