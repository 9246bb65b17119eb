#pragma once

#include <span>
#include <string_view>

namespace book {

// Every component kind keeps its instances as a table of rows, each naming the artwork symbol it is bound
// to in `symbol`.

// The row of `symbol` in a kind's instance table; null for a symbol the table does not hold.
template <class Row>
const Row* findRow(std::span<const Row> table, std::string_view symbol) {
  for (const Row& row : table) {
    if (symbol == row.symbol) return &row;
  }
  return nullptr;
}

}  // namespace book
