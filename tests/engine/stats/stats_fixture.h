// Small archives and the window computation, shared by the statistics tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "stats/stat.h"
#include "stats/stat_list.h"
#include "support/values.h"

namespace vexa::test {

inline TStatKey4 Key(int a, int b = 0, int c = 0, int d = 0) {
  return {static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c), static_cast<int16_t>(d)};
}

inline const TStatDraw* FindKey(const TStatDrawArray& values, const TStatKey4& key) {
  for (const auto& e : values)
    if (e.Key == key) return &e;
  return nullptr;
}

// Statistics of draws first..last exactly as the statistics list computes them.
inline TStatDrawArray WindowValues(TCustomStat& stat, int first, int last, bool sorted) {
  TStatDrawArray values;
  stat.ListAllValues(last, values);
  TStatWork work{};
  TLastValueArray seen;
  for (int i = first; i <= last; ++i) stat.CalcDraw(i, last, sorted, values, work, seen);
  return values;
}

inline const TStatDraw* FindValue(const TStatDrawArray& values, int32_t v) {
  for (const auto& e : values)
    if (Key32(e.Key) == v && e.Key[2] == 0 && e.Key[3] == 0) return &e;
  return nullptr;
}

inline TStatDrawArray Select(std::initializer_list<int32_t> values) {
  TStatDrawArray a;
  for (int32_t v : values) {
    TStatDraw d;
    SetKey32(d.Key, v);
    a.push_back(d);
  }
  return a;
}

// The selection of one value given by its whole key.
inline TStatDrawArray SelectKey(TStatKey4 key) {
  TStatDrawArray a(1);
  a[0].Key = key;
  return a;
}

// "text=hits" of every value that occurred, in list order.
inline std::vector<std::string> Occurred(const TCustomStat& stat, const TStatDrawArray& values) {
  std::vector<std::string> s;
  for (const auto& v : values)
    if (v.Hits > 0) s.push_back(stat.ValueToText(v) + "=" + std::to_string(v.Hits));
  return s;
}

struct TStatsFixture {
  TDrawsArray draws;
  TStatList list{draws};

  TStatsFixture() { list.RegisterAll(); }
  std::unique_ptr<TCustomStat> Create(const std::string& code) {
    const int i = list.IndexOfCode(code);
    if (i < 0) throw std::runtime_error("no method " + code);
    return list.CreateStat(i);
  }
};

}  // namespace vexa::test
