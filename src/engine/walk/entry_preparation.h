#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/search_context.h"
#include "engine/walk/entry_row.h"
#include "engine/walk/prepared_entries.h"
#include "platform/fs/directory_listing.h"

namespace sorvane {

// The walk's test of the entries of a folder listed ahead, made on the
// helper that listed it: names matched, exclusions by name, the kind and
// the date and size filters, the status read where a filter or the row
// needs it, and the rows made. It decides only what needs nothing of the
// walk's own state and holds however the tree changes before the walk
// comes to it: links and entries of unknown kind, folders an exclusion may
// leave out by their path, folders the pattern finds (their row is read as
// the walk comes to them) and entries whose status cannot be read are left
// to the walk, which examines them as it would alone.
class EntryPreparation {
public:
    // `context` and `texts` outlive the preparation.
    EntryPreparation(const SearchContext& context, const RowTexts& texts)
        : m_context(context), m_texts(texts) {}

    // Whether a run is prepared so: a content test reads its files on its own
    // workers, in walk order, and takes the walk's entries itself.
    static bool Applies(const SearchContext& context) { return !context.content.has_value(); }

    // Prepares the entries of the open folder `fd`, which the walk names
    // `path` (ending with "/"); `entries` are left where they stood. Safe on
    // any thread. Null when `stop` said so first.
    std::unique_ptr<PreparedEntries> Prepare(int fd, const std::string& path,
                                             FolderEntries& entries,
                                             const std::function<bool()>& stop) const;

private:
    PreparedEntries::Verdict Examine(int fd, const std::string& path, const DirectoryEntry& entry,
                                     EntryClass kind, PreparedEntries& prepared,
                                     std::size_t position) const;

    const SearchContext& m_context;
    const RowTexts& m_texts;
};

}  // namespace sorvane
