#include "settings/ini/settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/fs/file_text.h"
#include "platform/fs/path_text.h"
#include "platform/fs/unique_fd.h"

namespace sorvane {

namespace {

// Far above any file the program writes; a larger one is not ours.
constexpr std::size_t kLargestStore = 16 * 1024 * 1024;

// How many kept copies of damaged files there may be.
constexpr int kDamagedCopies = 9;

// Whether `name` is a temporary file that ReplaceFileAtomically makes for
// `file`: "." + file + "." + six letters or digits.
bool IsTemporaryOf(std::string_view name, std::string_view file) {
    const std::size_t prefix = file.size() + 2;
    if (name.size() != prefix + 6 || name[0] != '.' || name.substr(1, file.size()) != file ||
        name[prefix - 1] != '.')
        return false;
    for (char c : name.substr(prefix))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Removes the temporary files a save cut short (a crash, a power cut) left
// beside `path`. Only old ones: a younger one may belong to a save that
// another running copy of the program is making right now.
void RemoveStaleTemporaries(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, file))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && now - st.st_mtime > SettingsStore::kStaleTemporarySeconds)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// Writes `data` to a new file at `path`, readable by the user only. Returns
// 0, EEXIST when there is a file of that name already, or the errno.
int WriteNewFile(const std::string& path, std::string_view data) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd)
        return errno;
    int error = 0;
    while (error == 0 && !data.empty()) {
        const ssize_t written = ::write(fd.get(), data.data(), data.size());
        if (written < 0 && errno != EINTR)
            error = errno;
        else if (written > 0)
            data.remove_prefix(static_cast<std::size_t>(written));
    }
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (const int closeError = fd.close(); error == 0)
        error = closeError;
    if (error != 0)
        ::unlink(path.c_str());
    return error;
}

// The name of kept copy `i` (1 to kDamagedCopies) of a damaged `path`.
std::string DamagedName(const std::string& path, int i) {
    // Built by appending: GCC 12 at -O3 misreads a chain of "+" here.
    std::string copy = path;
    copy.append(".damaged");
    if (i > 1)
        copy.append(".").append(std::to_string(i));
    return copy;
}

// Keeps `content`, a damaged store, beside `path`. Returns the copy's path,
// empty when none could be made. A copy holding the same bytes is used
// again; a different one is never written over.
std::string KeepDamagedCopy(const std::string& path, const std::string& content) {
    for (int i = 1; i <= kDamagedCopies; ++i) {
        std::string copy = DamagedName(path, i);
        const int error = WriteNewFile(copy, content);
        if (error == 0)
            return copy;
        if (error != EEXIST)
            return {};
        std::string existing;
        if (ReadWholeFile(copy, existing, kLargestStore) == 0 && existing == content)
            return copy;
    }
    return {};
}

// Renames the damaged file at `path` to the first free name of a kept copy,
// where a file too large to read is kept without copying it. Returns the
// new path, empty when it could not be renamed. Another copy is never
// written over.
std::string SetDamagedFileAside(const std::string& path) {
    for (int i = 1; i <= kDamagedCopies; ++i) {
        std::string copy = DamagedName(path, i);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, copy.c_str(), RENAME_NOREPLACE) == 0)
            return copy;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

}  // namespace

std::string SettingsStore::DefaultPath() {
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        base = std::string(home) + "/.config";
    else
        return {};
    return base + "/Kelmaris/Sorvane.ini";
}

void SettingsStore::Load() {
    m_document = IniDocument();
    m_writable = true;
    m_damage = Damage::None;
    m_damagedCopy.clear();
    m_unwritableReason = EPERM;
    if (m_path.empty())
        return;
    RemoveStaleTemporaries(m_path);
    std::string content;
    const int error = ReadWholeFile(m_path, content, kLargestStore);
    if (error == 0) {
        if (std::optional<IniDocument> document = IniDocument::ParseStrict(content)) {
            m_document = std::move(*document);
            return;
        }
        // Damaged: whatever it held is kept beside it, and the store starts
        // afresh, so that the user's later changes are not lost as well.
        m_damagedCopy = KeepDamagedCopy(m_path, content);
    } else if (error == EFBIG) {
        // Far larger than any store written here: damaged, and too large to
        // copy, so the file itself is set aside.
        m_damagedCopy = SetDamagedFileAside(m_path);
    } else {
        // A file that is there but cannot be read may still hold the user's
        // settings: leave it for the user to mend.
        m_writable = error == ENOENT;
        m_unwritableReason = error;
        return;
    }
    m_damage = m_damagedCopy.empty() ? Damage::NotKept : Damage::KeptCopy;
    m_writable = !m_damagedCopy.empty();
}

int SettingsStore::Save() {
    if (!Writable())
        return m_unwritableReason;
    if (const int error = CreateFolders(FolderOfPath(m_path), 0700); error != 0)
        return error;
    return ReplaceFileAtomically(m_path, m_document.Serialize());
}

int SettingsStore::RemoveSection(std::string_view section) {
    if (!m_document.HasSection(section))
        return 0;
    m_document.RemoveSection(section);
    return Save();
}

}  // namespace sorvane
