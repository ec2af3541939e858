#include "settings/ini/settings_store.h"

#include <cerrno>
#include <cstdlib>

#include "platform/fs/file_text.h"
#include "platform/fs/path_text.h"

namespace sorvane {

namespace {

// Far above any file the program writes; a larger one is not ours.
constexpr std::size_t kLargestStore = 16 * 1024 * 1024;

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
    if (m_path.empty())
        return;
    std::string content;
    if (const int error = ReadWholeFile(m_path, content, kLargestStore); error != 0) {
        // A file that is there but cannot be read may still hold the user's
        // settings: leave it for the user to mend.
        m_writable = error == ENOENT;
        return;
    }
    if (std::optional<IniDocument> document = IniDocument::ParseStrict(content))
        m_document = std::move(*document);
    else
        m_writable = false;
}

int SettingsStore::Save() {
    if (!Writable())
        return EPERM;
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
