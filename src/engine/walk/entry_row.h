#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/result_row.h"
#include "platform/fs/entry_info.h"
#include "platform/fs/user_locale.h"

namespace sorvane {

// What the walk must know of an entry: folders are entered and never read,
// files may be read for content, and devices, FIFOs, sockets and dangling
// links (Special) are listed like files but never opened.
enum class EntryClass { File, Folder, Special };

EntryClass ClassFromAttributes(std::uint32_t attributes);

// How a run writes its rows: only file and directory where the sink uses no
// other text, else every text, in the run's language.
struct RowTexts {
    bool needed = true;
    std::string_view language;
    DigitGrouping grouping;
};

// The row of the entry `name` of `directory`, from its status `info`; one
// whose status could not be read has only the texts its name and the
// listing tell, size and dates empty.
ResultRow EntryRow(const std::string& directory, std::string_view name,
                   const std::optional<EntryInfo>& info, EntryClass kind, const RowTexts& texts);

}  // namespace sorvane
