// The two tables of a level that grow at their end and close up when an entry goes: its objects
// and its balls. A count byte beyond the table (a damaged file) is taken as the table's size, so
// nothing is ever read or stored outside it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "document/records.h"

template <typename T, int N>
int EntriesInUse(uint8_t count, const OneBased<T, N>&) {
  return std::min<int>(count, N);
}

// One more entry at the end, its bytes as the slot held them. Returns its number, or 0 when full.
template <typename T, int N>
int AppendEntry(uint8_t& count, OneBased<T, N>& table) {
  const int k = EntriesInUse(count, table) + 1;
  if (k > N) return 0;
  count = uint8_t(k);
  return k;
}

// Entry k goes; the later ones move down one place and the old last slot keeps its bytes.
template <typename T, int N>
void RemoveEntry(uint8_t& count, OneBased<T, N>& table, int k) {
  const int used = EntriesInUse(count, table);
  if (k < 1 || k > used) return;
  for (int j = k; j < used; ++j) table[j] = table[j + 1];
  count = uint8_t(used - 1);
}
