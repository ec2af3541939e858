#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace sorvane {

// What the listing alone says about an entry's kind, without a stat.
enum class EntryKind : std::uint8_t { Unknown, File, Directory, Symlink, Other };

// An open directory, listed in the file system's own order. Move-only; closes
// its descriptor when destroyed.
class DirectoryListing {
public:
    // Opens `path` (relative to `parentFd` unless absolute) as a directory.
    // An unreadable or vanished directory gives a listing that is !IsOpen().
    DirectoryListing(int parentFd, const char* path);
    ~DirectoryListing();
    DirectoryListing(DirectoryListing&& other) noexcept;
    DirectoryListing& operator=(DirectoryListing&&) = delete;
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    // Calls visit(name, kind) for every entry, "." and ".." included, until
    // the listing ends, fails or visit returns false.
    void ForEach(const std::function<bool(std::string_view, EntryKind)>& visit);

private:
    int m_fd = -1;
};

}  // namespace sorvane
