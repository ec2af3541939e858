#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "settings/ini/ini_document.h"

namespace sorvane {

// The per-user store of the main window's settings: one INI file, read once,
// changed in memory, and written whole and atomically. A file that cannot be
// read or is damaged gives an empty store and is never written over, so a
// fault elsewhere never costs the user the file.
class SettingsStore {
public:
    // ${XDG_CONFIG_HOME}/Kelmaris/Sorvane.ini, with $HOME/.config when
    // XDG_CONFIG_HOME is unset, empty or relative; empty when neither names
    // a folder.
    static std::string DefaultPath();

    explicit SettingsStore(std::string path) : m_path(std::move(path)) {}

    // Reads the file into the store. A missing file gives an empty store
    // that Save may create; an unreadable or damaged one gives an empty
    // store that Save leaves alone.
    void Load();

    const IniDocument& Document() const { return m_document; }
    IniDocument& Document() { return m_document; }
    const std::string& Path() const { return m_path; }
    // False after Load met a file it must not replace, or without a path.
    bool Writable() const { return m_writable && !m_path.empty(); }

    // Writes the whole store to its file (creating its folder, mode 0700).
    // Returns 0, EPERM when the store is not writable, or the errno of the
    // failed step.
    int Save();

    // Removes a section from the store and from the file at once.
    int RemoveSection(std::string_view section);

private:
    std::string m_path;
    IniDocument m_document;
    bool m_writable = true;
};

}  // namespace sorvane
