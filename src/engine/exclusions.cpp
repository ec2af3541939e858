/*
 * Sorts exclusion globs into lists by whether and where they hold a slash, then tests names and
 * paths against those lists. The constructor tidies each glob and, unless case is kept, lowers it;
 * Matches folds the tested text the same way, so the two must stay in step. A link's target is put
 * through the same name and folder tests, one enclosing folder at a time. The tests change no
 * members. NormalPath stands apart and works on the path's text alone, without asking the file
 * system.
 */
#include "engine/exclusions.h"

#include <fnmatch.h>

#include <algorithm>
#include <array>

#include "engine/ascii_case.h"

namespace sorvane {

namespace {

// A glob with its "/" at the end dropped (a folder is meant either way) and
// "./" in front of a relative one. Whether it is a path glob is decided
// before: "lib/" and "./lib" are the folder "lib" below the location.
std::string Tidied(std::string glob) {
    // Stopping at one character keeps "/" from becoming empty, so the constructor may call front()
    // on a path glob.
    while (glob.size() > 1 && glob.back() == '/')
        glob.pop_back();
    while (glob.size() > 2 && glob.compare(0, 2, "./") == 0)
        glob.erase(0, 2);
    return glob;
}

// The backslash counts because fnmatch reads it as an escape: such a piece can't be compared with
// a name letter by letter.
bool HasWildcard(std::string_view glob) {
    return glob.find_first_of("*?[\\") != std::string_view::npos;
}

}  // namespace

Exclusions::Exclusions(const std::vector<std::string>& globs, bool matchCase)
    : m_matchCase(matchCase) {
    for (const std::string& given : globs) {
        std::string glob = Tidied(matchCase ? given : AsciiLowered(given));
        if (given.find('/') == std::string::npos) {
            m_names.push_back(std::move(glob));
            continue;
        }
        // With no slash left, npos + 1 wraps to 0 and the whole glob is taken: "lib/" gives "lib",
        // "src/gen/" gives "gen". Only "/" gives an empty piece.
        const std::string last = glob.substr(glob.rfind('/') + 1);
        if (HasWildcard(last) || last.empty())
            m_anyNameMayMatch = true;
        else
            m_lastNames.push_back(last);
        (glob.front() == '/' ? m_absolute : m_relative).push_back(std::move(glob));
    }
}

bool Exclusions::Matches(const std::vector<std::string>& globs, std::string_view text) const {
    if (globs.empty())
        return false;
    // fnmatch reads strings ended by NUL, and the case is folded here: the
    // run's locale plays no part. A name (at most 255 bytes) is copied on
    // the stack: the test runs for every entry of the walk.
    std::array<char, 512> shortCopy;
    std::string longCopy;
    char* subject = shortCopy.data();
    // 511 bytes and their NUL still fit the array; 512 go to the heap.
    if (text.size() >= shortCopy.size()) {
        longCopy.assign(text);
        subject = longCopy.data();
    } else {
        std::copy(text.begin(), text.end(), subject);
        subject[text.size()] = '\0';
    }
    if (!m_matchCase)
        std::transform(subject, subject + text.size(), subject, AsciiLower);
    return std::any_of(globs.begin(), globs.end(), [&](const std::string& glob) {
        return ::fnmatch(glob.c_str(), subject, 0) == 0;
    });
}

bool Exclusions::ExcludesName(std::string_view name) const {
    return Matches(m_names, name);
}

bool Exclusions::ExcludesFolder(std::string_view relative, std::string_view absolute) const {
    return (!relative.empty() && Matches(m_relative, relative)) || Matches(m_absolute, absolute);
}

bool Exclusions::ExcludesTarget(std::string_view target, std::string_view realLocation,
                                std::string_view absolute) const {
    if (target == realLocation)
        return false;  // the location itself, being searched
    // An empty root lets the slash test below find the first character of "/usr" when the location
    // is "/".
    const std::string_view root = realLocation == "/" ? std::string_view() : realLocation;
    // The slash test keeps "/data/ab" from passing as below "/data/a".
    if (!realLocation.empty() && target.size() > root.size() + 1 && target.starts_with(root) &&
        target[root.size()] == '/') {
        const std::string_view below = target.substr(root.size() + 1);
        std::string full;
        // For "a/b/c" this tests "a", "a/b", then "a/b/c", where end is npos. The loop always
        // returns, so folders above the location are not tested here.
        for (std::size_t end = below.find('/');; end = below.find('/', end + 1)) {
            const std::string_view relative = below.substr(0, end);
            full.assign(absolute).append("/").append(relative);
            if (ExcludesName(relative.substr(relative.rfind('/') + 1)) ||
                ExcludesFolder(relative, full))
                return true;
            if (end == std::string_view::npos)
                return false;
        }
    }
    if (m_absolute.empty())
        return false;
    // Searching from 1 skips the leading slash: "/mnt/x" is tested as "/mnt", then "/mnt/x".
    for (std::size_t end = target.find('/', 1);; end = target.find('/', end + 1)) {
        if (Matches(m_absolute, target.substr(0, end)))
            return true;
        if (end == std::string_view::npos)
            return false;
    }
}

bool Exclusions::MayExcludeFolderNamed(std::string_view name) const {
    if (m_anyNameMayMatch || ExcludesName(name))
        return true;
    // m_lastNames was lowered with its globs, so the name must be too. "src/gen" answers true for
    // a "gen" anywhere, even where the walk keeps it.
    const std::string folded = m_matchCase ? std::string(name) : AsciiLowered(name);
    return std::find(m_lastNames.begin(), m_lastNames.end(), folded) != m_lastNames.end();
}

std::string NormalPath(std::string_view path) {
    std::vector<std::string_view> pieces;
    // The last piece sets start to size + 1, which ends the loop; an empty piece after a final
    // slash is ignored.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view piece = path.substr(start, end - start);
        if (piece == "..") {
            // A ".." at the root is dropped: "/../a" gives "/a", and "/a/./b/../c/" gives "/a/c".
            if (!pieces.empty())
                pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        start = end + 1;
    }
    std::string normal;
    for (std::string_view piece : pieces) {
        normal.push_back('/');
        normal.append(piece);
    }
    return normal.empty() ? std::string("/") : normal;
}

}  // namespace sorvane
