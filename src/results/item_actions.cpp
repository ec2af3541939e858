#include "results/item_actions.h"

#include <sys/stat.h>

#include <QStringList>

#include "platform/shell/platform_services.h"
#include "results/delete_question.h"
#include "results/result_list_view.h"
#include "results/result_model.h"
#include "results/row_store.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

namespace sorvane {
namespace {

// Whether `path` can be opened: a link counts by what it points to.
bool Exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Whether the entry itself is still there (a link whose target went stays).
bool EntryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

ItemActions::ItemActions(ResultListView& list, PlatformServices& services, QWidget* owner)
    : m_list(list), m_services(services), m_owner(owner) {}

std::vector<std::string> ItemActions::SelectedPaths() const {
    const ResultModel& model = m_list.Model();
    std::vector<std::string> paths;
    for (int row : m_list.SelectedRows())
        paths.push_back(model.FullPath(row));
    return paths;
}

bool ItemActions::OpenEntry(const std::string& path) {
    // An entry deleted or moved since the search is skipped without a word.
    if (!Exists(path))
        return false;
    const QString failure = m_services.OpenPath(path);
    if (failure.isEmpty())
        return true;
    m_services.ShowMessage(m_owner, failure, PlatformServices::MessageKind::Error);
    return false;
}

void ItemActions::OpenSelected(const QString& question) {
    const std::vector<std::string> paths = SelectedPaths();
    if (paths.empty())
        return;
    if (paths.size() > 1) {
        QString text = question;
        text.replace(QStringLiteral("%d"), QString::number(paths.size()));
        if (m_services.ShowMessage(m_owner, text, PlatformServices::MessageKind::YesNo) !=
            PlatformServices::Answer::Yes)
            return;
    }
    // One failure shows its box; the rest are still opened.
    for (const std::string& path : paths)
        OpenEntry(path);
}

void ItemActions::OpenRow(int row) {
    const ResultModel& model = m_list.Model();
    if (row >= 0 && row < model.rowCount())
        OpenEntry(model.FullPath(row));
}

void ItemActions::ShowFolder() {
    const int row = m_list.SelectionMarkRow();
    if (row < 0 || row >= m_list.Model().rowCount())
        return;
    // The folder of an entry deleted since the search still opens while the
    // folder is there.
    const std::string folder = m_list.Model().Store().Directory(static_cast<std::size_t>(row));
    if (!Exists(folder))
        return;
    if (const QString failure = m_services.ShowInFolder(m_list.Model().FullPath(row), folder);
        !failure.isEmpty())
        m_services.ShowMessage(m_owner, failure, PlatformServices::MessageKind::Error);
}

void ItemActions::CopySelected() {
    m_services.CopyPathsToClipboard(SelectedPaths());
}

void ItemActions::DeleteSelected(std::string_view languageName, bool permanently) {
    const std::vector<std::string> paths = SelectedPaths();
    if (paths.empty())
        return;
    if (m_services.ShowMessage(m_owner, DeleteQuestion(languageName, paths, permanently),
                               PlatformServices::MessageKind::YesNo) !=
        PlatformServices::Answer::Yes)
        return;
    const std::vector<QString> errors =
        permanently ? m_services.DeletePermanently(paths) : m_services.MoveToTrash(paths);
    if (!errors.empty())
        m_services.ShowMessage(m_owner, DeleteFailures(errors),
                               PlatformServices::MessageKind::Error);
}

void ItemActions::ShowProperties(std::string_view languageName) {
    const std::vector<std::string> paths = SelectedPaths();
    if (paths.empty())
        return;
    QStringList titles;
    for (const int text : {ids::kTextColumnFile, ids::kTextColumnDirectory, ids::kTextColumnSize,
                           ids::kTextColumnDateModified, ids::kTextColumnDateCreated,
                           ids::kTextPropertiesPermissions})
        titles << QString::fromStdString(LoadLanguageString(languageName, text));
    m_services.ShowProperties(m_owner, paths, titles);
}

void ItemActions::DragSelected() {
    const Qt::DropAction action = m_services.DragPaths(&m_list, SelectedPaths());
    if (action != Qt::CopyAction && action != Qt::MoveAction)
        return;
    // Rows a running search appended during the drag are not selected; the
    // selected ones are the dragged ones, wherever they are now.
    ResultModel& model = m_list.Model();
    std::vector<int> gone;
    for (int row : m_list.SelectedRows())
        if (!EntryExists(model.FullPath(row)))
            gone.push_back(row);
    model.RemoveRows(std::move(gone));
}

}  // namespace sorvane
