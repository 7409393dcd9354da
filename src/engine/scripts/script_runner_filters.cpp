// The script runner's filters: the line's list kept as bits of the full
// set, and the filter parts applied to the list.
#include <algorithm>
#include <new>
#include <utility>

#include "combs/filter.h"
#include "core/error.h"
#include "core/format.h"
#include "core/i18n.h"
#include "core/list_compare.h"
#include "scripts/bit_list.h"
#include "scripts/script_runner.h"
#include "scripts/script_runner_bits.h"

namespace vexa {
namespace {

// Selections of one method the cache did not know, before its groups are built.
constexpr int IndexAfterMisses = 4;
// What the groups of the run's methods may hold together; past it the
// least recently used go (and may be built again when met again).
constexpr size_t IndexMemory = size_t{320} << 20;

// Rows in the order of the sortable list: the column's texts as numbers
// where both read as numbers, ties settled by the value column.
void SortRows(std::vector<TStatRow>& rows, int column, bool descending) {
  if (column < 0) return;
  std::stable_sort(rows.begin(), rows.end(), [&](const TStatRow& a, const TStatRow& b) {
    int r = 0;
    if (column > 0) r = CompareListTexts(a.Texts[static_cast<size_t>(column)], b.Texts[static_cast<size_t>(column)]);
    if (r == 0) r = CompareListTexts(a.Texts[scValue], b.Texts[scValue]);
    return descending ? r > 0 : r < 0;
  });
}

}  // namespace

// ---- The line's list as bits ------------------------------------------------------------


bool TScriptRunner::UseBits() const { return Host_.SpeedUps && Host_.Stats.Generate.Mode == GenerateAll; }

int TScriptRunner::ListCount() const { return Bits_->Active ? Bits_->List.Count() : Host_.Combs.Count(); }

TComb TScriptRunner::ListAt(int i) const {
  return Bits_->Active ? (*Bits_->All)[Bits_->List.Select(i)] : Host_.Combs[i];
}

// What Generate and the exclusion buffer make of the combinations list, in bits.
void TScriptRunner::StartBits(const TScriptOptions& options) {
  TBits& b = *Bits_;
  if (!b.All) b.All = std::make_shared<const TFullCombs>();
  ShowStatus(Tr(GeneratingStatus), false);
  Output(TAheadOutput::Make(TAheadOutput::TKind::ClearList));
  const bool excl = options.StartCombsType == sctExcl && options.DrawsExclude > 0;
  const int offset = Host_.Archive.DrawsOffset();
  const int n = options.DrawsExclude;
  const bool buffered = excl && b.ExclOffset == offset && b.ExclN == n;
  // The buffered list is copied over the whole list anyway.
  if (!buffered) b.List.SetAll();
  b.Active = true;
  b.Synced = false;
  if (Stopped()) {
    if (buffered) b.List.SetAll();
    return;
  }
  if (!excl) return;
  if (buffered) {
    b.List = b.Excl;
  } else {
    b.Undo = b.List;
    RemoveDrawnBits(n);
    Output(TAheadOutput::Make(TAheadOutput::TKind::ListOp, Tr(RemoveDrawnLogName), std::to_string(n), b.List.Count(),
                              true));
    b.Excl = b.List;
    b.ExclOffset = offset;
    b.ExclN = n;
  }
}

// As TCombsList::RemoveDrawn: a combination goes when it shares all six
// numbers with one of the n newest draws of the window.
void TScriptRunner::RemoveDrawnBits(int n) {
  TBits& b = *Bits_;
  const TDrawsArray& draws = Host_.Archive.Draws();
  const int last = static_cast<int>(draws.size()) - 1 - Host_.Archive.DrawsOffset();
  for (int i = std::max(last - n + 1, 0); n > 0 && i <= last; ++i) {
    const TDraw& draw = draws[static_cast<size_t>(i)];
    TComb nums = draw.Nums;
    SortComb(nums);
    const int64_t position = TFullCombs::PositionOf(nums);
    if (position >= 0) {
      b.List.Reset(static_cast<size_t>(position));
      continue;
    }
    // Repeated or odd numbers: counted pair by pair as the list does.
    std::vector<size_t> drawn;
    b.List.ForEach([&](size_t p) {
      if (CommonCount(draw, (*b.All)[p]) == MainCount) drawn.push_back(p);
      return true;
    });
    for (size_t p : drawn) b.List.Reset(p);
  }
}

void TScriptRunner::FilterBitsNow(TCustomStat& stat, int methodIndex, const TStatDrawArray& rows, int lastIndex,
                                  bool del) {
  TBits& b = *Bits_;
  TFilterMemory& memory = *b.Memory;
  const bool sorted = Host_.Settings.SortedDraws;
  stat.LoadDraw(-1, lastIndex, sorted);
  stat.PrepareValues(rows);
  // A worker is one of as many as there are cores: its steps stay on its thread.
  const int buildThreads = Rec_ != nullptr ? Rec_->Threads : Host_.Combs.WalkOptions().Threads;
  const TBitFilter filter{&stat, &rows, lastIndex, sorted, del, Rec_ != nullptr ? 1 : buildThreads};
  const std::string key = TMatchCache::KeyOf(methodIndex, rows, MatchesIgnoreLastIndex(stat.Class()) ? -1 : lastIndex,
                                             sorted, del);
  std::shared_ptr<TMatchAnswers> shared;
  {
    std::lock_guard lock(memory.CacheMutex);
    shared = memory.Cache.Share(key);
  }
  TMatchAnswers& answers = *shared;
  // Another thread asking the same question waits for these answers.
  std::lock_guard answersLock(answers.Mutex);
  auto dropOldIndexes = [&memory] {
    for (;;) {
      size_t total = 0;
      TFilterMemory::TIndexSlot* oldest = nullptr;
      for (auto& [method, slot] : memory.Indexes) {
        if (!slot.Classes) continue;
        total += slot.Classes->Bytes();
        if (oldest == nullptr || slot.LastUse < oldest->LastUse) oldest = &slot;
      }
      if (total <= IndexMemory || oldest == nullptr || oldest->LastUse == memory.IndexUses) return;
      oldest->Classes.reset();
      oldest->Tried = false;
      oldest->Misses = 0;
    }
  };
  if (!answers.Complete && TCombClasses::Qualifies(stat.Class())) {
    // A method met again in the run gets its groups; one filter alone is
    // cheaper asked directly.
    std::shared_ptr<const TCombClasses> classes;
    {
      std::lock_guard lock(memory.IndexMutex);
      TFilterMemory::TIndexSlot& slot = memory.Indexes[methodIndex];
      slot.LastUse = ++memory.IndexUses;
      if (!slot.Tried && ++slot.Misses >= IndexAfterMisses) {
        slot.Tried = true;
        slot.Classes = TCombClasses::Build(stat, *b.All, buildThreads);
        if (slot.Classes) dropOldIndexes();
      }
      classes = slot.Classes;
    }
    if (classes) {
      classes->Answer(stat, rows, lastIndex, sorted, del, answers.Kept, filter.Threads);
      std::fill(answers.Known.begin(), answers.Known.end(), ~uint64_t{0});
      answers.Complete = true;
    }
  }
  // The list is made from the undo copy (the list before this filter); with
  // every answer known, in one pass over the words. On this thread only: the
  // three 1 MB lists stay in its core's cache, and a helper would fetch its
  // half from there and cost a thread start per step (6 000 in a test).
  if (answers.Complete) {
    b.List.AssignAnd(b.Undo, answers.Kept, 1);
    return;
  }
  b.List = b.Undo;
  b.List.SetCount(NarrowBits(*b.All, b.List.MutableWords(), answers, filter));
}

void TScriptRunner::RestoreUndoList() {
  if (!Bits_->Active) {
    Host_.Combs.RestoreUndo(true);
    return;
  }
  ShowStatus(Tr(UndoRestoringStatus), false);
  Bits_->List = Bits_->Undo;
}

void TScriptRunner::DropExclBuffers() {
  if (Rec_ == nullptr) Host_.Combs.DropExclBuffer();
  Bits_->ExclOffset = -1;
  Bits_->ExclN = -1;
}

// The combinations list gets what the bits hold.
void TScriptRunner::SyncList() {
  TBits& b = *Bits_;
  if (!b.Active || b.Synced) return;
  b.Scratch.clear();
  b.Scratch.reserve(static_cast<size_t>(b.List.Count()));
  b.List.ForEach([&](size_t p) {
    b.Scratch.push_back((*b.All)[p]);
    return true;
  });
  Host_.Combs.SetCombs(b.Scratch);
  b.Synced = true;
}

// ---- Filters ---------------------------------------------------------------------------

void TScriptRunner::ApplyParts(const TFilterSet& set) {
  for (const TFilterPart& part : set) {
    if (!part.Used) continue;
    // One combination or none left: nothing to narrow any more.
    if (ListCount() <= 1) return;
    ApplyPart(part);
    if (Stopped()) return;
  }
}

void TScriptRunner::ApplyPart(const TFilterPart& part) {
  TStatList& stats = Host_.Stats;
  if (part.Stat == nullptr)
    throw EVexaError(Format(Tr(UnknownMethodFormat), {ExtractWord(part.StatText, 1, ":"), FormatFilterPart(part)}));
  const int methodIndex = StatIndexOf(stats, part.Stat);
  if (methodIndex < 0 || !stats.IsAvailable(methodIndex) || !stats.IsFavourite(methodIndex))
    throw EVexaError(Format(Tr(MethodNotFoundFormat), {part.Stat->Code(), part.Stat->FullName()}));
  Output(TAheadOutput::Make(TAheadOutput::TKind::Method, {}, {}, methodIndex));
  const std::string sortError = CheckSortColumn(part.SortOrder, StatColumnCount);
  if (!sortError.empty()) throw EVexaError(sortError);
  Output(TAheadOutput::Make(TAheadOutput::TKind::Sort, {}, {}, part.SortOrder));
  Output(TAheadOutput::Make(TAheadOutput::TKind::DrawsLen, {}, {}, part.DrawsLen));
  if (LogOn())
    LogLine(Format(Tr("Анализ тиражей и расчет статистики \"%s\" для выборки в %d тиражей..."),
                   {stats.ListCaption(methodIndex, true), part.DrawsLen}));

  TAheadOutput cdl = TAheadOutput::Make(TAheadOutput::TKind::Cdl, {}, {}, 0, part.CDLOverride);
  cdl.Cdl = CdlOf(part);
  Output(std::move(cdl));
  const int offset = Host_.Archive.DrawsOffset();
  ShowStatus(Tr(StatCalcStatus), false);
  std::vector<TStatRow> rows;
  {
    const std::unique_ptr<TCustomStat> stat = stats.CreateStat(methodIndex);
    std::optional<TFullSet> fullSet;
    {
      std::lock_guard lock(Bits_->Memory->FullSetMutex);
      fullSet = OpenFullSetFile(stats, methodIndex, Host_.FullSetPlace, Host_.Settings.PrefetchsEnabled, Host_.Ui);
    }
    TStatRowsParams params;
    params.WindowLength = part.DrawsLen;
    params.DrawsOffset = offset;
    params.Sorted = Host_.Settings.SortedDraws;
    params.ShowTotalLine = Host_.Settings.ShowTotalLine;
    rows = RecalculateStat(*stat, Rec_ != nullptr ? Rec_->Cdl : stats.Config.Cdl, params,
                           fullSet ? &*fullSet : nullptr).Rows;
  }
  SortRows(rows, part.SortOrder, true);
  if (Stopped()) return;

  if (LogOn())
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) LogLine(StatRowLogText(StatValuesOf(rows, i)));
  if (Stopped()) return;

  // The filter asks a fresh instance, as a filter by hand does.
  const std::unique_ptr<TCustomStat> filterStat = stats.CreateStat(methodIndex);
  const int count = static_cast<int>(rows.size());
  auto rowAt = [&](int k) { return part.BottomUp ? count - 1 - k : k; };
  auto stopHit = [&](const TStatValues& row, int steps) {
    switch (part.StopMode) {
      case smSV: {
        const int32_t hits = StrToIntDef(row.Count, 0);
        return part.BottomUp ? hits >= part.StopValue : hits <= part.StopValue;
      }
      case smSP: {
        const double percent = ColumnNumberDef(row.CountPercent, 0);
        return part.BottomUp ? percent >= part.StopValue : percent <= part.StopValue;
      }
      case smST: return steps >= part.StopValue;
      default: return false;
    }
  };
  auto logStep = [&](int steps, const TStatValues& row) {
    if (LogOn()) LogLine(Format(Tr("Шаг %.3d. Выделение строки: "), {steps + 1}) + StatRowLogText(row));
  };
  int steps = 0;

  if (part.MultiSelect) {
    TStatDrawArray selected;
    for (int k = 0; k < count; ++k) {
      if (Stopped()) return;
      const int i = rowAt(k);
      const TStatValues row = StatValuesOf(rows, i);
      if (stopHit(row, steps)) break;
      if (RowMeetsCondition(row, filterStat->ParseValue(row.Value), part.LevelMode, part.LevelArg)) {
        selected.push_back(rows[static_cast<size_t>(i)].Rec);
        logStep(steps, row);
      }
      ++steps;
    }
    if (Stopped()) return;
    ApplyRows(*filterStat, methodIndex, selected, part.KeepSelected);
    // An emptied list always comes back in this mode.
    if (ListCount() == 0) {
      if (LogOn()) LogLine(Tr("{UNDO} Откат изменений..."));
      RestoreUndoList();
    }
    return;
  }

  for (int k = 0; k < count; ++k) {
    if (Stopped()) break;
    if (part.StopMode == smSC && part.StopValue >= ListCount()) break;
    const int i = rowAt(k);
    const TStatValues row = StatValuesOf(rows, i);
    if (stopHit(row, steps)) break;
    if (Stopped()) break;
    if (!RowMeetsCondition(row, filterStat->ParseValue(row.Value), part.LevelMode, part.LevelArg)) continue;
    logStep(steps, row);
    ApplyRows(*filterStat, methodIndex, TStatDrawArray{rows[static_cast<size_t>(i)].Rec}, part.KeepSelected);
    if (ListCount() == 0) {
      if (LogOn()) LogLine(Tr("{UNDO} Откат изменений..."));
      RestoreUndoList();
      if (part.StopMode == smSZ) break;
    } else {
      ++steps;
    }
  }
}

void TScriptRunner::ApplyRows(TCustomStat& filterStat, int methodIndex, const TStatDrawArray& rows, bool keep) {
  if (LogOn()) LogLine(keep ? Tr("Оставляем выделенные значения...") : Tr("Удаляем выделенные значения..."));
  std::string description;
  for (const TStatDraw& row : rows) AppendDescription(description, filterStat.ValueToText(row));
  const bool del = !keep;
  const std::string name = Host_.Stats.ListCaption(methodIndex, true);
  const int lastIndex = FilterLastIndex(Host_.Archive.Count(), Host_.Archive.DrawsOffset());
  TCombsList& combs = Host_.Combs;
  if (Bits_->Active) {
    TBits& b = *Bits_;
    ShowStatus(Tr(UndoSavingStatus), false);
    // The list becomes the undo copy as it is; the new list is made from it.
    std::swap(b.Undo, b.List);
    b.Synced = false;
    ShowStatus(Tr(FilteringStatus), false);
    if (rows.empty() && keep)
      b.List.Clear();
    else if (rows.empty() || b.Undo.Count() == 0)
      b.List = b.Undo;
    else
      FilterBitsNow(filterStat, methodIndex, rows, lastIndex, del);
    Output(TAheadOutput::Make(TAheadOutput::TKind::ListOp, name, description, b.List.Count(), del));
  } else {
    combs.SaveUndo(true);
    if (rows.empty()) {
      // No combination has a value of an empty selection; the method is not asked.
      ShowStatus(Tr(FilteringStatus), false);
      if (keep) combs.SetCombs({});
      combs.LogOperation(del, name, description);
    } else {
      ApplyFilter(combs, filterStat, rows, del, name, description, lastIndex, Host_.Settings.SortedDraws, Host_.Ui);
    }
  }
  if (LogOn()) LogLine(Format(Tr(ScriptListCountFormat), {ListCount()}));
}

}  // namespace vexa
