/*
 * Feeds the result list's views from a RowStore, which holds the row texts, while the model itself
 * keeps only the header titles. Views pull cells through data(), which turns stored bytes into
 * QString on each request. AppendRows, Clear, RemoveRows and Permute change the store between Qt's
 * paired begin/end or layout signals, so that attached views and persistent indexes stay in step
 * with it. A change to the store outside such a pair would leave views with stale row counts and
 * selections.
 */
#include "results/result_model.h"

#include <algorithm>

#include "platform/shell/platform_services.h"
#include "results/row_store.h"

namespace sorvane {

namespace {

// The length is passed along because a string_view need not end in a null byte.
QString DisplayText(std::string_view bytes) {
    // Invalid UTF-8 shows with replacement characters; actions use the bytes.
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

ResultModel::ResultModel(PlatformServices& services, QObject* parent)
    : QAbstractTableModel(parent), m_services(services), m_store(std::make_unique<RowStore>()) {}

// Defined here, where RowStore is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
ResultModel::~ResultModel() = default;

// A valid parent is a cell, and cells of a flat table have no children.
int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_store->Size());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // The tip is the full text, for cells too narrow to show it.
            return DisplayText(m_store->Text(row, index.column()));
        case Qt::DecorationRole:
            if (index.column() != kColumnFile)
                return {};
            // The services cache icons per type, so asking on every paint is cheap.
            return m_services.IconFor(m_store->FullPath(row), m_store->IsFolder(row));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return m_titles[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A flat list: rows never have children, so no view or proxy model
    // needs to ask for them row by row.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

void ResultModel::AppendRows(const std::vector<ResultRow>& rows) {
    if (rows.empty())
        return;
    const int first = rowCount();
    // Qt takes the last row inclusively: 3 rows added to 5 announce 5 to 7. An empty batch would
    // give a last row before the first, hence the early return.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_store->Reserve(rows.size());
    for (const ResultRow& row : rows)
        m_store->Append(row);
    endInsertRows();
}

void ResultModel::Clear() {
    // An empty list skips the reset, which would make views drop their state for nothing.
    if (m_store->Size() == 0)
        return;
    beginResetModel();
    m_store->Clear();
    endResetModel();
}

void ResultModel::RemoveRows(std::vector<int> rows) {
    // Positions are checked against the row count before anything is removed. With 8 rows, {5, 3,
    // 9, 2, 3} becomes {2, 3, 5}, and the loop then removes 5 alone, followed by 2 to 3 as one
    // run.
    std::erase_if(rows, [this](int row) { return row < 0 || row >= rowCount(); });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the bottom up, one removal per run of adjacent rows, so the
    // positions still to come stay valid.
    while (!rows.empty()) {
        const int last = rows.back();
        int first = last;
        rows.pop_back();
        while (!rows.empty() && rows.back() == first - 1) {
            first = rows.back();
            rows.pop_back();
        }
        beginRemoveRows({}, first, last);
        m_store->Remove(static_cast<std::size_t>(first),
                        static_cast<std::size_t>(last - first) + 1);
        endRemoveRows();
    }
}

// `row` must lie in 0..rowCount()-1; the cast would turn a negative one into a huge position.
ResultRow ResultModel::Row(int row) const {
    return m_store->Row(static_cast<std::size_t>(row));
}

std::string ResultModel::FullPath(int row) const {
    return m_store->FullPath(static_cast<std::size_t>(row));
}

void ResultModel::SetColumnTitle(int column, const std::string& title) {
    if (column < 0 || column >= kColumnCount)
        return;
    m_titles[column] = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    emit headerDataChanged(Qt::Horizontal, column, column);
}

const RowStore& ResultModel::Store() const {
    return *m_store;
}

bool ResultModel::Permute(const std::vector<std::uint32_t>& order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken before the store is reordered, while the indexes still carry the old positions.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint32_t> newPosition;
    const bool done = m_store->Permute(order);
    if (done && !before.isEmpty()) {
        // Selections and the current row are persistent indexes: move them
        // with their rows.
        newPosition.resize(order.size());
        // Inverts `order`, which maps new to old: {2, 0, 1} gives newPosition {1, 2, 0}, so a
        // selection on row 2 moves to row 0.
        for (std::size_t i = 0; i < order.size(); ++i)
            newPosition[order[i]] = static_cast<std::uint32_t>(i);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& old : before)
            after.push_back(index(
                static_cast<int>(newPosition[static_cast<std::size_t>(old.row())]), old.column()));
        changePersistentIndexList(before, after);
    }
    // Sent even when the store refused the order, since views were already told that a layout
    // change had begun.
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return done;
}

}  // namespace sorvane
