#pragma once

#include <cstdint>
#include <vector>

#include "engine/row_order.h"

namespace sorvane {

class RowStore;

// The order of all rows of `store` for a header click: element i is the row
// that goes to position i (ready for ResultModel::Permute). Keys are those
// of CompareRows, computed once per row; rows with equal keys keep their
// present order.
std::vector<std::uint32_t> SortedRowOrder(const RowStore& store, const SortOrder& order,
                                          DateLayout layout);

}  // namespace sorvane
