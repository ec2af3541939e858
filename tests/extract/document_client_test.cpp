#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/content_matcher.h"
#include "engine/document_text.h"
#include "extract/document_text.h"
#include "extract/documents_fixture.h"
#include "extract/text_out.h"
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

// What the helper's readers send for one document, read in this process.
struct ExtractedText {
    std::string text;  // of every place, run together
    DocumentFailure failure = DocumentFailure::kNone;
};

ExtractedText Extract(const std::string& path, const extract::ReadLimits& limits) {
    ExtractedText extracted;
    int ends[2] = {-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    const UniqueFd ours(ends[0]);
    const UniqueFd theirs(ends[1]);
    // The text is read as it comes: more of it than a socket holds may come
    // before the limit.
    std::thread reader([&] {
        std::vector<char> message(kDocumentMessageMax);
        for (;;) {
            const ssize_t got = ::recv(ours.get(), message.data(), message.size(), 0);
            if (got <= 0 || message[0] == static_cast<char>(kDocumentEnd))
                return;
            if (message[0] == static_cast<char>(kDocumentText))
                extracted.text.append(message.data() + 1, static_cast<std::size_t>(got) - 1);
        }
    });
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    ::fstat(fd.get(), &st);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::vector<unsigned char> head(4096);
    head.resize(static_cast<std::size_t>(
        std::max<ssize_t>(::pread(fd.get(), head.data(), head.size(), 0), 0)));
    extract::TextOut out(theirs.get(), size, limits);
    extract::DocumentText(extract::Source{fd.get(), nullptr, size},
                          DocumentKindOf(head.data(), head.size()), std::string(), 0, out);
    out.Flush();
    const char end = static_cast<char>(kDocumentEnd);
    ::send(theirs.get(), &end, 1, MSG_NOSIGNAL);
    reader.join();
    extracted.failure = out.Failure();
    return extracted;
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
        {"full-page.pdf", "ledger total", true, "page 1"},  // sorted with qsort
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
        {"notes.7z", "secret plan", true, "b/plan.txt"},
        {"notes.7z", "here the", false, ""},  // members do not run together
        {"notes.7z", "absent", false, ""},
        {"nested.7z", "invoice", true, "mail.zip/attachments/letter.docx"},
        {"boxed.zip", "treasure", true, "inner.7z/deep/note.txt"},
        {"nested-ok.docx", "bottomword", true, ""},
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
        {"locked.pdf", DocumentFailure::kEncrypted},
        {"broken.zip", DocumentFailure::kDamaged},
        {"bomb.zip", DocumentFailure::kTooLarge},  // 100 MB of zeros in 100 KB
        {"loop.pdf", DocumentFailure::kDamaged},   // its page tree holds itself
        {"malformed.docx", DocumentFailure::kDamaged},
        {"nested.docx", DocumentFailure::kDamaged},  // 5,000 elements deep
        {"hidden.7z", DocumentFailure::kEncrypted},  // its member list too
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

// A document that keeps the helper busy past its processor time costs that
// document, however long the engine would wait: the system ends the helper.
TEST_F(DocumentClientTest, AHelperOverItsProcessorTimeIsEndedAndReplaced) {
    const testing::ScopedEnv spin("SORVANE_PROBE", "spin");
    DocumentSetup probe{SANDBOX_PROBE_PATH};
    probe.processorTime = std::chrono::seconds(1);
    probe.silence = std::chrono::minutes(10);
    probe.perDocument = std::chrono::minutes(10);
    DocumentClient client(probe);
    EXPECT_EQ(SearchFile(client, "report.pdf", "invoice").failure, DocumentFailure::kTimeLimit);
    probe.helper = SORVANE_EXTRACT_PATH;
    EXPECT_TRUE(SearchFile(client, "report.pdf", "invoice").found) << "a new helper goes on";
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

// The wait status of the probe run in `mode`; -1 when it could not be run.
int RunProbe(std::string mode) {
    std::string program = SANDBOX_PROBE_PATH;
    char* argv[] = {program.data(), mode.data(), nullptr};
    pid_t pid = -1;
    int status = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid)
        return -1;
    return status;
}

// The filter of the helper itself: an open after it ends the process.
TEST(Sandbox, AnOpenAfterTheFilterEndsTheHelper) {
    const int status = RunProbe("open-after-filter");
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSYS);
}

// The address space of a helper: a request for more memory than it may have
// is refused, and the libraries see an allocation fail.
TEST(Sandbox, TheLimitsRefuseMoreMemoryThanAHelperMayHave) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory needs the address space unlimited";
#endif
    const int status = RunProbe("allocate");
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1.5 GiB allocated under the limits";
}

// The text one document may send, the bytes it may expand to and the size
// of a member held whole: past each the document stops there, too large,
// after the text read so far.
TEST(TextLimits, EachLimitStopsItsDocumentAsTooLarge) {
    ASSERT_FALSE(Documents::Root().empty()) << "make_documents.py failed";
    const struct {
        const char* file;
        std::uint64_t extract::ReadLimits::*limit;
        std::uint64_t value;
        DocumentFailure failure;
    } cases[] = {
        {"straddle.log.gz", &extract::ReadLimits::maxText, 1000, DocumentFailure::kTooLarge},
        {"straddle.log.gz", &extract::ReadLimits::maxText, 1 << 20, DocumentFailure::kNone},
        {"bomb.zip", &extract::ReadLimits::maxExpanded, 1 << 20, DocumentFailure::kTooLarge},
        {"app.log.xz", &extract::ReadLimits::maxExpanded, 1 << 20, DocumentFailure::kNone},
        {"mail.zip", &extract::ReadLimits::maxMember, 100, DocumentFailure::kTooLarge},
        {"mail.zip", &extract::ReadLimits::maxMember, 1 << 20, DocumentFailure::kNone},
    };
    for (const auto& c : cases) {
        extract::ReadLimits limits;
        limits.*c.limit = c.value;
        const ExtractedText text = Extract(Documents::Root() + c.file, limits);
        EXPECT_EQ(text.failure, c.failure) << c.file << " limited to " << c.value;
        if (c.limit == &extract::ReadLimits::maxText) {
            EXPECT_LE(text.text.size(), c.value) << c.file;
        }
    }
}

}  // namespace
}  // namespace sorvane
