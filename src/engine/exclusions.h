#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// Globs that keep entries out of a walk. A glob holds `*`, `?` and `[...]`
// as fnmatch reads them without FNM_PATHNAME and FNM_PERIOD: `*` and `?`
// also match "/" and a leading ".". A glob without "/" is tested against
// every entry's name; one with "/" anywhere against a folder's path: an
// absolute glob against the folder's full path, a relative one against its
// path below the location ("./" in front and "/" at the end are dropped
// once the glob is known to be a path: "lib/" and "./lib" both mean the
// folder "lib" at the top of the location). Unless case is kept, A to Z
// match a to z. Matching is safe from any thread.
class Exclusions {
public:
    Exclusions() = default;
    Exclusions(const std::vector<std::string>& globs, bool matchCase);

    bool Empty() const { return m_names.empty() && m_absolute.empty() && m_relative.empty(); }
    bool HasPathGlobs() const { return !m_absolute.empty() || !m_relative.empty(); }

    // Whether an entry named `name` is left out by a glob without "/".
    bool ExcludesName(std::string_view name) const;
    // Whether the folder at `relative` below its location (no "/" at either
    // end; empty for the location itself), whose full path is `absolute`
    // (no "/" at the end), is left out with everything below it.
    bool ExcludesFolder(std::string_view relative, std::string_view absolute) const;
    // Whether the folder a link leads to, at `target` (a full path with every
    // link resolved), is left out or lies in a folder that is. Below the
    // location being searched (`realLocation`, its full path with links
    // resolved; `absolute` the location's path as ExcludesFolder sees it),
    // each folder from the location down to the target is tested by its name
    // and its path, as the walk tests it on its way; elsewhere the target and
    // the folders above it are tested against the globs that start with "/".
    bool ExcludesTarget(std::string_view target, std::string_view realLocation,
                        std::string_view absolute) const;
    // Whether a folder named `name` may be left out, by its name or by a
    // glob with "/", wherever it lies: false only where no glob can match
    // it. Work done ahead of the walk skips such folders.
    bool MayExcludeFolderNamed(std::string_view name) const;

private:
    bool Matches(const std::vector<std::string>& globs, std::string_view text) const;

    bool m_matchCase = true;
    std::vector<std::string> m_names;     // globs without "/"
    std::vector<std::string> m_absolute;  // globs that start with "/"
    std::vector<std::string> m_relative;  // other globs with "/"
    // The last piece of each glob with "/", after its last "/", where that
    // piece has no wildcard and so must be the folder's name; a glob whose
    // last piece has one may match any name.
    std::vector<std::string> m_lastNames;
    bool m_anyNameMayMatch = false;
};

// `path` with "." pieces dropped and ".." pieces taken back, without a
// "/" at the end (but for "/" itself); for an absolute path only.
std::string NormalPath(std::string_view path);

}  // namespace sorvane
