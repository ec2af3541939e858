/*
 * Turns the store's damage state into one message in the chosen language and puts the path of the
 * kept copy, or of the file left in place, where the text has "%1".
 */
#include "settings/store_notice.h"

#include <QFile>

#include "settings/ini/settings_store.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

namespace sorvane {

QString StoreDamageNotice(std::string_view languageName, const SettingsStore& store) {
    switch (store.FoundDamage()) {
        case SettingsStore::Damage::None:
            return {};
        case SettingsStore::Damage::KeptCopy:
            // The text is UTF-8, but the path goes through decodeName, which applies Qt's file
            // name decoding instead of assuming UTF-8.
            return QString::fromStdString(
                       LoadLanguageString(languageName, ids::kTextSettingsCopyKept))
                .arg(QFile::decodeName(QByteArray::fromStdString(store.DamagedCopy())));
        case SettingsStore::Damage::NotKept:
            return QString::fromStdString(
                       LoadLanguageString(languageName, ids::kTextSettingsNotKept))
                .arg(QFile::decodeName(QByteArray::fromStdString(store.Path())));
    }
    return {};
}

}  // namespace sorvane
