// The stakes room: the stakes file with its check, the ratings built from
// it and the regular tables. Commands that change stakes end with the stakes
// check. Questions go to the user interface; dialog input comes in as
// records and is checked here, a refusal coming back with the message and
// the field to focus.
// Reached as ws.Stakes() (workspace/workspace.h).
#pragma once

#include <optional>
#include <vector>

#include "combs/combs_list.h"
#include "core/game.h"
#include "stakes/ratings.h"
#include "stakes/stakes_check.h"
#include "stakes/stakes_file.h"
#include "stakes/tables.h"
#include "workspace/workspace_room.h"

namespace vexa {

class TStakesRoom : public TRoomBase {
 public:
  explicit TStakesRoom(TWorkspace& ws) : TRoomBase(ws) {}

  const TStakesFile& File() const { return File_; }
  const TRatings& Ratings() const { return Ratings_; }
  const TTablesArray& Tables() const { return Tables_; }
  TStakeLogOptions LogOptions() const;
  // The manual stake dialog's record: kind 1 for the next draw, the focused combination.
  TStakeRec Prefill(const TComb* focused) const;
  // The random stake's record: a combination of the list drawn by the random
  // generator of RAND (seeded by the run's ScriptSeed), reseeded with `seed`
  // when given, so a seed repeats the pick. Throws on an empty list.
  TStakeRec PrefillRandom(std::optional<uint64_t> seed = std::nullopt);
  // The manual stake dialog's OK without adding: "" when Add would accept.
  TStakeInputCheck AddCheck(const TStakeRec& prefilled, const TManualStakeInput& input,
                            int maxNumbers = MainCount) const;
  // maxNumbers 6 for the dialog; up to 8 for the command line.
  TStakeInputCheck Add(const TStakeRec& prefilled, const TManualStakeInput& input, int maxNumbers = MainCount);
  // One stake per combination, in order; stops at the first failure.
  TStakeInputCheck AddMulti(const TCombsArray& combs, const TMultiStakeInput& input);
  // The same for rows of the combinations list (0-based), or for all of it,
  // read where they are (the list may hold 8 145 060 combinations).
  TStakeInputCheck AddRows(const std::vector<int>& rows, const TMultiStakeInput& input);
  TStakeInputCheck AddAll(const TMultiStakeInput& input);
  // rows: 0-based records of the file. Asks first; returns how many went.
  int Del(const std::vector<int>& rows);
  int Filter(TStakeCondition condition, int value);
  // Asks, empties the file, then rebuilds the ratings (RatingsRefresh asks again).
  bool Clear();
  // Returns how many stakes were checked.
  int Check();
  void LogStakes();  // toggles StakesLogEnabled, stored at once
  void LogStakesDelete();
  void StakesScroll();  // toggles StakesScrollEnabled, stored at once

  // ---- Ratings -----------------------------------------------------------------------
  int RatingsSortColumn() const { return RatingsSortColumn_; }
  bool RatingsSortDescending() const { return RatingsSortDescending_; }
  void RatingsSort(int column, bool descending);
  // False when the user declined the rebuild.
  bool RatingsRefresh();
  void RatingsEffMode(int mode);  // stored at once
  void RatingsExport(const std::filesystem::path& file);

  // ---- Regular tables ------------------------------------------------------------------
  // All but TabTables need the tab shown.
  void TabTables();  // toggles the tab: shown loads the rules, hidden empties them
  // selected: the selected combinations, rows their 0-based rows in the list.
  TTableInputCheck TablesAdd(const TTableInput& input, const TCombsArray& selected, const std::vector<int>& rows);
  void TablesDel(const std::vector<int>& indexes);  // asks first
  // The stake from rule `index` for the next draw: the rule advanced on a
  // copy, which replaces the rule only when TablesStakeAdd accepts the dialog.
  struct TTableStakeDraft {
    int Index = -1;
    TTableRec Advanced;
    TStakeRec Stake;
  };
  TTableStakeDraft TablesStakePrepare(int index) const;
  TStakeInputCheck TablesStakeAdd(const TTableStakeDraft& draft, const TManualStakeInput& input);
  // Back-test over offsets n..1; returns the stakes appended.
  int TablesStakeTest(const std::vector<int>& indexes, int n);

  // Start-up (the door): the ratings view's order as the window left it; the
  // stakes file, false when it cannot be held (MustQuit); then the ratings
  // and the regular tables.
  void RatingsSortRestore(TDoorKey, int column, bool descending);
  bool OpenFile(TDoorKey);
  void LoadData(TDoorKey);

 private:
  // Other rooms come through TRoomBase.
  friend class TRoomBase;
  // Runs after every download, also a failed one: the place of the stakes check.
  void CheckAfterDownload();
  int CheckNow();
  template <typename CombAt>
  TStakeInputCheck AddStakesFor(int count, CombAt combAt, const TMultiStakeInput& input);
  void SortAndSaveRatings();
  void SaveTablesOrRestore(TTablesArray previous);
  void RequireTablesTab() const;
  TStakesFile File_{Ws_.DataFile(StakesFileExt)};
  TRatings Ratings_;
  TTablesArray Tables_;
  int RatingsSortColumn_ = RatingDefaultSortColumn;
  bool RatingsSortDescending_ = true;
};

// The stakes file and its check for the other rooms (TRoomBase).
inline TStakesFile& TRoomBase::StakesFile() const { return Ws_.Stakes().File_; }
inline int TRoomBase::StakesCheckNow() const { return Ws_.Stakes().CheckNow(); }
inline void TRoomBase::StakesAfterDownload() const { Ws_.Stakes().CheckAfterDownload(); }

}  // namespace vexa
