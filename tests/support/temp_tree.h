/*
 * Gives tests a scratch folder and environment variables that are put back afterwards, both tied
 * to the lifetime of an object. TempTree makes a uniquely named folder, fills it through paths
 * relative to its root and deletes it at the end. ScopedEnv remembers a variable's former state
 * and restores it, so guards on the same variable must end in the reverse order of their creation.
 */
#pragma once

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace sorvane::testing {

// A temporary folder that tests fill with files and folders; removed with
// everything in it when the object goes.
class TempTree {
public:
    explicit TempTree(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        // mkdtemp writes the final name over the X's, so it needs a writable string, and the root
        // is taken from it afterwards.
        std::string pattern = (base / "sorvane-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
    }
    ~TempTree() {
        // The error_code overloads report failures here instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        // Undo permission changes first so everything can be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 m_root, std::filesystem::directory_options::skip_permission_denied, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            // is_directory follows links, so links are left out to keep chmod off folders outside
            // the tree. The mode changes before the iterator moves on and opens the folder, so
            // even one with mode 0 can be entered.
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                ::chmod(it->path().c_str(), 0755);
        }
        std::filesystem::remove_all(m_root, ignored);
    }
    // A copy would remove the same folder a second time.
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The root folder, ending with "/".
    std::string Root() const { return m_root.string() + "/"; }
    // Joins the names without creating anything.
    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }

    // Creates a file (and its folders) holding `data`, with the modification
    // time `mtime` (seconds since the epoch) when given.
    std::string File(const std::string& relative, const std::string& data = {},
                     std::int64_t mtime = -1) {
        const std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream closes at the end of this statement, before SetTime; a later flush
        // would overwrite the time set. Existing content is replaced.
        std::ofstream(path, std::ios::binary) << data;
        // 0 is a valid time, the epoch itself; a negative one leaves the time of writing.
        if (mtime >= 0)
            SetTime(path.string(), mtime);
        return path.string();
    }
    std::string Folder(const std::string& relative) {
        const std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path);
        return path.string();
    }
    // The target is stored as given: it need not exist, and a relative one is resolved from the
    // link's own folder.
    std::string Link(const std::string& relative, const std::string& target) {
        const std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::create_symlink(target, path);
        return path.string();
    }
    static void SetTime(const std::string& path, std::int64_t mtime) {
        struct timeval times[2] = {{static_cast<time_t>(mtime), 0},
                                   {static_cast<time_t>(mtime), 0}};
        ::utimes(path.c_str(), times);
    }

private:
    std::filesystem::path m_root;
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied before setenv or unsetenv can invalidate the pointer from
        // getenv.
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
        ::tzset();
    }
    // m_had tells a variable that was set but empty from one that was not set, which is unset
    // again.
    ~ScopedEnv() {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
        ::tzset();
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

}  // namespace sorvane::testing
