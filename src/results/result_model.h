#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/result_row.h"

namespace sorvane {

class PlatformServices;
class RowStore;

// The rows of the result list as a seven-column table model over a compact
// row store (a folder's directory text is kept once for all its rows).
// Display texts are the row texts converted for display; actions use the
// original bytes through FullPath().
class ResultModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ResultModel(PlatformServices& services, QObject* parent = nullptr);
    ~ResultModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends a batch of rows at the end with one insertion; their texts are
    // copied into the list's own storage.
    void AppendRows(const std::vector<ResultRow>& rows);
    // Removes every row.
    void Clear();
    // Removes the rows at the given positions (any order, repeats allowed;
    // positions outside the list are ignored). The rows after them move up.
    void RemoveRows(std::vector<int> rows);
    // The seven texts of row `row` (0-based, in the current order).
    ResultRow Row(int row) const;
    // Directory text followed by file text, as the file system's bytes.
    std::string FullPath(int row) const;
    // Replaces the header title of one column (texts are UTF-8).
    void SetColumnTitle(int column, const std::string& title);
    // Reorders the rows: new position i shows the row that was at order[i]
    // (a permutation of all rows; anything else changes nothing and returns
    // false). Selection and current row move with their rows.
    bool Permute(const std::vector<std::uint32_t>& order);
    // The compact storage behind the model, for sorting and measurements.
    const RowStore& Store() const;

private:
    PlatformServices& m_services;
    std::unique_ptr<RowStore> m_store;
    QString m_titles[kColumnCount];
};

}  // namespace sorvane
