#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

// Table tests: `check` runs on every row under a trace that names the row, `name(row)` (a member such as
// &Case::name, or any function of the row) or the row itself. An ASSERT in `check` ends the check of its
// own row only, so every failing row of the table is reported.
template <class Rows, class Name, class Check>
void forEachRow(const Rows& rows, Name name, Check check) {
  for (const auto& row : rows) {
    SCOPED_TRACE(std::invoke(name, row));
    check(row);
  }
}

template <class Row, class Name, class Check>
void forEachRow(std::initializer_list<Row> rows, Name name, Check check) {
  for (const Row& row : rows) {
    SCOPED_TRACE(std::invoke(name, row));
    check(row);
  }
}

template <class Rows, class Check>
void forEachRow(const Rows& rows, Check check) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row);
    check(row);
  }
}

template <class Row, class Check>
void forEachRow(std::initializer_list<Row> rows, Check check) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row);
    check(row);
  }
}
