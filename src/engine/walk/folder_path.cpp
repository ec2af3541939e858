#include "engine/walk/folder_path.h"

#include <utility>

namespace sorvane {

FolderPath::FolderPath(Ref parent, std::string name)
    : m_parent(std::move(parent)), m_name(std::move(name)) {
    m_length = (m_parent ? m_parent->m_length : 0) + m_name.size();
}

FolderPath::~FolderPath() {
    // Only a sole owner takes a parent apart; a parent shared with another
    // holder is released normally and lives on there.
    Ref parent = std::move(m_parent);
    while (parent && parent.use_count() == 1) {
        // Made non-const by Location and Child; shared as const only.
        Ref next = std::move(const_cast<FolderPath&>(*parent).m_parent);
        parent = std::move(next);
    }
}

FolderPath::Ref FolderPath::Location(std::string_view path) {
    std::string text(path);
    if (text.empty() || text.back() != '/')
        text.push_back('/');
    return std::make_shared<FolderPath>(nullptr, std::move(text));
}

FolderPath::Ref FolderPath::Child(Ref parent, std::string_view name) {
    std::string text;
    text.reserve(name.size() + 1);
    text.append(name).push_back('/');
    return std::make_shared<FolderPath>(std::move(parent), std::move(text));
}

std::string FolderPath::Path() const {
    std::string path;
    AppendPath(path);
    return path;
}

void FolderPath::AppendPath(std::string& out) const {
    const std::size_t start = out.size();
    out.resize(start + m_length);
    std::size_t end = start + m_length;
    for (const FolderPath* folder = this; folder != nullptr; folder = folder->m_parent.get()) {
        end -= folder->m_name.size();
        out.replace(end, folder->m_name.size(), folder->m_name);
    }
}

}  // namespace sorvane
