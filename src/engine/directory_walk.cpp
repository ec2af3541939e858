#include "engine/directory_walk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/content_pipeline.h"
#include "engine/name_match.h"
#include "platform/fs/descriptor_budget.h"
#include "platform/fs/file_status.h"
#include "platform/fs/file_system_kind.h"
#include "platform/fs/folder_lookahead.h"
#include "platform/fs/folder_stack.h"
#include "platform/fs/wait_meter.h"

namespace sorvane {

namespace {

// What the walk must know of an entry: folders are entered and never read,
// files may be read for content, and devices, FIFOs, sockets and dangling
// links (Special) are listed like files but never opened.
enum class Kind { File, Folder, Special };

// What is known of one listed entry: its kind, and its status once read.
struct EntryState {
    Kind kind = Kind::File;
    std::optional<EntryInfo> info;
    bool statTried = false;
    int statError = 0;

    bool Vanished() const { return statTried && !info && statError == ENOENT; }
};

Kind KindFromAttributes(std::uint32_t attributes) {
    if (attributes & kAttrDirectory)
        return Kind::Folder;
    return (attributes & kAttrSystem) ? Kind::Special : Kind::File;
}

// The row of an entry whose status cannot be read: the texts that its name
// and the listing tell. Size and dates stay empty.
ResultRow UnexaminedRow(const std::string& directory, std::string_view name, Kind kind) {
    std::uint32_t attributes = 0;
    if (kind == Kind::Folder)
        attributes |= kAttrDirectory;
    if (kind == Kind::Special)
        attributes |= kAttrSystem;
    if (name.front() == '.')
        attributes |= kAttrHidden;
    ResultRow row;
    row.file = std::string(name);
    row.directory = directory;
    row.attribute = AttributeText(attributes);
    if (kind != Kind::Folder)
        row.type = TypeText(name);
    return row;
}

// The processors this process may run on (a CPU set can leave it one).
std::size_t UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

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
          m_sink(sink),
          m_needsRowTexts(sink.NeedsRowTexts()),
          m_expectWaits(expectWaits),
          m_jobs(ShareJobs(context.maxJobs, context.content.has_value())),
          // Listing ahead pays where another processor can take part, or
          // where the listings wait for a server.
          m_shares(ShareDescriptors(!context.options.noSubdirectory &&
                                        (!m_jobs.capped || m_jobs.listers > 0) &&
                                        (UsableProcessors() > 1 || expectWaits),
                                    context.content.has_value(), expectWaits)),
          m_folders(m_shares.folderStack) {
        // Listers are added while listings wait: a few keep a local disk
        // busy, a server answers many requests at once.
        std::size_t listers = expectWaits ? kMaxListersRemote : kMaxListersLocal;
        if (m_jobs.capped)
            listers = std::min(listers, m_jobs.listers);
        if (m_shares.lookahead > 0 && listers > 0) {
            m_lookahead.emplace(
                listers, m_shares.lookahead, [&sink] { return sink.StopRequested(); },
                context.seams, expectWaits);
            // An excluded folder is never opened: the walk decides on the
            // folders an exclusion may leave out, and reads those it enters.
            if (!context.exclusions.Empty())
                m_lookahead->SkipFolders([&exclusions = context.exclusions](std::string_view name) {
                    return exclusions.MayExcludeFolderNamed(name);
                });
        }
        if (context.content) {
            ContentPipelineSetup setup;
            setup.maxDescriptors = m_shares.content;
            setup.expectLatency = expectWaits;
            if (m_jobs.capped && m_jobs.workers == 0) {
                setup.maxDescriptors = 0;  // the walk tests each file itself
            } else if (m_jobs.capped) {
                setup.workers = m_jobs.workers;
                setup.maxInFlight = m_jobs.workers;
                setup.maxWorkers = m_jobs.workers;
            }
            // Short of descriptors, the walk closes a shallower folder of its
            // own, to open again on its way back.
            setup.freeDescriptor = [this] { return m_folders.CloseShallowest(); };
            setup.seams = context.seams;
            m_content.emplace(
                *context.content, sink,
                [this](ContentCandidate&& candidate) {
                    return MakeRow(candidate.Directory(), candidate.name, candidate.info,
                                   Kind::File);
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
    void Walk(const std::string& location);
    // Reports the rows of the files still being tested for content; called
    // once, after the last location.
    void Finish() {
        if (m_content)
            m_content->Finish();
    }

private:
    void Run();
    void ReadEntries();
    void Visit(int dirFd, const DirectoryEntry& entry);
    void Stat(int dirFd, const DirectoryEntry& entry, EntryState& state);
    void Examine(int dirFd, const DirectoryEntry& entry, EntryState& state);
    void Enter(std::string_view name, bool listedAsFolder);
    void LeaveLevelsBelow(std::size_t depth);
    void JudgeLookahead();
    bool ExcludedFolder(std::string_view name) const;
    ResultRow MakeRow(const std::string& directory, std::string_view name,
                      const std::optional<EntryInfo>& info, Kind kind) const;

    static constexpr std::size_t kMaxListersLocal = 4;
    static constexpr std::size_t kMaxListersRemote = 48;
    // The walk times one in this many of the folders it reads itself: enough
    // to see a cold disk within a few folders, cheap on a warm one.
    static constexpr std::uint64_t kTimeEveryNthListing = 8;

    const SearchContext& m_context;
    const SearchOptions& m_options;
    SearchSink& m_sink;
    const bool m_needsRowTexts;
    const bool m_expectWaits;
    std::uint64_t m_listedByWalk = 0;
    const JobShares m_jobs;
    const DescriptorShares m_shares;
    // The location being searched: the length of its path as the walk
    // writes it, and its full path without "/" at the end, for exclusions.
    std::size_t m_locationLength = 0;
    std::string m_absoluteLocation;
    FolderStack m_folders;
    std::optional<FolderLookahead> m_lookahead;  // set where folders are listed ahead
    // The lookahead's handle of each folder on m_folders, while it is set.
    std::vector<FolderLookahead::FolderRef> m_aheadLevels;
    std::unordered_set<FileIdentity, FileIdentityHash> m_entered;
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

void Walker::Walk(const std::string& location) {
    if (location.empty())
        return;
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
    const int fd =
        ::openat(AT_FDCWD, location.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        m_sink.OnLocationUnreadable(location, error);
        return;
    }
    const FileIdentity identity{st.st_dev, st.st_ino};
    if (std::find(m_searchedLocations.begin(), m_searchedLocations.end(), identity) !=
        m_searchedLocations.end()) {
        ::close(fd);  // the same folder named again: searched once
        return;
    }
    m_searchedLocations.push_back(identity);
    m_entered.insert(identity);
    m_folders.PushLocation(fd, identity, location);
    m_locationLength = m_folders.Path().size();
    ReadEntries();
    if (m_lookahead)
        m_aheadLevels.push_back(m_lookahead->Begin(fd, identity, m_folders.Top().entries));
    Run();
}

void Walker::ReadEntries() {
    FolderLevel& level = m_folders.Top();
    for (;;) {
        // A huge folder takes many reads: a stop is honoured between them.
        if (m_sink.StopRequested())
            return;
        switch (level.entries.ReadMore(level.fd)) {
            case ListingRead::More:
                break;
            case ListingRead::End:
                return;
            case ListingRead::Failed:
                // The entries read so far are searched; the rest are lost.
                m_sink.OnFolderUnreadable(m_folders.Path(), level.entries.Error());
                return;
        }
    }
}

void Walker::Run() {
    DirectoryEntry entry;
    while (!m_folders.Empty()) {
        if (m_sink.StopRequested()) {
            m_folders.Clear();
            LeaveLevelsBelow(0);
            return;
        }
        FolderLevel& level = m_folders.Top();
        if (level.entries.Next(entry)) {
            Visit(level.fd, entry);
        } else {
            const int error = m_folders.Pop();
            LeaveLevelsBelow(m_folders.Depth());
            if (error != 0)
                m_sink.OnFolderUnreadable(m_folders.Path(), error);
        }
    }
}

// Tells the lookahead that the walk has left the folders deeper than `depth`.
void Walker::LeaveLevelsBelow(std::size_t depth) {
    while (m_aheadLevels.size() > depth) {
        m_lookahead->Leave(m_aheadLevels.back());
        m_aheadLevels.pop_back();
    }
}

void Walker::Stat(int dirFd, const DirectoryEntry& entry, EntryState& state) {
    state.statTried = true;
    state.info = StatEntry(dirFd, entry.name.data(), state.statError);
    if (!state.info && state.statError != ENOENT)
        m_sink.OnEntryUnexamined(m_folders.Path(), entry.name, state.statError);
}

// Whether the top folder's entry `name`, a folder, is left out by its path.
bool Walker::ExcludedFolder(std::string_view name) const {
    std::string relative = m_folders.Path().substr(m_locationLength);
    relative.append(name);
    return m_context.exclusions.ExcludesFolder(relative, m_absoluteLocation + "/" + relative);
}

void Walker::Visit(int dirFd, const DirectoryEntry& entry) {
    ++m_visits;
    if (m_content)
        m_content->Drain();
    const Exclusions& exclusions = m_context.exclusions;
    if (!exclusions.Empty() && exclusions.ExcludesName(entry.name)) {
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
            Stat(dirFd, entry, state);
            if (state.info) {
                state.kind = KindFromAttributes(state.info->attributes);
            } else if (state.Vanished()) {
                m_sink.OnEntrySearched(m_folders.Path(), entry.name);
                m_sink.OnEntryVanished(m_folders.Path(), entry.name);
                return;
            }
            break;
    }
    // A folder left out by its path is neither a row nor entered.
    if (state.kind == Kind::Folder && exclusions.HasPathGlobs() && ExcludedFolder(entry.name)) {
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
    const EntryInfo* info = state.info ? &*state.info : nullptr;
    if (o.searchForDate && !PassesDateRange(info->modified, m_context.dateBounds))
        return;
    if (o.searchForSize &&
        !PassesSizeRange(isFolder ? 0 : info->size, m_context.sizeLower, m_context.sizeUpper))
        return;
    if (m_content) {
        // A folder, FIFO, device or socket holds no content to search. A file
        // is tested on the pipeline, which reports its row in walk order.
        if (state.kind == Kind::File)
            m_content->Submit(dirFd, entry.name.data(), m_folders.TopPlace(), state.info);
        return;
    }
    m_sink.OnRowFound(MakeRow(m_folders.Path(), entry.name, state.info, state.kind));
}

ResultRow Walker::MakeRow(const std::string& directory, std::string_view name,
                          const std::optional<EntryInfo>& info, Kind kind) const {
    if (!m_needsRowTexts) {
        ResultRow row;
        row.file = std::string(name);
        row.directory = directory;
        return row;
    }
    if (info)
        return MakeResultRow(directory, *info, m_context.runLanguage, m_context.grouping);
    return UnexaminedRow(directory, name, kind);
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

// Whether the top folder's entry `name` is still the folder `identity`, as
// the walk's own descriptor of the top folder sees it now.
bool StillNamed(int dirFd, std::string_view name, const FileIdentity& identity) {
    FileIdentity now;
    return IdentityOf(dirFd, name.data(), now) == 0 && now == identity;
}

// Enters the top folder's entry `name`; `listedAsFolder` when its listing
// gave it as a folder (not a link to one), as the lookahead knows it.
void Walker::Enter(std::string_view name, bool listedAsFolder) {
    // Listers that wait for a server take no processor time from the test.
    if (m_lookahead && m_content && !m_expectWaits)
        JudgeLookahead();
    const FolderLevel& top = m_folders.Top();
    const FileIdentity parent = top.identity;
    const WalkSeams& seams = m_context.seams;
    // The folder as listed ahead, if the name still leads the walk there;
    // else as the walk reads it now.
    ListedFolder listed;
    FolderLookahead::FolderRef ahead;
    bool wasListed = m_lookahead && listedAsFolder &&
                     m_lookahead->Take(m_aheadLevels.back(), name, listed, ahead);
    if (wasListed) {
        seams.BeforeOpen(OpenPurpose::TakeListed, name);
        if (!StillNamed(top.fd, name, listed.identity)) {
            // Renamed, replaced or removed since it was listed: what was
            // listed of it and below it is not what the walk would read.
            ::close(listed.fd);
            listed = ListedFolder{};
            m_lookahead->Leave(ahead);
            ahead = nullptr;
            wasListed = false;
        }
    }
    std::optional<WaitMeter> wait;
    if (!wasListed) {
        if (m_lookahead && m_listedByWalk++ % kTimeEveryNthListing == 0)
            wait.emplace().Resume();
        seams.BeforeOpen(OpenPurpose::ListByWalk, name);
        listed.fd = m_folders.OpenChild(name.data());
        if (listed.fd < 0 || IdentityOf(listed.fd, listed.identity) != 0) {
            const int error = errno;
            if (listed.fd >= 0)
                ::close(listed.fd);
            if (m_lookahead)
                m_lookahead->Leave(ahead);
            if (error == ENOENT)
                m_sink.OnEntryVanished(m_folders.Path(), name);
            else
                m_sink.OnFolderUnreadable(m_folders.Path() + std::string(name) + "/", error);
            return;
        }
    }
    const int fd = listed.fd;
    const FileIdentity identity = listed.identity;
    // Reached before by another path (a link, a bind mount, a location), or
    // a pseudo file system crossed into from outside: not entered. The type
    // of file system is asked only where the device changes.
    // A run that stays on one file system enters no folder on another
    // device: the folders above it all lie on the location's.
    const bool enter = m_entered.insert(identity).second;
    const bool otherDevice = enter && identity.device != parent.device && m_context.oneFileSystem;
    const bool pseudo = enter && !otherDevice && identity.device != parent.device &&
                        IsPseudoFileSystem(fd, identity.device);
    if (!enter || pseudo || otherDevice) {
        ::close(fd);
        if (m_lookahead)
            m_lookahead->Leave(ahead);
        if (pseudo)
            m_sink.OnPseudoFileSystemSkipped(m_folders.Path() + std::string(name) + "/");
        if (otherDevice)
            m_sink.OnOtherDeviceSkipped(m_folders.Path() + std::string(name) + "/");
        return;
    }
    m_folders.Push(fd, identity, name);
    if (wasListed) {
        m_folders.Top().entries = std::move(listed.entries);
    } else {
        ReadEntries();
        if (wait)
            m_lookahead->NoteListing(wait->EndWaited());
        if (m_lookahead)
            ahead = m_lookahead->Entered(m_aheadLevels.back(), std::move(ahead), name, fd, identity,
                                         m_folders.Top().entries);
    }
    if (m_lookahead)
        m_aheadLevels.push_back(std::move(ahead));
}

}  // namespace

SearchContext MakeSearchContext(const SearchOptions& options, const NamePattern& pattern,
                                const std::string& runLanguage, ContentEncoding encoding) {
    SearchContext context;
    context.options = options;
    context.nameMatcher = NameMatcher(pattern, options.matchCase, options.searchOnlyTitle);
    context.runLanguage = runLanguage;
    context.grouping = UserDigitGrouping();
    context.dateBounds = MakeDateBounds(options.dateFrom, options.dateTo);
    context.sizeLower = SizeBound(options.sizeFrom, options.sizeFromUnit);
    context.sizeUpper = SizeBound(options.sizeTo, options.sizeToUnit);
    if (options.searchContent && !options.contentText.empty())
        context.content.emplace(options.contentText, options.contentMatchCase, 64, encoding);
    return context;
}

SearchContext PrepareSearch(const SearchOptions& options, const std::string& runLanguage,
                            ContentEncoding encoding) {
    return MakeSearchContext(options, ParseNamePattern(options.patternText, options.matchCase),
                             runLanguage, encoding);
}

void SearchDirectory(const std::string& directory, const SearchContext& context, SearchSink& sink) {
    Walker walker(context, sink,
                  context.seams.isRemote ? context.seams.isRemote(directory)
                                         : IsRemoteFileSystem(directory.c_str()));
    walker.Walk(directory);
    walker.Finish();
}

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
        walker.Walk(location);
    }
    walker.Finish();
}

}  // namespace sorvane
