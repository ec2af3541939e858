#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sorvane {

// A folder's place in a walk: its own name and the folder above it. The
// full path is built only where a row or a message needs it, so what a walk
// keeps of its folders grows with the folders in flight, not with depth
// times the files queued below them. Shared between threads as
// `std::shared_ptr<const FolderPath>`; never changed once made.
class FolderPath {
public:
    using Ref = std::shared_ptr<const FolderPath>;

    // A location: `path` is its whole text, a final "/" added when missing.
    static Ref Location(std::string_view path);
    // The folder `name` inside `parent`.
    static Ref Child(Ref parent, std::string_view name);

    // The full path, ending with "/".
    std::string Path() const;
    // Appends the full path, ending with "/", to `out`.
    void AppendPath(std::string& out) const;

    FolderPath(Ref parent, std::string name);
    // Releases a long chain of parents one by one: a chain thousands of
    // folders deep would overflow the stack if each released the next.
    ~FolderPath();
    FolderPath(const FolderPath&) = delete;
    FolderPath& operator=(const FolderPath&) = delete;

private:
    Ref m_parent;              // null for a location
    std::string m_name;        // a location's whole path, or one name followed by "/"
    std::size_t m_length = 0;  // length of the full path
};

}  // namespace sorvane
