// The scripts room: the script list (written to "Korvane_6x45.lss" at once
// after every change; a failed write keeps list and file as they were and
// throws; indexes 0-based; questions go to the user interface), and the
// forecast and test of the working script with their run state.
// Reached as ws.Scripts() (workspace/workspace.h).
#pragma once

#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/script_list.h"
#include "scripts/script_log.h"
#include "scripts/script_runner.h"
#include "scripts/script_text.h"
#include "core/error.h"
#include "workspace/workspace_room.h"

namespace vexa {

class TScriptsRoom : public TRoomBase {
 public:
  explicit TScriptsRoom(TWorkspace& ws) : TRoomBase(ws) {}

  const TScriptList& List() const { return List_; }
  const std::vector<std::string>& Lines() const { return List_.Lines(); }
  // The list view's row of line `index` (see ScriptRow).
  std::array<std::string, ScriptColumns> ViewRow(int index) const;
  TFilterItem ParseFilter(std::string_view text) const { return ParseFilterItem(text, Stats()); }
  void Open(const std::filesystem::path& file);
  void Save(const std::filesystem::path& file);
  int Add(std::string_view line);               // returns the new line's index
  int AddSeparator();                           // -1 while the list is empty
  int Load(const std::filesystem::path& file);  // returns the lines added
  int Clone(int index, std::string_view line);
  void Edit(int index, std::string_view line);
  int Del(const std::vector<int>& indexes);     // asks first; returns the lines removed
  bool Clr();                                   // asks first
  int Up(int index);                            // returns the moved line's index
  int Down(int index);
  // A script line from each rating row (0-based, view order) whose name is a
  // stake origin; a name without a filter is skipped and returned as a
  // failure (RatingLineError). Done: the lines added.
  [[nodiscard]] TPartial FromRatings(const std::vector<int>& rows);

  // ---- Script execution (workspace_script_run.cpp) ------------------------------------
  // Forecast and test of the working script. Both throw EVexaError when
  // the script or the archive is empty or a run is going; otherwise every
  // failure is shown during the run and stops it. Execution logs lie in the
  // data folder.
  const TScriptRunState& State() const { return State_; }
  bool Running() const { return State_.ScriptRunning; }
  // The statistics tab's method and sort order as the last run left them.
  const TStatViewState& StatView() const { return StatView_; }
  TScriptRunResult Run();
  // Passes at offsets n .. 1 (1 <= n < archive size); n = 0 does nothing.
  TScriptRunResult Test(int n);
  // Asks, then stops the run at its next check; false when nothing stopped.
  bool Stop();
  void LogToggle();        // ScriptLogEnabled, stored at once; not while a run goes
  void LogsDelete();       // every "Log_*.txt" of the data folder
  void StakesCheckLine();  // StakesCheckOnLine, stored at once

  // The door: RAND's generator from a run's seed; at start-up the working
  // file when it exists.
  void RandomSeed(TDoorKey, uint64_t seed) { Random_.seed(seed); }
  void LoadData(TDoorKey);

 private:
  // Other rooms come through TRoomBase.
  friend class TRoomBase;
  void RequireScriptIdle() const;
  TScriptHost ScriptHost(TMainWindowSettings& settings);
  TScriptList List_{Ws_.DataFile(ScriptFileExt)};
  TScriptRunState State_;
  TScriptLog Log_{Relay()};
  TStatViewState StatView_;
  std::mt19937_64 Random_{std::random_device{}()};
};

// The script list and the RAND generator for the other rooms (TRoomBase).
inline TScriptList& TRoomBase::ScriptList() const { return Ws_.Scripts().List_; }
inline std::mt19937_64& TRoomBase::ScriptRandom() const { return Ws_.Scripts().Random_; }

}  // namespace vexa
