#pragma once

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "settings/ini/ini_document.h"

namespace sorvane {

// The per-user store of the main window's settings: one INI file, read once,
// changed in memory, and written whole and atomically. A damaged file gives
// an empty store; a copy of it is kept beside it first (a file too large to
// be a store is renamed instead), and only then is the store written again.
// A file that cannot be read (permissions, I/O errors) gives an empty store
// and is never written over.
class SettingsStore {
public:
    // What Load found wrong with the file.
    enum class Damage {
        None,
        // Damaged; kept as DamagedCopy(), and the store starts afresh.
        KeptCopy,
        // Damaged, and no copy could be made: the file is left alone.
        NotKept,
    };

    // Temporary files of an interrupted save older than this are removed
    // by Load.
    static constexpr long kStaleTemporarySeconds = 24 * 60 * 60;

    // ${XDG_CONFIG_HOME}/Kelmaris/Sorvane.ini, with $HOME/.config when
    // XDG_CONFIG_HOME is unset, empty or relative; empty when neither names
    // a folder.
    static std::string DefaultPath();

    explicit SettingsStore(std::string path) : m_path(std::move(path)) {}

    // Removes stale temporary files of earlier saves, then reads the file
    // into the store. A missing file gives an empty store that Save may
    // create; a damaged one gives an empty store, kept beside as
    // "<name>.damaged" (or ".damaged.2" up to ".damaged.9": an older copy is
    // never written over) before Save may replace it. A file of more than
    // 16 MB is damaged too; it is renamed to that name, never copied. An
    // unreadable file gives an empty store that Save leaves alone.
    void Load();

    Damage FoundDamage() const { return m_damage; }
    // The path of the kept copy of a damaged file; empty when none was kept.
    const std::string& DamagedCopy() const { return m_damagedCopy; }

    const IniDocument& Document() const { return m_document; }
    IniDocument& Document() { return m_document; }
    const std::string& Path() const { return m_path; }
    // False after Load met a file it must not replace, or without a path.
    bool Writable() const { return m_writable && !m_path.empty(); }

    // Writes the whole store to its file (creating its folder, mode 0700).
    // Returns 0, the errno of the failed step, or when the store is not
    // writable the errno of the read that found the file unreadable (EPERM
    // for a damaged file left alone or no path).
    int Save();

    // Removes a section from the store and from the file at once.
    int RemoveSection(std::string_view section);

private:
    std::string m_path;
    IniDocument m_document;
    bool m_writable = true;
    Damage m_damage = Damage::None;
    std::string m_damagedCopy;
    // What Save answers while the store is not writable.
    int m_unwritableReason = EPERM;
};

}  // namespace sorvane
