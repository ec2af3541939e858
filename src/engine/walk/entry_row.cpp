/*
 * Builds the result row of one entry by the cheapest route its inputs allow: bare names, full
 * status, or a guess from name and kind.
 */
#include "engine/walk/entry_row.h"

namespace sorvane {

namespace {

ResultRow UnexaminedRow(const std::string& directory, std::string_view name, EntryClass kind) {
    std::uint32_t attributes = 0;
    if (kind == EntryClass::Folder)
        attributes |= kAttrDirectory;
    if (kind == EntryClass::Special)
        attributes |= kAttrSystem;
    // Bits add up, so a folder named ".git" is both directory and hidden; front() needs a
    // non-empty name.
    if (name.front() == '.')
        attributes |= kAttrHidden;
    ResultRow row;
    row.file = std::string(name);
    row.directory = directory;
    row.attribute = AttributeText(attributes);
    if (kind != EntryClass::Folder)
        row.type = TypeText(name);
    return row;
}

}  // namespace

EntryClass ClassFromAttributes(std::uint32_t attributes) {
    // The directory bit is tested first, so it wins when the system bit is set too.
    if (attributes & kAttrDirectory)
        return EntryClass::Folder;
    return (attributes & kAttrSystem) ? EntryClass::Special : EntryClass::File;
}

ResultRow EntryRow(const std::string& directory, std::string_view name,
                   const std::optional<EntryInfo>& info, EntryClass kind, const RowTexts& texts) {
    // Comes before the status test, since callers may skip reading the status when no texts are
    // needed.
    if (!texts.needed) {
        ResultRow row;
        row.file = std::string(name);
        row.directory = directory;
        return row;
    }
    if (info)
        return MakeResultRow(directory, *info, texts.language, texts.grouping);
    return UnexaminedRow(directory, name, kind);
}

}  // namespace sorvane
