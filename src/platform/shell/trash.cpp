#include "platform/shell/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/fs/file_text.h"
#include "platform/fs/path_text.h"
#include "platform/fs/unique_fd.h"

namespace sorvane {
namespace {

// A trash folder chosen for one entry: where it goes and how its info file
// names the original place (absolute for the home trash, relative to the
// mount's top folder otherwise).
struct TrashTarget {
    std::string folder;
    std::string originalPath;
};

// Creates `path` with mode 0700 unless it exists; true when it is a real
// folder (not a link) afterwards.
bool EnsurePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EnsureFolderChain(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share";
}

// The top folder of the mount that holds `folder` (an absolute, resolved
// path on device `device`).
std::string MountTop(std::string folder, dev_t device) {
    while (folder != "/") {
        const std::string parent = FolderOfPath(folder);
        struct stat st {};
        if (::stat(parent.c_str(), &st) != 0 || st.st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

// The trash of a mount's top folder: $topdir/.Trash/$uid when the
// administrator made a sticky, non-link .Trash, otherwise $topdir/.Trash-$uid.
std::optional<std::string> TopdirTrash(const std::string& top) {
    const std::string base = top == "/" ? "" : top;
    const std::string uid = std::to_string(::getuid());
    const std::string shared = base + "/.Trash";
    struct stat st {};
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) {
        const std::string own = shared + "/" + uid;
        if (EnsurePrivateFolder(own))
            return own;
    }
    const std::string own = base + "/.Trash-" + uid;
    if (EnsurePrivateFolder(own) && ::lstat(own.c_str(), &st) == 0 && st.st_uid == ::getuid())
        return own;
    return std::nullopt;
}

// Chooses the trash for the entry at `absolute` (resolved parent + name);
// sets errno when there is none.
std::optional<TrashTarget> TargetFor(const std::string& absolute, dev_t device) {
    const std::string homeTrash = DataHome() + "/Trash";
    struct stat st {};
    if (EnsureFolderChain(homeTrash) && ::stat(homeTrash.c_str(), &st) == 0 && st.st_dev == device)
        return TrashTarget{homeTrash, absolute};
    const std::string top = MountTop(FolderOfPath(absolute), device);
    if (auto folder = TopdirTrash(top)) {
        const std::string relative =
            top == "/" ? absolute.substr(1) : absolute.substr(top.size() + 1);
        return TrashTarget{*folder, relative};
    }
    errno = EXDEV;
    return std::nullopt;
}

// What an info file's name adds to the entry's name in files/.
constexpr std::string_view kInfoSuffix = ".trashinfo";

// The longest name an entry may have in files/: its info file's name, the
// same name followed by ".trashinfo", must still fit the file system.
std::size_t LongestTrashName(const std::string& infoFolder) {
    long limit = ::pathconf(infoFolder.c_str(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    return static_cast<std::size_t>(limit) > kInfoSuffix.size() + 32
               ? static_cast<std::size_t>(limit) - kInfoSuffix.size()
               : 32;
}

// "notes.txt", then "notes.2.txt", "notes.3.txt" ...
std::string NumberedName(const std::string& name, int number) {
    if (number == 1)
        return name;
    const auto dot = name.find_last_of('.');
    std::string suffix(1, '.');
    suffix += std::to_string(number);
    if (dot == std::string::npos || dot == 0)
        return name + suffix;
    std::string candidate(name, 0, dot);
    candidate += suffix;
    candidate.append(name, dot);
    return candidate;
}

bool IsUtf8(const std::string& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    (void)decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

// A name of at most `longest` bytes for an entry whose own name is too long:
// the start of the name (cut between two characters where the name is
// UTF-8), "~" and eight hexadecimal digits from all of the name, so that
// long names with one start differ, ".N" from the second try on, and the
// extension where it takes no more than half the room. The info file keeps
// the original path, so nothing of the name is lost.
std::string ShortenedName(const std::string& name, int number, std::size_t longest) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char byte : name)
        hash = (hash ^ byte) * 16777619u;
    char tag[16];
    std::snprintf(tag, sizeof tag, "~%08x", static_cast<unsigned>(hash));
    std::string suffix = tag;
    if (number > 1) {
        suffix += '.';
        suffix += std::to_string(number);
    }
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot != 0 && suffix.size() + name.size() - dot <= longest / 2)
        suffix.append(name, dot);
    std::size_t cut = std::min(longest - suffix.size(), name.size());
    if (cut < name.size() && IsUtf8(name)) {
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
    }
    std::string shortened(name, 0, cut);
    shortened += suffix;
    return shortened;
}

// The name an entry takes in files/ on try `number` (from 1 on).
std::string CandidateName(const std::string& name, int number, std::size_t longest) {
    std::string candidate = NumberedName(name, number);
    return candidate.size() <= longest ? candidate : ShortenedName(name, number, longest);
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Moves one entry; returns 0 or the errno of the failure.
int TrashOne(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return errno;
    char resolved[PATH_MAX];
    if (::realpath(FolderOfPath(path).c_str(), resolved) == nullptr)
        return errno;
    const std::string parent = resolved;
    const std::string name(NameOfPath(path));
    const std::string absolute = (parent == "/" ? "" : parent) + "/" + name;

    const auto target = TargetFor(absolute, entry.st_dev);
    if (!target)
        return errno;
    const std::string files = target->folder + "/files";
    const std::string info = target->folder + "/info";
    if (!EnsurePrivateFolder(files) || !EnsurePrivateFolder(info))
        return errno != 0 ? errno : ENOTDIR;

    const std::string infoText =
        "[Trash Info]\nPath=" + PercentEncodedPath(target->originalPath).toStdString() +
        "\nDeletionDate=" + DeletionDate() + "\n";
    // The info file is created exclusively first: it reserves the name
    // against other programs trashing at the same moment.
    const std::size_t longest = LongestTrashName(info);
    for (int number = 1; number < 100000; ++number) {
        const std::string candidate = CandidateName(name, number, longest);
        const std::string infoPath = info + "/" + candidate + std::string(kInfoSuffix);
        UniqueFd fd(::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        const std::string filePath = files + "/" + candidate;
        struct stat taken {};
        if (::lstat(filePath.c_str(), &taken) == 0) {
            fd.reset();
            ::unlink(infoPath.c_str());
            continue;
        }
        const int writeError = WriteAll(fd.get(), infoText);
        const int closeError = fd.close();
        if (writeError != 0 || closeError != 0) {
            const int error = closeError != 0 ? closeError : writeError;
            ::unlink(infoPath.c_str());
            return error;
        }
        if (::rename(path.c_str(), filePath.c_str()) != 0) {
            const int error = errno;
            ::unlink(infoPath.c_str());
            return error;
        }
        return 0;
    }
    return EEXIST;
}

}  // namespace

QByteArray PercentEncodedPath(const std::string& path) {
    return QByteArray::fromStdString(path).toPercentEncoding("/");
}

QString EntryError(const std::string& path, int errorNumber) {
    return QString::fromLocal8Bit(path) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errorNumber));
}

std::vector<QString> MoveEntriesToTrash(const std::vector<std::string>& paths) {
    std::vector<QString> errors;
    for (const std::string& path : paths) {
        errno = 0;
        if (const int error = TrashOne(path); error != 0)
            errors.push_back(EntryError(path, error));
    }
    return errors;
}

std::vector<QString> DeleteEntries(const std::vector<std::string>& paths) {
    std::vector<QString> errors;
    for (const std::string& path : paths) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            errors.push_back(EntryError(path, errno));
            continue;
        }
        // remove_all does not follow links: a link to a folder loses only
        // the link, never the folder's contents.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        if (ec)
            errors.push_back(EntryError(path, ec.value()));
    }
    return errors;
}

}  // namespace sorvane
