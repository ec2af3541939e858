#include "engine/walk/entry_preparation.h"

#include <optional>

#include "engine/range_filters.h"
#include "platform/fs/file_status.h"

namespace sorvane {

namespace {

using Verdict = PreparedEntries::Verdict;

// Entries prepared between two looks at a stop.
constexpr std::size_t kEntriesBetweenStops = 256;

}  // namespace

std::unique_ptr<PreparedEntries> EntryPreparation::Prepare(
    int fd, const std::string& path, FolderEntries& entries,
    const std::function<bool()>& stop) const {
    auto prepared = std::make_unique<PreparedEntries>();
    const Exclusions& exclusions = m_context.exclusions;
    const std::size_t start = entries.Position();
    DirectoryEntry entry;
    for (std::size_t count = 1; entries.Next(entry); ++count) {
        if (count % kEntriesBetweenStops == 0 && stop()) {
            entries.ReturnTo(start);
            return nullptr;
        }
        const std::size_t position = entries.Position();
        if (!exclusions.Empty() && exclusions.ExcludesName(entry.name)) {
            // A folder left out is recorded by its identity, which the walk keeps.
            prepared->Add(position,
                          entry.kind == EntryKind::Directory ? Verdict::kWalk : Verdict::kExcluded);
            continue;
        }
        EntryClass kind = EntryClass::File;
        switch (entry.kind) {
            case EntryKind::Directory:
                // One an exclusion may leave out by its path is the walk's.
                if (exclusions.HasPathGlobs()) {
                    prepared->Add(position, Verdict::kWalk);
                    continue;
                }
                kind = EntryClass::Folder;
                break;
            case EntryKind::Other:
                kind = EntryClass::Special;
                break;
            case EntryKind::File:
                break;
            case EntryKind::Symlink:
            case EntryKind::Unknown:
                // Their kind takes a look-up, which the walk's link checks make.
                prepared->Add(position, Verdict::kWalk);
                continue;
        }
        const Verdict verdict = Examine(fd, path, entry, kind, *prepared, position);
        if (verdict != Verdict::kRow)
            prepared->Add(position, verdict);
    }
    entries.ReturnTo(start);
    return prepared;
}

// The walk's Examine for an entry of a known kind; kRow once the row is
// added to `prepared`.
Verdict EntryPreparation::Examine(int fd, const std::string& path, const DirectoryEntry& entry,
                                  EntryClass kind, PreparedEntries& prepared,
                                  std::size_t position) const {
    const SearchOptions& o = m_context.options;
    const bool isFolder = kind == EntryClass::Folder;
    if (isFolder ? !o.searchForFolders : (o.searchForFolders && o.searchOnlyFolders))
        return Verdict::kSearched;
    if (!m_context.nameMatcher.Matches(entry.name))
        return Verdict::kSearched;
    // A folder's row is read when the walk comes to it, as alone: one
    // replaced since it was listed is then the folder the walk enters.
    if (isFolder)
        return Verdict::kWalk;
    const bool filtersNeedStat = o.searchForDate || (o.searchForSize && !isFolder);
    std::optional<EntryInfo> info;
    if (filtersNeedStat || m_texts.needed) {
        int error = 0;
        info = StatEntry(fd, entry.name.data(), error);
        if (!info)
            return Verdict::kWalk;  // reported by the walk as it reads it again
    }
    if (o.searchForDate && !PassesDateRange(info->modified, m_context.dateBounds))
        return Verdict::kSearched;
    if (o.searchForSize &&
        !PassesSizeRange(isFolder ? 0 : info->size, m_context.sizeLower, m_context.sizeUpper))
        return Verdict::kSearched;
    prepared.AddRow(position, EntryRow(path, entry.name, info, kind, m_texts));
    return Verdict::kRow;
}

}  // namespace sorvane
