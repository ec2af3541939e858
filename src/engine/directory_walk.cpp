#include "engine/directory_walk.h"

#include <fcntl.h>

#include <algorithm>
#include <vector>

#include "engine/content_pipeline.h"
#include "engine/name_match.h"
#include "platform/fs/directory_listing.h"
#include "platform/fs/file_status.h"

namespace sorvane {

namespace {

// What the walk must know of an entry: folders are entered and never read,
// files may be read for content, and devices, FIFOs, sockets and dangling
// links (Special) are listed like files but never opened.
enum class Kind { File, Folder, Special };

// One walk of one location. Holds what the levels share: the path being
// listed, the folders on the way down, and the content test's workers.
class Walker {
public:
    Walker(const SearchContext& context, SearchSink& sink)
        : m_context(context),
          m_options(context.options),
          m_sink(sink),
          m_needsRowTexts(sink.NeedsRowTexts()) {
        if (context.content)
            m_content.emplace(*context.content, sink, [this](ContentCandidate&& candidate) {
                return MakeRow(candidate.directory, candidate.name, candidate.info);
            });
    }

    void Walk(const std::string& directory) {
        if (directory.empty())
            return;
        DirectoryListing listing(AT_FDCWD, directory.c_str());
        const std::optional<FileIdentity> identity = listing.Identity();
        if (!identity)
            return;  // not a folder, vanished or unreadable: nothing to search
        m_path = directory;
        if (m_path.back() != '/')
            m_path.push_back('/');
        m_chain.push_back(*identity);
        WalkListing(listing);
        if (m_content)
            m_content->Finish();
    }

private:
    void WalkListing(DirectoryListing& listing);
    void Examine(int dirFd, const DirectoryEntry& entry, Kind kind, std::optional<EntryInfo>& info);
    void Descend(int parentFd, std::string_view name);
    ResultRow MakeRow(const std::string& directory, std::string_view name,
                      const std::optional<EntryInfo>& info) const;

    const SearchContext& m_context;
    const SearchOptions& m_options;
    SearchSink& m_sink;
    const bool m_needsRowTexts;
    std::string m_path;                        // the folder being listed, ending with "/"
    std::vector<FileIdentity> m_chain;         // the folders from the location down to m_path
    std::optional<ContentPipeline> m_content;  // set when the content test applies
};

Kind KindFromAttributes(std::uint32_t attributes) {
    if (attributes & kAttrDirectory)
        return Kind::Folder;
    return (attributes & kAttrSystem) ? Kind::Special : Kind::File;
}

void Walker::WalkListing(DirectoryListing& listing) {
    const int fd = listing.Fd();
    DirectoryEntry entry;
    while (!m_sink.StopRequested() && listing.Next(entry)) {
        if (entry.name == "." || entry.name == "..")
            continue;
        m_sink.OnEntrySearched(m_path, entry.name);
        if (m_content)
            m_content->Drain();

        // The listing's type spares a stat; links and file systems that give
        // no type need one to tell a folder from a file.
        std::optional<EntryInfo> info;
        Kind kind = Kind::File;
        switch (entry.kind) {
            case EntryKind::Directory:
                kind = Kind::Folder;
                break;
            case EntryKind::Other:
                kind = Kind::Special;
                break;
            case EntryKind::File:
                break;
            case EntryKind::Symlink:
            case EntryKind::Unknown:
                info = StatEntry(fd, entry.name.data());
                if (info)
                    kind = KindFromAttributes(info->attributes);
                break;
        }
        Examine(fd, entry, kind, info);
        if (kind == Kind::Folder && !m_options.noSubdirectory)
            Descend(fd, entry.name);
    }
}

void Walker::Examine(int dirFd, const DirectoryEntry& entry, Kind kind,
                     std::optional<EntryInfo>& info) {
    const SearchOptions& o = m_options;
    const bool isFolder = kind == Kind::Folder;
    if (isFolder ? !o.searchForFolders : (o.searchForFolders && o.searchOnlyFolders))
        return;
    if (!MatchName(entry.name, m_context.pattern, o.matchCase, o.searchOnlyTitle))
        return;
    const bool needsStat = o.searchForDate || (o.searchForSize && !isFolder) || m_needsRowTexts;
    if (needsStat && !info) {
        info = StatEntry(dirFd, entry.name.data());
        if (!info)
            return;  // vanished since it was listed
    }
    if (o.searchForDate && !PassesDateRange(info->modified, m_context.dateBounds))
        return;
    if (o.searchForSize &&
        !PassesSizeRange(isFolder ? 0 : info->size, m_context.sizeLower, m_context.sizeUpper))
        return;
    if (m_content) {
        // A folder, FIFO, device or socket holds no content to search. A file
        // is tested on the pipeline, which reports its row in walk order.
        if (kind == Kind::File)
            m_content->Submit(dirFd, entry.name.data(), m_path, info);
        return;
    }
    m_sink.OnRowFound(MakeRow(m_path, entry.name, info));
}

ResultRow Walker::MakeRow(const std::string& directory, std::string_view name,
                          const std::optional<EntryInfo>& info) const {
    if (m_needsRowTexts)
        return MakeResultRow(directory, *info, m_context.runLanguage, m_context.grouping);
    ResultRow row;
    row.file = std::string(name);
    row.directory = directory;
    return row;
}

void Walker::Descend(int parentFd, std::string_view name) {
    DirectoryListing child(parentFd, name.data());
    const std::optional<FileIdentity> identity = child.Identity();
    // An unreadable folder gives nothing; a folder already on the way down
    // (reached again through a link) would make the walk circle for ever.
    if (!identity || std::find(m_chain.begin(), m_chain.end(), *identity) != m_chain.end())
        return;
    const std::size_t parentLength = m_path.size();
    m_path.append(name);
    m_path.push_back('/');
    m_chain.push_back(*identity);
    WalkListing(child);
    m_chain.pop_back();
    m_path.resize(parentLength);
}

}  // namespace

SearchContext MakeSearchContext(const SearchOptions& options, const NamePattern& pattern,
                                const std::string& runLanguage) {
    SearchContext context;
    context.options = options;
    context.pattern = pattern;
    context.runLanguage = runLanguage;
    context.grouping = UserDigitGrouping();
    context.dateBounds = MakeDateBounds(options.dateFrom, options.dateTo);
    context.sizeLower = SizeBound(options.sizeFrom, options.sizeFromUnit);
    context.sizeUpper = SizeBound(options.sizeTo, options.sizeToUnit);
    if (options.searchContent && !options.contentText.empty())
        context.content.emplace(options.contentText, options.contentMatchCase);
    return context;
}

void SearchDirectory(const std::string& directory, const SearchContext& context, SearchSink& sink) {
    Walker(context, sink).Walk(directory);
}

void RunSearch(const SearchOptions& options, const NamePattern& pattern,
               const std::string& runLanguage, SearchSink& sink) {
    const SearchContext context = MakeSearchContext(options, pattern, runLanguage);
    for (const std::string& location : SplitLocations(options.locationsText)) {
        if (sink.StopRequested())
            return;
        SearchDirectory(location, context, sink);
    }
}

}  // namespace sorvane
