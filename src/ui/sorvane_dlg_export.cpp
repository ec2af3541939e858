// File > Export Results: the list's rows written to a file the user chooses,
// as CSV or JSON Lines.
#include <QApplication>

#include <algorithm>
#include <iterator>
#include <numeric>

#include "platform/shell/platform_services.h"
#include "platform/shell/trash.h"
#include "results/result_export.h"
#include "results/result_list_view.h"
#include "results/result_model.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"
#include "ui/sorvane_dlg.h"

namespace sorvane {
namespace {

// The file types the save dialog offers, and the form each writes.
struct ExportType {
    const char* filter;
    ExportFormat format;
};
constexpr ExportType kExportTypes[] = {
    {"CSV (*.csv)", ExportFormat::Csv},
    {"JSON Lines (*.jsonl)", ExportFormat::JsonLines},
};

}  // namespace

bool CSorvaneDlg::CanExportResults() const {
    return !m_search->IsRunning() && m_model->rowCount() > 0;
}

void CSorvaneDlg::ExportResults() {
    if (!CanExportResults())
        return;
    QStringList filters;
    for (const ExportType& type : kExportTypes)
        filters << QString::fromLatin1(type.filter);
    const std::optional<PlatformServices::SaveChoice> chosen =
        m_services.ChooseFileToSave(this, QString(), filters);
    if (!chosen)
        return;
    const ExportFormat format =
        kExportTypes[std::clamp(chosen->type, 0, static_cast<int>(std::size(kExportTypes)) - 1)]
            .format;
    // Two or more selected rows are what the user means to export; a single
    // selected row is most often only where the last click landed.
    std::vector<int> rows = m_list->SelectedRows();
    if (rows.size() < 2) {
        rows.resize(static_cast<std::size_t>(m_model->rowCount()));
        std::iota(rows.begin(), rows.end(), 0);
    }
    // The titles as the list shows them, in the current language.
    std::vector<std::string> titles{LoadLanguageString(m_languageName, ids::kTextExportPath)};
    for (int column = 0; column < kColumnCount; ++column)
        titles.push_back(
            m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int error = ExportRows(m_model->Store(), rows, format, titles, chosen->path);
    QApplication::restoreOverrideCursor();
    if (error != 0)
        m_services.ShowMessage(this, EntryError(chosen->path, error),
                               PlatformServices::MessageKind::Error);
}

}  // namespace sorvane
