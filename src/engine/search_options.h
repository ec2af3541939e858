#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/local_date_time.h"

namespace sorvane {

// The unit of a size field, numbered as its list shows the units (kUnitNames)
// and as the settings and search files store them; NoUnit, stored as -1, for
// a list without a selection, which makes the bound 0 bytes.
enum class SizeUnit { NoUnit = -1, Bytes = 0, Kilobytes = 1, Megabytes = 2, Gigabytes = 3 };
inline constexpr int kUnitCount = 4;
inline constexpr const char* kUnitNames[kUnitCount] = {"B", "KB", "MB", "GB"};

// The unit numbered `index` (a list index or a stored number); NoUnit for
// any number outside 0..3.
constexpr SizeUnit SizeUnitAt(int index) {
    return index >= 0 && index < kUnitCount ? static_cast<SizeUnit>(index) : SizeUnit::NoUnit;
}
// The number of `unit` in the unit lists and the stored files: 0..3, or -1
// for NoUnit.
constexpr int SizeUnitIndex(SizeUnit unit) {
    return static_cast<int>(unit);
}

// The largest number a size field holds (in its unit).
constexpr std::uint32_t kMaxSizeField = 2147483647;

// How the "Search for:" text is read; the number is the stored "Pattern Mode"
// and the item of the "Patterns:" list.
enum class PatternMode { Terms = 0, Wildcards = 1, RegularExpression = 2 };
// How the content text is read; the number is the stored "Search In Files
// Mode".
enum class ContentForm { Text = 0, AllWords = 1, RegularExpression = 2 };
// How files are read for the content text; the number is the stored "Search
// In Files Encoding".
enum class ContentEncoding {
    Latin1 = 0,  // each character one byte of its code: no character above 255 is found
    Utf8 = 1,    // the text's own UTF-8 bytes: any character, in files written as UTF-8
    Any = 2,     // whichever of the encodings a file is written in
};

// Every input a search reads, one field per control of the option pages,
// taken once when a run starts.
struct SearchOptions {
    std::string patternText;    // "Search for:" box
    std::string locationsText;  // "Search in:" box
    bool searchForFolders = false;
    bool searchOnlyFolders = false;  // effective only with searchForFolders
    bool noSubdirectory = false;
    bool matchCase = false;
    bool searchOnlyTitle = false;

    bool searchForDate = false;
    LocalDateTime dateFrom{};  // inclusive lower bound of the modification time
    LocalDateTime dateTo{};    // inclusive upper bound

    bool searchForSize = false;
    std::uint32_t sizeFrom = 0;  // 0 .. kMaxSizeField, in units of sizeFromUnit
    SizeUnit sizeFromUnit = SizeUnit::Bytes;
    std::uint32_t sizeTo = 0;
    SizeUnit sizeToUnit = SizeUnit::Bytes;

    bool searchContent = false;  // applies only when contentText is not empty
    std::string contentText;
    bool contentMatchCase = false;
    // The content test reads the text of documents and archives, not their bytes.
    bool searchInDocuments = false;

    PatternMode patternMode = PatternMode::Terms;               // "Patterns:" list
    ContentEncoding contentEncoding = ContentEncoding::Latin1;  // "Encoding:" list
    ContentForm contentForm = ContentForm::Text;                // "Find:" list
};

enum class MatchMode { MatchAny, MatchAll };
using enum MatchMode;

// The parsed "Search for:" text. No terms matches every name.
struct NamePattern {
    MatchMode mode = MatchAll;
    std::vector<std::string> terms;  // non-empty; lower-cased unless parsed with matchCase
};

// Parses a "Search for:" text: ";" separates alternatives, otherwise ":"
// separates conjunctions; empty pieces are dropped, pieces are not trimmed.
NamePattern ParseNamePattern(std::string_view patternText, bool matchCase);

// Splits a "Search in:" text at ";" into trimmed locations, each ending with
// "/", in written order, exact duplicates dropped. An empty part yields nothing.
std::vector<std::string> SplitLocations(std::string_view locationsText);

// Reads a size field: a decimal number after leading blanks. Empty text, any
// other character or a value above kMaxSizeField gives 0.
std::uint32_t ParseSizeField(std::string_view text);

}  // namespace sorvane
