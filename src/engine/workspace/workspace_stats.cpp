// The workspace's statistics view: recalculation of a method's list,
// choosing its values by their text, the graph, the information dialog and
// the full-set files built on request.
#include <algorithm>

#include "combs/filter.h"
#include "core/error.h"
#include "core/format.h"
#include "core/i18n.h"
#include "stats/stat_info.h"
#include "stats/stat_rows.h"
#include "workspace/workspace_stats.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_draws.h"

namespace vexa {
namespace {

// Builds what the statistics tab shows for one registered method: its row list over a window of
// archive draws, the rows picked by value texts, a per-draw graph, the information dialog's
// properties, and the full-set comparison files. Recalculate, Graph and SelectValues index methods
// as Stats() does, so a method code must first go through MethodIndex, and SelectValues expects
// the rows that Recalculate returned for the same method. Every window ends at the archive's
// current draws offset, and the sort flag of the draws room is passed to every calculation. The
// calls that change data run inside a TOperation that declares ChangeCombs or ChangeSettings.
struct TWindowBounds {
  int First = 0;
  int Last = -1;
};

// The window's last index is the draw DrawsOffset places before the newest; the first is
// windowLength-1 earlier, clipped at 0, and a length below 1 counts as 1. Example: 100 draws,
// offset 5 and length 30 give last 94 and first 65; length 200 gives first 0.
TWindowBounds WindowOf(const TDrawsArchive& archive, int windowLength) {
  const int last = archive.Count() - 1 - archive.DrawsOffset();
  return {std::max(0, last - std::max(windowLength, 1) + 1), last};
}

}  // namespace

int TStatsRoom::MethodIndex(const std::string& code) const {
  // An empty code is treated as unknown without a lookup, so it gets the same not-found error as
  // any unregistered code.
  const int i = code.empty() ? -1 : Stats().IndexOfCode(code);
  if (i < 0) throw EVexaError(Format(Tr("Метод расчета статистики \"%s\" не найден!"), {code}));
  return i;
}

// The index and a non-empty archive are checked before anything changes; the row parameters then
// come from the window settings and the draws room.
TStatRows TStatsRoom::Recalculate(int methodIndex, int windowLength, bool prefetch) {
  if (methodIndex < 0 || methodIndex >= Stats().Count())
    throw EVexaError(Format(Tr(NoMethodSelectedFormat), {StatKindListName}));
  if (Archive().Empty()) throw EVexaError(Tr("Архив тиражей пуст!"));
  // Only a prefetch declares ChangeCombs, because counting a missing full-set file passes the
  // combination list through the undo copy; a plain recalculation declares no change.
  TOperation op(Ws_, prefetch ? TChanges{ChangeCombs} : TChanges{0});
  TStatRowsParams params;
  // A windowLength of 0 or below falls back to the saved DrawsStatLen.
  params.WindowLength = windowLength > 0 ? windowLength : Window().DrawsStatLen;
  params.DrawsOffset = Archive().DrawsOffset();
  params.Sorted = Ws_.Draws().Sorted();
  params.ShowTotalLine = Window().ShowTotalLine;
  Ws_.SetStatus(Tr(StatCalcStatus));
  const auto stat = Stats().CreateStat(methodIndex);
  std::optional<TFullSet> fullSet;
  bool failed = false;
  // The full set is opened only when prefetch is asked and the method supports it; otherwise
  // fullSet stays empty and RecalculateStat gets a null pointer.
  if (prefetch && Stats().IsFullSetComputable(methodIndex)) {
    // A missing file is counted over the full set, which passes the list through the undo copy.
    const TFullSetPlace place = FullSetPlace();
    if (FullSetFileExists(place.FileOf(Stats().Items(methodIndex).Code()))) {
      // An existing file is opened directly, without the full-list scope.
      fullSet = vexa::OpenFullSetFile(Stats(), methodIndex, place, true, Relay(), &failed);
    } else {
      // The scope holds the full list for this call only; OpenFullSetFile sets failed, which
      // reaches the caller as FullSetFailed.
      TFullListScope full(CombsList());
      fullSet = vexa::OpenFullSetFile(Stats(), methodIndex, place, true, Relay(), &failed);
    }
  }
  TStatRows rows = RecalculateStat(*stat, Stats().Config.Cdl, params, fullSet ? &*fullSet : nullptr);
  rows.FullSetFailed = failed;
  return rows;
}

TStatDrawArray TStatsRoom::SelectValues(int methodIndex, const TStatRows& rows,
                                        const std::vector<std::string>& texts) const {
  const auto stat = Stats().CreateStat(methodIndex);
  // One flag per row, so a row matched by several texts is returned once, and the result keeps row
  // order rather than the order of the texts.
  std::vector<bool> selected(rows.Rows.size(), false);
  for (const std::string& value : texts) {
    bool found = false;
    for (size_t r = 0; r < rows.Rows.size(); ++r) {
      // Exact text match first; every row with that text is selected.
      if (rows.Rows[r].Texts[scValue] != value) continue;
      selected[r] = true;
      found = true;
    }
    // A typed value: a plain integer, or the start of the value's text, so
    // that a word that reads as nothing does not pick value 0.
    if (!found && stat->Class().AcceptsValueList) {
      const int32_t typed = stat->TextToValue(value);
      int32_t plain = 0;
      const bool isInteger = TryStrToInt(value, plain);
      for (size_t r = 0; r < rows.Rows.size(); ++r) {
        const TStatKey4& key = rows.Rows[r].Rec.Key;
        // A row must carry the typed value in key word 1 and zero in key word 2.
        if (Key32(key, 1) != typed || Key32(key, 2) != 0) continue;
        // A text that is not an integer must also begin the row's value text once trimmed, so a
        // word that TextToValue reads as 0 only matches rows whose text starts with that word,
        // while "0" itself matches by value.
        if (!isInteger && rows.Rows[r].Texts[scValue].rfind(std::string(Trim(value)), 0) != 0) continue;
        selected[r] = true;
        found = true;
      }
    }
    // Checked text by text, so the first text that selects no row throws and no values are
    // returned at all.
    if (!found)
      throw EVexaError(Format(Tr("Значение \"%s\" не найдено среди значений метода %s!"), {value, stat->Class().Code}));
  }
  TStatDrawArray values;
  for (size_t r = 0; r < rows.Rows.size(); ++r)
    if (selected[r]) values.push_back(rows.Rows[r].Rec);
  return values;
}

std::vector<std::pair<int32_t, int64_t>> TStatsRoom::Graph(int methodIndex, int windowLength) const {
  if (methodIndex < 0 || methodIndex >= Stats().Count())
    throw EVexaError(Format(Tr(NoMethodSelectedFormat), {StatKindListName}));
  if (!Stats().HasGraph(methodIndex))
    throw EVexaError(Format(Tr("У метода расчета статистики \"%s\" нет графика!"), {Stats().Items(methodIndex).Code()}));
  if (Archive().Empty()) throw EVexaError(Tr("Архив тиражей пуст!"));
  // A length of 0 or below falls back to DrawsStatLen, as in Recalculate.
  const TWindowBounds w = WindowOf(Archive(), windowLength > 0 ? windowLength : Window().DrawsStatLen);
  const auto stat = Stats().CreateStat(methodIndex);
  std::vector<std::pair<int32_t, int64_t>> points;
  points.reserve(static_cast<size_t>(w.Last - w.First + 1));
  // One point per draw from First to Last inclusive, each value computed against the window's last
  // index.
  for (int i = w.First; i <= w.Last; ++i)
    points.emplace_back(Archive().Draws()[static_cast<size_t>(i)].Number, stat->GraphValueOfDraw(i, w.Last, Ws_.Draws().Sorted()));
  return points;
}

TStatInfo TStatsRoom::DrawInfo(int drawNumber) const {
  // The draw number is looked up in the archive, not used as an index.
  const int index = Archive().IndexOfDrawNumber(drawNumber);
  if (index < 0) throw EVexaError(Format(Tr("Тираж № %d в архиве не найден!"), {drawNumber}));
  return vexa::DrawInfo(Stats(), index, Ws_.Draws().Sorted());
}

TStatInfo TStatsRoom::CombInfo(const TComb& comb) const {
  // Sized MaxNumber+1 so a number indexes it directly; the range test comes first in the
  // condition, so seen[n] is read only for a valid n, and a repeated number rejects the whole
  // combination.
  std::array<bool, MaxNumber + 1> seen{};
  for (uint8_t n : comb) {
    if (n < 1 || n > MaxNumber || seen[n]) throw EVexaError(Format(Tr("Некорректная комбинация: \"%s\"!"), {CombToText(comb)}));
    seen[n] = true;
  }
  // Uses the current offset and sort flag, as the statistics list does.
  return CombinationInfo(Stats(), comb, Archive().DrawsOffset(), Ws_.Draws().Sorted());
}

void TStatsRoom::DrawsStatePrefetchsEnabled() {
  TOperation op(Ws_, ChangeSettings);
  // The toggled value is written within a ChangeSettings operation.
  WriteWindowFlag("PrefetchsEnabled", !Window().PrefetchsEnabled, Window().PrefetchsEnabled);
}

std::vector<TFullSetCreated> TStatsRoom::FullSetBuild(const std::vector<int>& methods, bool force) {
  TOperation op(Ws_, ChangeCombs);
  const TFullSetPlace place = FullSetPlace();
  // An empty list refreshes the files through RefreshFullSetFiles; force selects AllStatGroups,
  // otherwise the group mask is 0.
  if (methods.empty()) return vexa::RefreshFullSetFiles(Stats(), place, true, force ? AllStatGroups : 0u, true, Relay());
  std::vector<int> unique;
  // Every entry is checked before any file is made, so one bad index or non-computable method
  // throws with nothing written; repeated methods are dropped, keeping the order of first
  // occurrence.
  for (int i : methods) {
    if (i < 0 || i >= Stats().Count()) throw EVexaError(Format(Tr(NoMethodSelectedFormat), {StatKindListName}));
    if (!Stats().IsFullSetComputable(i))
      throw EVexaError(Format(Tr("Метод расчета статистики \"%s\" не участвует в сравнении с полным набором комбинаций!"),
                              {Stats().Items(i).Code()}));
    if (std::find(unique.begin(), unique.end(), i) == unique.end()) unique.push_back(i);
  }
  std::vector<TFullSetCreated> made;
  for (int i : unique) {
    const auto file = place.FileOf(Stats().Items(i).Code());
    // Without force an existing file is kept and its method is left out of the result.
    if (!force && FullSetFileExists(file)) continue;
    const auto set = CreateFullSetFile(Stats(), i, place, Relay());
    // A missing set marks the entry failed with 0 records; otherwise the record count of the new
    // set is listed.
    made.push_back(TFullSetCreated{i, file, !set.has_value(), set ? static_cast<int>(set->Records.size()) : 0});
  }
  return made;
}

}  // namespace vexa
