/*
 * Turns the raw status of a directory entry into the texts of a result row and hands them out by
 * column number. MakeResultRow fills a whole row through AttributeText, TypeText and DateText,
 * which share no state, and keeps the exact numbers in the row's status. CompareRows sorts on
 * these same texts, so a change to their form also reaches the sort keys.
 */
#include "engine/result_row.h"

#include "engine/ascii_case.h"
#include "engine/date_text.h"
#include "platform/fs/local_time.h"

namespace sorvane {

// The reference points into the row itself and must not outlive it. Any number outside the enum,
// such as -1 or kColumnCount, yields dateCreated.
const std::string& ResultRow::Text(int column) const {
    switch (column) {
        case kColumnFile:
            return file;
        case kColumnDirectory:
            return directory;
        case kColumnSize:
            return size;
        case kColumnAttribute:
            return attribute;
        case kColumnType:
            return type;
        case kColumnDateModified:
            return dateModified;
        default:
            return dateCreated;
    }
}

std::string AttributeText(std::uint32_t attributes) {
    struct Letter {
        std::uint32_t bit;
        char letter;
    };
    // The order of this table is the order of the letters: a hidden folder gives "DH" whatever the
    // values of the bits.
    constexpr Letter kLetters[] = {
        {kAttrDirectory, 'D'}, {kAttrReadOnly, 'R'},   {kAttrArchive, 'A'},   {kAttrHidden, 'H'},
        {kAttrSystem, 'S'},    {kAttrCompressed, 'C'}, {kAttrEncrypted, 'E'},
    };
    std::string text;
    for (const Letter& l : kLetters)
        if (attributes & l.bit)
            text.push_back(l.letter);
    return text.empty() ? std::string(" ") : text;
}

std::string TypeText(std::string_view name) {
    // "a.tar.gz" gives "GZ" and ".profile" gives "PROFILE"; "name." gives an empty text, just like
    // a name without a dot.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    return AsciiUppered(name.substr(dot + 1));
}

std::string DateText(std::int64_t secondsSinceEpoch, std::string_view runLanguage) {
    std::optional<LocalDateTime> local = ToLocalDateTime(secondsSinceEpoch);
    // Before 1900 the start of 1970 UTC stands in; a negative time whose year
    // cannot be represented lies before 1900 as well. A time too far in the
    // future for a year number has no text. Years from 10000 on take more
    // than four digits, which the date sort keys read.
    if (local ? local->year < 1900 : secondsSinceEpoch < 0)
        local = ToLocalDateTime(0);
    if (!local)
        return {};
    return DateTimeText(*local, DateLayoutFor(runLanguage));
}

ResultRow MakeResultRow(std::string_view directory, const EntryInfo& entry,
                        std::string_view runLanguage, const DigitGrouping& grouping) {
    const bool isFolder = (entry.attributes & kAttrDirectory) != 0;
    ResultRow row;
    row.file = entry.name;
    row.directory = std::string(directory);
    if (!isFolder) {
        row.size = KilobyteText(entry.size, grouping);
        row.type = TypeText(entry.name);
    }
    row.attribute = AttributeText(entry.attributes);
    row.dateModified = DateText(entry.modified, runLanguage);
    if (entry.created)
        row.dateCreated = DateText(*entry.created, runLanguage);
    row.status.known = true;
    // Set for folders too, although their size text stays empty.
    row.status.size = entry.size;
    row.status.modified = entry.modified;
    row.status.hasCreated = entry.created.has_value();
    // 0 is also a valid time, so hasCreated has to be checked first.
    row.status.created = entry.created.value_or(0);
    return row;
}

}  // namespace sorvane
