#include "engine/walk/directory_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/content_pipeline.h"
#include "engine/held_reports.h"
#include "engine/name_match.h"
#include "engine/walk/descriptor_budget.h"
#include "engine/walk/entry_preparation.h"
#include "engine/walk/entry_row.h"
#include "engine/walk/folder_lookahead.h"
#include "engine/walk/folder_stack.h"
#include "engine/walk/helper_pool.h"
#include "engine/walk/link_checks.h"
#include "engine/walk/name_checks.h"
#include "engine/walk/wait_meter.h"
#include "platform/fs/file_status.h"
#include "platform/fs/file_system_kind.h"
#include "platform/fs/unique_fd.h"
#include "platform/fs/usable_processors.h"

namespace sorvane {

namespace {

using Kind = EntryClass;

// What is known of one listed entry: its kind, and its status once read.
struct EntryState {
    Kind kind = Kind::File;
    std::optional<EntryInfo> info;
    bool statTried = false;
    int statError = 0;

    bool Vanished() const { return statTried && !info && statError == ENOENT; }
};

// How the helpers of a run are shared out where their number is capped: the
// walk is one job of maxJobs, the rest list folders ahead or, with the
// content test, half of them (the larger half) test files. maxJobs 0: no cap.
struct JobShares {
    bool capped = false;
    std::size_t listers = 0;
    unsigned workers = 0;
};

JobShares ShareJobs(std::size_t maxJobs, bool testsContent) {
    JobShares shares;
    if (maxJobs == 0)
        return shares;
    const std::size_t helpers = std::min<std::size_t>(maxJobs - 1, 1024);
    shares.capped = true;
    shares.listers = testsContent ? helpers / 2 : helpers;
    shares.workers = static_cast<unsigned>(helpers - shares.listers);
    return shares;
}

// What of a run holds descriptors. Listing ahead and looking up links on
// helpers pay where another processor can take part, or where requests wait
// for a server.
DescriptorUses DescriptorUsesOf(const SearchContext& context, const JobShares& jobs,
                                bool expectWaits) {
    const bool helped =
        (!jobs.capped || jobs.listers > 0) && (UsableProcessors() > 1 || expectWaits);
    DescriptorUses uses;
    uses.listsAhead = helped && !context.options.noSubdirectory;
    uses.testsContent = context.content.has_value();
    uses.looksUpLinks = helped;
    uses.manyInFlight = expectWaits;
    return uses;
}

// Off only in builds made to measure what asking ahead buys.
#if defined(SORVANE_SHARE_SPECULATION) && !SORVANE_SHARE_SPECULATION
constexpr bool kShareSpeculation = false;
#else
constexpr bool kShareSpeculation = true;
#endif

// Where every request waits for a server, the walk does not wait for the
// answer whether a folder listed ahead is still named so before it goes on
// into it: helpers ask, and the walk's reports wait for the answers. The
// content test's rows come from its own queue, in walk order: with it, the
// walk asks itself.
bool AsksAhead(const SearchContext& context, bool expectWaits) {
    return kShareSpeculation && expectWaits && !context.content && !context.options.noSubdirectory;
}

// A folder listed ahead that the walk went into before it knew whether its
// parent still names it: where to come back to if it does not.
struct AskedCheck {
    NameChecks::CheckRef check;
    std::uint64_t question = 0;     // its number among the questions asked
    std::size_t parentLevels = 0;   // the walk's depth in the parent
    std::size_t resumeAt = 0;       // the parent's listing, just after this entry
    std::size_t enteredBefore = 0;  // the folders entered before it was asked
    std::string name;
    bool listedAsFolder = true;
};

// A folder the walk left while questions asked in it or below it were still
// open, kept whole (descriptor, entries) in case an answer sends the walk
// back into it. It was the stack's level `depth` (1: the location) from its
// `level.enteredAt` to `left`, counted in questions asked: the questions
// numbered in between were asked in it or below it.
struct ParkedFolder {
    FolderLevel level;
    std::string name;
    std::size_t depth = 0;
    std::uint64_t left = 0;
};

// One walk over the locations of a run. Every folder (device and inode) is
// entered at most once, whichever path reaches it first, so links can be
// followed without circling or multiplying paths.
class Walker {
public:
    // `expectWaits`: a location lies on a network file system, where every
    // request waits for a server.
    Walker(const SearchContext& context, SearchSink& sink, bool expectWaits)
        : m_context(context),
          m_options(context.options),
          m_held(AsksAhead(context, expectWaits) ? std::make_unique<HeldReports>(sink) : nullptr),
          m_sink(m_held ? *m_held : sink),
          m_needsRowTexts(sink.NeedsRowTexts()),
          m_rowTexts{m_needsRowTexts, context.runLanguage, context.grouping},
          m_preparation(context, m_rowTexts),
          m_expectWaits(expectWaits),
          m_jobs(ShareJobs(context.maxJobs, context.content.has_value())),
          m_shares(ShareDescriptors(DescriptorUsesOf(context, m_jobs, expectWaits))),
          m_parkRoom(m_held ? m_shares.folderStack / 4 : 0),
          m_linkRoom(m_shares.links),
          m_folders(m_shares.folderStack - m_parkRoom) {
        // Listers are added while listings wait: a few keep a local disk
        // busy, a server answers many requests at once.
        std::size_t listers = expectWaits ? kMaxListersRemote : kMaxListersLocal;
        if (m_jobs.capped)
            listers = std::min(listers, m_jobs.listers);
        // The targets of links are looked up on as many helpers as keep the
        // disk or the server busy.
        if (m_linkRoom > 0) {
            std::size_t linkHelpers = expectWaits ? kMaxListersRemote : kMaxLinkHelpersLocal;
            if (m_jobs.capped)
                linkHelpers = std::min(linkHelpers, m_jobs.listers);
            m_linkChecks.emplace(m_helpers, linkHelpers, m_linkRoom, context.seams, expectWaits);
        }
        if (m_shares.lookahead > 0 && listers > 0) {
            m_lookahead.emplace(
                m_helpers, listers, m_shares.lookahead, [&sink] { return sink.StopRequested(); },
                context.seams, expectWaits);
            // The entries of each folder listed ahead are examined on the
            // helper that listed it, and their rows made there.
            if (EntryPreparation::Applies(context))
                m_lookahead->PrepareEntries([this](int fd, const std::string& path,
                                                   FolderEntries& entries,
                                                   const std::function<bool()>& stop) {
                    return m_preparation.Prepare(fd, path, entries, stop);
                });
            // An excluded folder is never opened: the walk decides on the
            // folders an exclusion may leave out, and reads those it enters.
            if (!context.exclusions.Empty())
                m_lookahead->SkipFolders([&exclusions = context.exclusions](std::string_view name) {
                    return exclusions.MayExcludeFolderNamed(name);
                });
            if (m_held)
                m_nameChecks.emplace(m_helpers, kMaxNameChecks, context.seams);
            // The links of a folder listed ahead are looked up while the walk
            // is still elsewhere.
            if (m_linkChecks)
                m_lookahead->OnListed([&links = *m_linkChecks](int fd, FolderEntries& entries) {
                    return std::shared_ptr<void>(links.Submit(fd, entries, true));
                });
        }
        if (context.content) {
            ContentPipelineSetup setup;
            setup.maxDescriptors = m_shares.content;
            setup.expectLatency = expectWaits;
            if (m_jobs.capped && m_jobs.workers == 0) {
                setup.maxDescriptors = 0;  // the walk tests each file itself
            } else if (m_jobs.capped) {
                // As many requests as workers: the files the walk opens and
                // asks the disk to read ahead count, the names it queues for
                // the workers to open do not.
                setup.workers = m_jobs.workers;
                setup.maxOpenedAhead = m_jobs.workers;
                setup.maxWorkers = m_jobs.workers;
            }
            // Short of descriptors, the walk closes a shallower folder of its
            // own, to open again on its way back.
            setup.freeDescriptor = [this] { return m_folders.CloseShallowest(); };
            setup.seams = context.seams;
            setup.helpers = &m_helpers;
            if (context.documents)
                setup.documents = &*context.documents;
            m_content.emplace(
                *context.content, sink,
                [this](ContentCandidate&& candidate) {
                    ResultRow row =
                        MakeRow(candidate.Directory(), candidate.name, candidate.info, Kind::File);
                    row.inside = std::move(candidate.inside);
                    return row;
                },
                std::move(setup));
            // Until the walk shows that it sets the pace, the test does.
            if (m_lookahead)
                m_lookahead->Pause(true);
        }
    }

    // Claims the folders of the run's locations before any is searched:
    // each is searched as a location and never entered from another one.
    void ClaimLocations(const std::vector<std::string>& locations);
    // Searches the entries of `location` and, unless noSubdirectory, every
    // folder below it that the run has not entered yet.
    void SearchDirectory(const std::string& location);
    // Reports the rows of the files still being tested for content; called
    // once, after the last location.
    void Finish() {
        if (m_content)
            m_content->Finish();
    }

private:
    void Run();
    void ReadEntries();
    int ReadListing(int fd, FolderEntries& entries, const ListingTraits& traits);
    void Visit(int dirFd, const DirectoryEntry& entry);
    void VisitPrepared(int dirFd, const DirectoryEntry& entry, PreparedEntries& prepared);
    void Stat(int dirFd, const DirectoryEntry& entry, EntryState& state);
    void LookUpLink(int dirFd, const DirectoryEntry& entry, EntryState& state);
    void ListedTop(std::shared_ptr<void> linksAhead = nullptr);
    void Examine(int dirFd, const DirectoryEntry& entry, EntryState& state);
    void Enter(std::string_view name, bool listedAsFolder, bool mayTake = true);
    bool AskLater(std::string_view name, const FileIdentity& identity, bool listedAsFolder);
    bool Settle(std::size_t keptLevels);
    bool Park(std::size_t keptLevels);
    bool AskedWithin(std::uint64_t from, std::uint64_t to) const;
    void GoBackTo(std::size_t asked);
    void NoteEntered(const FileIdentity& identity);
    void ForgetAsked();
    void PassAnswered();
    void LeaveLevelsBelow(std::size_t depth);
    void JudgeLookahead();
    bool ExcludedFolder(std::string_view name) const;
    bool LeftOut(int dirFd, const DirectoryEntry& entry);
    void NoteExcluded(int dirFd, std::string_view name);
    ResultRow MakeRow(const std::string& directory, std::string_view name,
                      const std::optional<EntryInfo>& info, Kind kind) const;

    static constexpr std::size_t kMaxListersLocal = 8;
    // A server answers many requests at once: on a share of 10 ms per
    // request, 96 listers list twice as fast as 48, and at 1 ms no slower.
    static constexpr std::size_t kMaxListersRemote = 96;
    // Link look-ups on a local disk that waits: each is a small read, and
    // the disk answers many at once.
    static constexpr std::size_t kMaxLinkHelpersLocal = 32;
    // The most helpers of the pool: as many as requests may wait at once on
    // a share; the content test starts fewer, sized from the processors,
    // and adds more only while its requests wait.
    static constexpr std::size_t kMaxHelpers = 128;
    // Questions whether a folder listed ahead is still named so: the
    // helpers that ask them, and how many may wait for an answer at once.
    static constexpr std::size_t kMaxNameChecks = 32;
    static constexpr std::size_t kMaxChecksInFlight = 64;
    // Settle()'s depth when the walk leaves no folder.
    static constexpr std::size_t kLeavesNone = static_cast<std::size_t>(-1);
    // The walk times one in this many of the folders it reads itself: enough
    // to see a cold disk within a few folders, cheap on a warm one.
    static constexpr std::uint64_t kTimeEveryNthListing = 8;

    const SearchContext& m_context;
    const SearchOptions& m_options;
    // Where the checks of folders listed ahead are answered on helpers, the
    // reports wait for the answers they depend on.
    std::unique_ptr<HeldReports> m_held;
    SearchSink& m_sink;
    const bool m_needsRowTexts;
    // How rows are written, and the test of the entries of folders listed
    // ahead made on the helpers: they outlive the lookahead.
    const RowTexts m_rowTexts;
    const EntryPreparation m_preparation;
    const bool m_expectWaits;
    std::uint64_t m_listedByWalk = 0;
    // Times the walk's own listings, one in kTimeEveryNthListing; costs no
    // system call while they do not wait.
    WaitMeter m_listingMeter = WaitMeter::ForListings();
    // The kernel opens a folder only if it lies on the mount it is named in.
    bool m_opensOnMount = true;
    const JobShares m_jobs;
    // The run's helpers, which the content test's workers and the name
    // checks' are; declared before both, they outlive them, and are stopped
    // and joined as the walk ends.
    HelperPool m_helpers{kMaxHelpers, m_context.seams};
    const DescriptorShares m_shares;
    // The folders that may be parked at once, and those whose links may be
    // looked up on helpers at once, their descriptors taken from the folder
    // stack's share.
    const std::size_t m_parkRoom;
    const std::size_t m_linkRoom;
    // The location being searched: the length of its path as the walk
    // writes it, and its full path without "/" at the end, for exclusions.
    std::size_t m_locationLength = 0;
    std::string m_absoluteLocation;
    // The location's full path with every link resolved, where exclusions
    // apply: the folders that links lead to are tested by their own paths.
    std::string m_realLocation;
    FolderStack m_folders;
    // Where the targets of links are looked up on helpers: the batch of each
    // folder on m_folders, none once the walk took its last link. Declared
    // before the lookahead, whose listers hand it the links of the folders
    // they list until they are joined.
    std::optional<LinkChecks> m_linkChecks;
    std::vector<LinkChecks::BatchRef> m_linkLevels;
    std::optional<FolderLookahead> m_lookahead;  // set where folders are listed ahead
    // The lookahead's handle of each folder on m_folders, while it is set,
    // and what a helper prepared of its entries (null where none did).
    std::vector<FolderLookahead::FolderRef> m_aheadLevels;
    std::vector<std::unique_ptr<PreparedEntries>> m_preparedLevels;
    std::unordered_set<FileIdentity, FileIdentityHash> m_entered;
    // The folders an exclusion left out: reached again through a link or
    // another mount, they are left out there too.
    std::unordered_set<FileIdentity, FileIdentityHash> m_excluded;
    // The checks of folders listed ahead not known to be unchanged yet, in
    // walk order; the folders entered since the first was asked; a copy of
    // the top folder's descriptor to ask them in, and its depth.
    std::optional<NameChecks> m_nameChecks;
    std::deque<AskedCheck> m_asked;
    std::vector<FileIdentity> m_enteredSinceAsked;
    std::vector<ParkedFolder> m_parked;
    NameChecks::FolderRef m_askIn;
    std::size_t m_askInLevels = 0;
    FileIdentity m_askInIdentity;
    std::uint64_t m_answersSeen = 0;
    std::vector<FileIdentity> m_searchedLocations;
    std::optional<ContentPipeline> m_content;  // set when the content test applies
    // The content test's waits for room last seen, and the entries visited
    // then: the lookahead is paused while the test sets the pace.
    std::uint64_t m_waitsSeen = 0;
    std::uint64_t m_visits = 0;
    std::uint64_t m_visitsAtWait = 0;
};

void Walker::ClaimLocations(const std::vector<std::string>& locations) {
    for (const std::string& location : locations) {
        struct stat st {};
        if (::stat(location.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            m_entered.insert({st.st_dev, st.st_ino});
    }
}

void Walker::SearchDirectory(const std::string& location) {
    if (location.empty())
        return;
    // Opening the location may wait long (a share): the files queued
    // before are tested meanwhile.
    if (m_content)
        m_content->HandOver();
    if (m_context.exclusions.HasPathGlobs()) {
        std::string absolute = location;
        if (absolute.front() != '/') {
            char* cwd = ::getcwd(nullptr, 0);
            absolute = std::string(cwd ? cwd : "") + "/" + location;
            std::free(cwd);
        }
        m_absoluteLocation = NormalPath(absolute);
        if (m_context.exclusions.ExcludesFolder({}, m_absoluteLocation)) {
            m_sink.OnExcluded(location);
            return;
        }
        if (m_absoluteLocation == "/")
            m_absoluteLocation.clear();
    }
    UniqueFd fd(
        ::openat(AT_FDCWD, location.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        const int error = errno;
        m_sink.OnLocationUnreadable(location, error);
        return;
    }
    const FileIdentity identity{st.st_dev, st.st_ino};
    if (std::find(m_searchedLocations.begin(), m_searchedLocations.end(), identity) !=
        m_searchedLocations.end()) {
        return;  // the same folder named again: searched once
    }
    m_searchedLocations.push_back(identity);
    m_entered.insert(identity);
    m_folders.PushLocation(std::move(fd), identity, location);
    FolderLevel& top = m_folders.Top();
    if (m_held)
        top.enteredAt = m_held->AskedCount();
    top.listing = ListingTraitsOf(top.fd.get());
    m_locationLength = m_folders.Path().size();
    if (!m_context.exclusions.Empty())
        m_realLocation = ResolvedPath(location).value_or(std::string());
    ReadEntries();
    ListedTop();
    if (m_lookahead) {
        m_aheadLevels.push_back(m_lookahead->Begin(m_folders.Top().fd.get(), identity,
                                                   m_folders.Top().entries, m_folders.Path()));
        m_preparedLevels.push_back(nullptr);
    }
    Run();
}

void Walker::ReadEntries() {
    FolderLevel& level = m_folders.Top();
    if (const int error = ReadListing(level.fd.get(), level.entries, level.listing); error != 0)
        m_sink.OnFolderUnreadable(m_folders.Path(), error);
}

// Reads the listing of the open folder `fd` into `entries` to its end; 0, or
// the error of a read that failed: the entries read before it are searched,
// the rest are lost.
int Walker::ReadListing(int fd, FolderEntries& entries, const ListingTraits& traits) {
    for (;;) {
        // A huge folder takes many reads: a stop is honoured between them.
        if (m_sink.StopRequested())
            return 0;
        switch (entries.ReadMore(fd, traits.marksEnd)) {
            case ListingRead::More:
                break;
            case ListingRead::End:
                return 0;
            case ListingRead::Failed:
                return entries.Error();
        }
    }
}

void Walker::Run() {
    DirectoryEntry entry;
    while (!m_folders.Empty()) {
        if (m_sink.StopRequested()) {
            m_folders.Clear();
            LeaveLevelsBelow(0);
            ForgetAsked();
            return;
        }
        // Gone back to a folder found changed, or stopped: the walk goes on
        // from where it stands now.
        if (m_nameChecks && !Settle(kLeavesNone))
            continue;
        FolderLevel& level = m_folders.Top();
        if (level.entries.Next(entry)) {
            if (PreparedEntries* prepared =
                    m_preparedLevels.empty() ? nullptr : m_preparedLevels.back().get())
                VisitPrepared(level.fd.get(), entry, *prepared);
            else
                Visit(level.fd.get(), entry);
        } else {
            if (m_nameChecks && !Settle(m_folders.DepthAfterPop()))
                continue;
            const int error = m_folders.Pop();
            LeaveLevelsBelow(m_folders.Depth());
            if (error != 0)
                m_sink.OnFolderUnreadable(m_folders.Path(), error);
        }
    }
}

// Tells the lookahead and the link checks that the walk has left the
// folders deeper than `depth`.
void Walker::LeaveLevelsBelow(std::size_t depth) {
    while (m_aheadLevels.size() > depth) {
        m_lookahead->Leave(m_aheadLevels.back());
        m_aheadLevels.pop_back();
        m_preparedLevels.pop_back();
    }
    while (m_linkLevels.size() > depth) {
        m_linkChecks->Leave(m_linkLevels.back());
        m_linkLevels.pop_back();
    }
}

// The top folder's listing is in: its links are handed to the helpers,
// unless they were as it was listed ahead (`linksAhead`, the batch then).
void Walker::ListedTop(std::shared_ptr<void> linksAhead) {
    if (!m_linkChecks)
        return;
    if (linksAhead) {
        m_linkLevels.push_back(std::static_pointer_cast<LinkChecks::Batch>(std::move(linksAhead)));
        m_linkChecks->Reached(m_linkLevels.back());
        return;
    }
    FolderLevel& top = m_folders.Top();
    m_linkLevels.push_back(m_linkChecks->Submit(top.fd.get(), top.entries));
}

void Walker::Stat(int dirFd, const DirectoryEntry& entry, EntryState& state) {
    state.statTried = true;
    state.info = StatEntry(dirFd, entry.name.data(), state.statError);
    if (!state.info && state.statError != ENOENT)
        m_sink.OnEntryUnexamined(m_folders.Path(), entry.name, state.statError);
}

// Stat() for a link: a helper's answer where one looked it up ahead.
void Walker::LookUpLink(int dirFd, const DirectoryEntry& entry, EntryState& state) {
    LinkChecks::BatchRef* batch = m_linkLevels.empty() ? nullptr : &m_linkLevels.back();
    LinkChecks::Answer answer;
    if (batch && *batch) {
        answer = m_linkChecks->Take(**batch, m_folders.Top().entries.Position(), dirFd,
                                    entry.name.data());
        if (LinkChecks::AllTaken(**batch)) {
            m_linkChecks->Leave(*batch);  // its descriptor is closed before the walk leaves
            batch->reset();
        }
    } else if (m_linkChecks) {
        answer = m_linkChecks->LookUpHere(dirFd, entry.name.data());
    } else {
        const WalkSeams& seams = m_context.seams;
        seams.BeforeOpen(OpenPurpose::LookUpLink, entry.name);
        answer = LinkChecks::LookUp(dirFd, entry.name.data());
        if (seams.linkLookedUp)
            seams.linkLookedUp(entry.name, false);
    }
    state.statTried = true;
    state.info = std::move(answer.info);
    state.statError = answer.error;
    if (!state.info && state.statError != ENOENT)
        m_sink.OnEntryUnexamined(m_folders.Path(), entry.name, state.statError);
}

// Whether the top folder's entry `name`, a folder, is left out by its path.
bool Walker::ExcludedFolder(std::string_view name) const {
    std::string relative = m_folders.Path().substr(m_locationLength);
    relative.append(name);
    return m_context.exclusions.ExcludesFolder(relative, m_absoluteLocation + "/" + relative);
}

// Whether the top folder's entry, a folder or a link to one, is left out: by
// its own path, or, where the listing does not say that it is a folder (a
// link, or a file system that gives no types), as the folder it leads to:
// one left out before under another path, or one whose own path is left out.
bool Walker::LeftOut(int dirFd, const DirectoryEntry& entry) {
    const Exclusions& exclusions = m_context.exclusions;
    if (exclusions.HasPathGlobs() && ExcludedFolder(entry.name)) {
        if (entry.kind != EntryKind::Symlink)
            NoteExcluded(dirFd, entry.name);
        return true;
    }
    if (entry.kind == EntryKind::Directory)
        return false;
    FileIdentity target;
    if (TargetIdentityOf(dirFd, entry.name.data(), target) == 0 && m_excluded.contains(target))
        return true;
    const std::optional<std::string> resolved =
        ResolvedPath(m_folders.Path() + std::string(entry.name));
    return resolved && exclusions.ExcludesTarget(*resolved, m_realLocation, m_absoluteLocation);
}

// Records the top folder's entry `name`, a folder left out, by its identity.
void Walker::NoteExcluded(int dirFd, std::string_view name) {
    FileIdentity identity;
    if (IdentityOf(dirFd, name.data(), identity) == 0)
        m_excluded.insert(identity);
}

void Walker::Visit(int dirFd, const DirectoryEntry& entry) {
    ++m_visits;
    if (m_content)
        m_content->Drain();
    const Exclusions& exclusions = m_context.exclusions;
    if (!exclusions.Empty() && exclusions.ExcludesName(entry.name)) {
        if (entry.kind == EntryKind::Directory)
            NoteExcluded(dirFd, entry.name);
        m_sink.OnExcluded(m_folders.Path() + std::string(entry.name));
        return;
    }

    // The listing's type spares a stat; links and file systems that give
    // no type need one to tell a folder from a file.
    EntryState state;
    switch (entry.kind) {
        case EntryKind::Directory:
            state.kind = Kind::Folder;
            break;
        case EntryKind::Other:
            state.kind = Kind::Special;
            break;
        case EntryKind::File:
            break;
        case EntryKind::Symlink:
        case EntryKind::Unknown:
            if (entry.kind == EntryKind::Symlink)
                LookUpLink(dirFd, entry, state);
            else
                Stat(dirFd, entry, state);
            if (state.info) {
                state.kind = ClassFromAttributes(state.info->attributes);
            } else if (state.Vanished()) {
                m_sink.OnEntrySearched(m_folders.Path(), entry.name);
                m_sink.OnEntryVanished(m_folders.Path(), entry.name);
                return;
            }
            break;
    }
    // A folder left out by its path, or a link to one, is neither a row nor entered.
    if (state.kind == Kind::Folder && !exclusions.Empty() && LeftOut(dirFd, entry)) {
        m_sink.OnExcluded(m_folders.Path() + std::string(entry.name));
        return;
    }
    m_sink.OnEntrySearched(m_folders.Path(), entry.name);
    Examine(dirFd, entry, state);
    if (state.Vanished())
        return;
    if (state.kind == Kind::Folder && !m_options.noSubdirectory)
        Enter(entry.name, entry.kind == EntryKind::Directory);
}

// Visit() for an entry of a folder whose entries a helper prepared: the
// reports it worked out, in walk order, and the folder entered.
void Walker::VisitPrepared(int dirFd, const DirectoryEntry& entry, PreparedEntries& prepared) {
    using Verdict = PreparedEntries::Verdict;
    const Verdict verdict = prepared.At(m_folders.Top().entries.Position());
    if (verdict == Verdict::kWalk) {
        Visit(dirFd, entry);
        return;
    }
    ++m_visits;
    if (verdict == Verdict::kExcluded) {
        m_sink.OnExcluded(m_folders.Path() + std::string(entry.name));
        return;
    }
    m_sink.OnEntrySearched(m_folders.Path(), entry.name);
    if (verdict == Verdict::kRow)
        m_sink.OnRowFound(prepared.TakeRow());
    // Only the kinds the listing gives were prepared: a folder is one it names so.
    if (entry.kind == EntryKind::Directory && !m_options.noSubdirectory)
        Enter(entry.name, true);
}

void Walker::Examine(int dirFd, const DirectoryEntry& entry, EntryState& state) {
    const SearchOptions& o = m_options;
    const bool isFolder = state.kind == Kind::Folder;
    if (isFolder ? !o.searchForFolders : (o.searchForFolders && o.searchOnlyFolders))
        return;
    if (!m_context.nameMatcher.Matches(entry.name))
        return;
    const bool filtersNeedStat = o.searchForDate || (o.searchForSize && !isFolder);
    if ((filtersNeedStat || m_needsRowTexts) && !state.statTried)
        Stat(dirFd, entry, state);
    if (state.statTried && !state.info) {
        if (state.Vanished()) {
            m_sink.OnEntryVanished(m_folders.Path(), entry.name);
            return;
        }
        if (filtersNeedStat)
            return;  // neither date nor size can be tested
    }
    // Set whenever a filter reads it: a filter that needs the status was
    // left behind above when it could not be read.
    const EntryInfo* info = state.info ? &*state.info : nullptr;
    assert(info != nullptr || !filtersNeedStat);
    if (o.searchForDate && !PassesDateRange(info->modified, m_context.dateBounds))
        return;
    if (o.searchForSize &&
        !PassesSizeRange(isFolder ? 0 : info->size, m_context.sizeLower, m_context.sizeUpper))
        return;
    if (m_content) {
        // A folder, FIFO, device or socket holds no content to search. A file
        // is tested on the pipeline, which reports its row in walk order.
        if (state.kind == Kind::File)
            m_content->Submit(dirFd, entry.name.data(), m_folders.TopPlace(), state.info,
                              m_folders.Top().listing.plainFiles);
        return;
    }
    m_sink.OnRowFound(MakeRow(m_folders.Path(), entry.name, state.info, state.kind));
}

ResultRow Walker::MakeRow(const std::string& directory, std::string_view name,
                          const std::optional<EntryInfo>& info, Kind kind) const {
    return EntryRow(directory, name, info, kind, m_rowTexts);
}

// While the content test's workers keep the processors busy and the walk
// waits for room in their queue, a lister would only take processor time
// from them: listing ahead is paused from the walk's last wait until it has
// visited a few hundred entries without waiting.
void Walker::JudgeLookahead() {
    constexpr std::uint64_t kVisitsWithoutWait = 256;
    if (const std::uint64_t waits = m_content->WaitsForRoom(); waits != m_waitsSeen) {
        m_waitsSeen = waits;
        m_visitsAtWait = m_visits;
    }
    m_lookahead->Pause(m_visits - m_visitsAtWait < kVisitsWithoutWait);
}

// Takes in the answers come so far: passes on the reports that depend on no
// open question, and goes back to the first folder found changed (false).
// Before the walk leaves the folders deeper than `keptLevels`, the questions
// asked in them must be answered, or the folders parked (false: the walk
// stands in the folder at `keptLevels` now); failing both, it waits. It
// waits for the oldest answer, too, when too many are open. False too when a
// stop ends the wait.
bool Walker::Settle(std::size_t keptLevels) {
    for (;;) {
        const std::uint64_t answers = m_nameChecks->Answers();
        if (answers == m_answersSeen && keptLevels == kLeavesNone &&
            m_asked.size() < kMaxChecksInFlight)
            return true;
        m_answersSeen = answers;
        while (!m_asked.empty() && m_asked.front().check->Get() == NameChecks::Answer::kSame)
            m_asked.pop_front();
        const bool full = m_asked.size() >= kMaxChecksInFlight;
        bool openBelow = false;
        for (std::size_t asked = 0; asked < m_asked.size(); ++asked) {
            const NameChecks::Answer answer = m_asked[asked].check->Get();
            if (answer == NameChecks::Answer::kChanged) {
                GoBackTo(asked);
                return false;
            }
            if (answer == NameChecks::Answer::kPending && m_asked[asked].parentLevels > keptLevels)
                openBelow = true;
        }
        PassAnswered();
        if (!full && !openBelow)
            return true;
        if (!full && Park(keptLevels))
            return false;
        if (m_sink.StopRequested())
            return false;
        m_nameChecks->WaitForAnswer(answers, std::chrono::milliseconds(10));
    }
}

// Whether a question numbered from `from` up to before `to` is still open.
bool Walker::AskedWithin(std::uint64_t from, std::uint64_t to) const {
    const auto first = std::lower_bound(
        m_asked.begin(), m_asked.end(), from,
        [](const AskedCheck& asked, std::uint64_t question) { return asked.question < question; });
    return first != m_asked.end() && first->question < to;
}

// Leaves the folders deeper than `keptLevels`, all of whose entries are
// handed out, without waiting for the questions still open in them: those
// that such a question was asked in or below are parked, the others closed.
// False, with nothing left, where the walk must wait instead: it leaves the
// location, a folder to park or the one to return to is closed (reopening
// it would not be the folder the walk alone holds), or there is no room.
bool Walker::Park(std::size_t keptLevels) {
    if (keptLevels == 0 || keptLevels == kLeavesNone || !m_folders.At(keptLevels - 1).fd)
        return false;
    const std::uint64_t now = m_held->AskedCount();
    std::size_t parking = 0;
    for (std::size_t index = keptLevels; index < m_folders.Depth(); ++index) {
        const FolderLevel& level = m_folders.At(index);
        if (!level.fd)
            return false;
        if (AskedWithin(level.enteredAt, now))
            ++parking;
    }
    if (m_parked.size() + parking > m_parkRoom)
        return false;
    while (m_folders.Depth() > keptLevels) {
        ParkedFolder parked;
        parked.depth = m_folders.Depth();
        parked.left = now;
        parked.level = m_folders.Detach(parked.name);
        if (AskedWithin(parked.level.enteredAt, now))
            m_parked.push_back(std::move(parked));
    }
    LeaveLevelsBelow(keptLevels);
    return true;
}

// The folder of m_asked[asked] was no longer what its parent names so: what
// the walk found since it went in is dropped, and it reads the folder now
// itself, as it would have alone, and goes on from there.
void Walker::GoBackTo(std::size_t asked) {
    const AskedCheck back = std::move(m_asked[asked]);
    m_asked.erase(m_asked.begin() + static_cast<std::ptrdiff_t>(asked), m_asked.end());
    m_held->DropSince(back.question);
    while (m_enteredSinceAsked.size() > back.enteredBefore) {
        m_entered.erase(m_enteredSinceAsked.back());
        m_enteredSinceAsked.pop_back();
    }
    // The folders the walk stood in when it asked: those entered before then
    // and still on the stack, and below them those it has left, parked.
    std::size_t kept = 0;
    while (kept < back.parentLevels && kept < m_folders.Depth() &&
           m_folders.At(kept).enteredAt <= back.question)
        ++kept;
    const int error = m_folders.Depth() > kept ? m_folders.PopTo(kept) : 0;
    LeaveLevelsBelow(m_folders.Depth());
    if (error != 0) {
        PassAnswered();
        m_sink.OnFolderUnreadable(m_folders.Path(), error);
        return;
    }
    while (m_folders.Depth() < back.parentLevels) {
        const auto parked =
            std::find_if(m_parked.begin(), m_parked.end(), [&](const ParkedFolder& folder) {
                return folder.depth == m_folders.Depth() + 1 &&
                       folder.level.enteredAt <= back.question && back.question < folder.left;
            });
        assert(parked != m_parked.end());
        m_folders.Top().entries.ReturnTo(parked->level.resumeInParent);
        m_folders.Attach(std::move(parked->level), parked->name);
        m_parked.erase(parked);
        // What was listed ahead below it, and its links looked up, were
        // given up when it was parked.
        if (m_lookahead) {
            m_aheadLevels.push_back(nullptr);
            m_preparedLevels.push_back(nullptr);
        }
        if (m_linkChecks)
            m_linkLevels.push_back(nullptr);
    }
    // The entries come to again are examined by the walk, as alone.
    for (std::unique_ptr<PreparedEntries>& prepared : m_preparedLevels)
        prepared.reset();
    PassAnswered();
    m_folders.Top().entries.ReturnTo(back.resumeAt);
    Enter(back.name, back.listedAsFolder, false);
}

// A stop: what waits for an answer is not reported.
void Walker::ForgetAsked() {
    if (!m_held)
        return;
    if (!m_asked.empty())
        m_held->DropSince(m_asked.front().question);
    m_asked.clear();
    PassAnswered();
}

// Passes on the reports that wait for no open question any more; with none
// open, no folder entered can be gone back before.
void Walker::PassAnswered() {
    if (m_asked.empty())
        m_enteredSinceAsked.clear();
    // A parked folder is closed once no open question was asked in it.
    std::erase_if(m_parked, [this](const ParkedFolder& folder) {
        return !AskedWithin(folder.level.enteredAt, folder.left);
    });
    m_held->Release(m_asked.empty() ? m_held->AskedCount() : m_asked.front().question);
}

// Asks on a helper whether the top folder's entry `name` is still the folder
// `identity`, and lets the walk go into it meanwhile. False when no copy of
// the top folder's descriptor is to be had: the walk then asks itself.
bool Walker::AskLater(std::string_view name, const FileIdentity& identity, bool listedAsFolder) {
    const FolderLevel& top = m_folders.Top();
    if (!m_askIn || m_askInLevels != m_folders.Depth() || !(m_askInIdentity == top.identity)) {
        m_askIn = NameChecks::Share(top.fd.get());
        m_askInLevels = m_folders.Depth();
        m_askInIdentity = top.identity;
        if (!m_askIn)
            return false;
    }
    AskedCheck& asked = m_asked.emplace_back();
    asked.question = m_held->AskedCount();
    m_held->Asked();
    asked.check = m_nameChecks->Ask(m_askIn, name, identity);
    asked.parentLevels = m_folders.Depth();
    asked.resumeAt = top.entries.Position();
    asked.enteredBefore = m_enteredSinceAsked.size();
    asked.name = std::string(name);
    asked.listedAsFolder = listedAsFolder;
    return true;
}

// Records a folder entered while an answer is open: were the walk to go
// back to before it, it would enter it again.
void Walker::NoteEntered(const FileIdentity& identity) {
    if (!m_asked.empty())
        m_enteredSinceAsked.push_back(identity);
}

// Enters the top folder's entry `name`; `listedAsFolder` when its listing
// gave it as a folder (not a link to one), as the lookahead knows it.
void Walker::Enter(std::string_view name, bool listedAsFolder, bool mayTake) {
    if (m_content) {
        // Reading the folder may wait (a disk, a share): the files queued
        // before are tested meanwhile, and their rows are not held back.
        m_content->HandOver();
        // Listers that wait for a server take no processor time from the test.
        if (m_lookahead && !m_expectWaits)
            JudgeLookahead();
    }
    const FolderLevel& top = m_folders.Top();
    const FileIdentity parent = top.identity;
    const ListingTraits parentListing = top.listing;
    const WalkSeams& seams = m_context.seams;
    // The folder as listed ahead, if the name still leads the walk there;
    // else as the walk reads it now.
    ListedFolder listed;
    FolderLookahead::FolderRef ahead;
    bool wasListed = mayTake && m_lookahead && listedAsFolder &&
                     m_lookahead->Take(m_aheadLevels.back(), name, listed, ahead);
    if (wasListed) {
        seams.BeforeOpen(OpenPurpose::TakeListed, name);
        const bool askedLater = m_nameChecks && AskLater(name, listed.identity, listedAsFolder);
        if (!askedLater && !NameChecks::StillNamed(top.fd.get(), name.data(), listed.identity)) {
            // Renamed, replaced or removed since it was listed: what was
            // listed of it and below it is not what the walk would read.
            listed = ListedFolder{};
            m_lookahead->Leave(ahead);
            ahead = nullptr;
            wasListed = false;
        }
    }
    const bool timed = !wasListed && m_lookahead && m_listedByWalk++ % kTimeEveryNthListing == 0;
    // Whether the listing was read before the folder was entered, and the
    // error that ended the reading, to be told once it is entered.
    bool listingRead = false;
    int listingError = 0;
    const auto readStart = std::chrono::steady_clock::now();
    if (!wasListed) {
        if (timed)
            m_listingMeter.Resume();
        seams.BeforeOpen(OpenPurpose::ListByWalk, name);
        // A folder on its parent's mount, named directly, is known by the
        // inode its own listing gives for ".": no stat of it is needed.
        if (listedAsFolder && parentListing.identifiesFolders && m_opensOnMount) {
            listed.fd = m_folders.OpenChildOnMount(name.data());
            if (listed.fd) {
                listingRead = true;
                listingError = ReadListing(listed.fd.get(), listed.entries, parentListing);
                listed.identity = {parent.device, listed.entries.SelfInode()};
            } else if (errno == ENOSYS || errno == EPERM || errno == EINVAL || errno == E2BIG) {
                m_opensOnMount = false;  // a kernel or sandbox without it
            }
        }
        if (!listed.fd)
            listed.fd = m_folders.OpenChild(name.data());
        const bool known = listed.fd && listed.identity.inode != 0;
        if (!listed.fd || (!known && IdentityOf(listed.fd.get(), listed.identity) != 0)) {
            const int error = errno;
            if (m_lookahead)
                m_lookahead->Leave(ahead);
            if (error == ENOENT)
                m_sink.OnEntryVanished(m_folders.Path(), name);
            else
                m_sink.OnFolderUnreadable(m_folders.Path() + std::string(name) + "/", error);
            return;
        }
    }
    const int fd = listed.fd.get();
    const FileIdentity identity = listed.identity;
    // Reached before by another path (a link, a bind mount, a location), or
    // a pseudo file system crossed into from outside: not entered. The type
    // of file system is asked only where the device changes.
    // A run that stays on one file system enters no folder on another
    // device: the folders above it all lie on the location's.
    // The same folder as one left out, reached by another path (a bind
    // mount), is left out here too.
    const bool excluded = !m_excluded.empty() && m_excluded.contains(identity);
    const bool enter = !excluded && m_entered.insert(identity).second;
    if (enter)
        NoteEntered(identity);
    const bool crossed = identity.device != parent.device;
    const bool otherDevice = enter && crossed && m_context.oneFileSystem;
    // Asked once where the walk crosses into another file system: whether it
    // is a pseudo one, and the traits of its listings.
    const bool asksType = enter && crossed && !otherDevice;
    const FileSystemType fileSystem = asksType ? FileSystemTypeOf(fd) : FileSystemType{};
    const bool pseudo = asksType && IsPseudoFileSystem(fileSystem, identity.device);
    if (!enter || pseudo || otherDevice) {
        listed.fd.reset();
        if (m_lookahead)
            m_lookahead->Leave(ahead);
        if (pseudo)
            m_sink.OnPseudoFileSystemSkipped(m_folders.Path() + std::string(name) + "/");
        if (otherDevice)
            m_sink.OnOtherDeviceSkipped(m_folders.Path() + std::string(name) + "/");
        if (excluded)
            m_sink.OnExcluded(m_folders.Path() + std::string(name));
        return;
    }
    m_folders.Push(std::move(listed.fd), identity, name);
    FolderLevel& entered = m_folders.Top();
    if (m_held)
        entered.enteredAt = m_held->AskedCount();
    entered.listing = crossed ? ListingTraitsOf(fileSystem) : parentListing;
    std::unique_ptr<PreparedEntries> prepared;
    if (wasListed) {
        entered.entries = std::move(listed.entries);
        prepared = std::move(listed.prepared);
        ListedTop(std::move(listed.attached));
    } else {
        if (listingRead) {
            entered.entries = std::move(listed.entries);
            if (listingError != 0)
                m_sink.OnFolderUnreadable(m_folders.Path(), listingError);
        } else {
            ReadEntries();
        }
        if (m_lookahead)
            m_lookahead->NoteReadAlone(std::chrono::steady_clock::now() - readStart);
        if (timed)
            m_lookahead->NoteListing(m_listingMeter.EndWaited());
        ListedTop();
        if (m_lookahead)
            ahead = m_lookahead->Entered(m_aheadLevels.back(), std::move(ahead), name, fd, identity,
                                         m_folders.Top().entries, m_folders.Path());
    }
    if (m_lookahead) {
        m_aheadLevels.push_back(std::move(ahead));
        m_preparedLevels.push_back(std::move(prepared));
    }
}

}  // namespace

void RunSearch(const SearchOptions& options, const NamePattern& pattern,
               const std::string& runLanguage, SearchSink& sink) {
    RunSearch(MakeSearchContext(options, pattern, runLanguage), sink);
}

void RunSearch(const SearchContext& context, SearchSink& sink) {
    const std::vector<std::string> locations = SplitLocations(context.options.locationsText);
    const bool expectWaits =
        std::any_of(locations.begin(), locations.end(), [&](const std::string& location) {
            return context.seams.isRemote ? context.seams.isRemote(location)
                                          : IsRemoteFileSystem(location.c_str());
        });
    Walker walker(context, sink, expectWaits);
    walker.ClaimLocations(locations);
    for (const std::string& location : locations) {
        if (sink.StopRequested())
            break;
        walker.SearchDirectory(location);
    }
    walker.Finish();
}

}  // namespace sorvane
