// TWorkspace is the one door of the engine: it owns the working data of one
// data folder (the draws archive with its analysis offset, the settings, the
// statistics registry, the busy counter and the status text) and opens onto
// the rooms, one per subsystem, where the operations are:
//   ws.Draws()      draws, download, proxy          workspace_draws.h
//   ws.Combs()      combinations list and filters   workspace_combs.h
//   ws.Statistics() statistics tab, full-set files  workspace_stats.h
//   ws.Scripts()    script list and execution       workspace_scripts.h
//   ws.Stakes()     stakes, ratings, regular tables workspace_stakes.h
//   ws.Views()      card, layout, graphs, repeats   workspace_views.h
//   ws.Online()     services, systems, library      workspace_online.h
//   ws.Export()     spreadsheet export              workspace_export.h
//   ws.Update()     self-update                     workspace_update.h
//   ws.WindowState() window switches and placement  workspace_window.h
// Every command of the main window is an operation of a room with the
// command's name less the room's prefix (CombsGen: ws.Combs().Gen()); the
// window, the `vexa` command and the tests all call these. A front-end file
// includes the headers of the rooms it uses.
//
// Files live in the data folder and are named after the program:
// "Korvane_6x45" plus an extension.
//
// Failures: an operation throws EVexaError (the program's message and the
// cause apart) unless its comment names another channel; Open instead
// reports each failure once through the user interface and goes on, as the
// program's start-up does. Rows and indexes are 0-based everywhere.
//
// Threads: the workspace is not thread-safe. One thread at a time runs
// operations (the window's worker, or the caller itself); an operation
// that changes data throws EBusyError while another thread runs one.
// The busy counter (TBusy) may be raised and lowered from any thread.
// While an operation runs, its data belong to it: the const accessors are
// safe to call only from the thread that runs it, or when none runs.
// Everything the engine says goes through the TUserInterface given here,
// from the thread that runs the operation; after an operation the changes
// it made are announced with TUserInterface::Changed.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/draws_archive.h"
#include "core/i18n.h"
#include "core/settings.h"
#include "core/user_interface.h"
#include "stats/stat_list.h"
#include "workspace/start_switches.h"

namespace vexa {

// The data folder: the --data-dir value, else VEXA_DATA_DIR, else the program's folder.
std::filesystem::path ResolveDataDir(const std::string& option, const char* environment,
                                     const std::filesystem::path& programFolder);
// Throws "Папка данных не найдена: DIR" unless dir is a folder: checked before
// the workspace opens, which would report every file it fails to create there.
void RequireDataDir(const std::filesystem::path& dir);

// One key of the settings file: section, key, value.
using TConfigRow = std::array<std::string, 3>;

// Settings that one run of a front end overrides without storing them
// (the `vexa` options --sorted, --log, --seed, --no-speedups).
struct TRunOverrides {
  std::optional<bool> SortedDraws;
  std::optional<bool> ScriptLogEnabled;
  std::optional<uint64_t> ScriptSeed;
  bool ScriptSpeedUps = true;  // off only to compare results with the plain path
  // Threads that filter a test's passes ahead: -1 one per core, 0 none (to
  // compare results with the passes one after another).
  int ScriptAheadWorkers = -1;

  static TRunOverrides SortedOnly() {
    TRunOverrides o;
    o.SortedDraws = true;
    return o;
  }
};

// For k = 0..6: how many combinations share exactly k numbers with a stake
// of six, and that count as a share of all combinations.
struct TMatchRow {
  int64_t Count = 0;
  long double Probability = 0;
};
using TMatchTable = std::array<TMatchRow, MainCount + 1>;
TMatchTable ComputeMatchTable();

class TDrawsRoom;
class TCombsRoom;
class TStatsRoom;
class TScriptsRoom;
class TStakesRoom;
class TViewsRoom;
class TOnlineRoom;
class TExportRoom;
class TUpdateRoom;
class TWindowRoom;
class TRoomBase;

class TWorkspace {
 public:
  TWorkspace(std::filesystem::path dataDir, TUserInterface& ui);
  ~TWorkspace();
  TWorkspace(const TWorkspace&) = delete;
  TWorkspace& operator=(const TWorkspace&) = delete;

  const std::filesystem::path& DataDir() const { return DataDir_; }
  // DataDir/Korvane_6x45<ext>
  std::filesystem::path DataFile(const std::string& ext) const;

  const TDrawsArchive& Archive() const { return Archive_; }
  const TStatList& Stats() const { return Stats_; }
  const TMainWindowSettings& Window() const { return Window_; }
  const TStartSwitches& Switches() const { return Switches_; }
  const TMatchTable& MatchTable() const { return MatchTable_; }

  // ---- The rooms ------------------------------------------------------------------
  TDrawsRoom& Draws() { return *DrawsRoom_; }
  const TDrawsRoom& Draws() const { return *DrawsRoom_; }
  TCombsRoom& Combs() { return *CombsRoom_; }
  const TCombsRoom& Combs() const { return *CombsRoom_; }
  TStatsRoom& Statistics() { return *StatisticsRoom_; }
  const TStatsRoom& Statistics() const { return *StatisticsRoom_; }
  TScriptsRoom& Scripts() { return *ScriptsRoom_; }
  const TScriptsRoom& Scripts() const { return *ScriptsRoom_; }
  TStakesRoom& Stakes() { return *StakesRoom_; }
  const TStakesRoom& Stakes() const { return *StakesRoom_; }
  TViewsRoom& Views() { return *ViewsRoom_; }
  const TViewsRoom& Views() const { return *ViewsRoom_; }
  TOnlineRoom& Online() { return *OnlineRoom_; }
  const TOnlineRoom& Online() const { return *OnlineRoom_; }
  TExportRoom& Export() { return *ExportRoom_; }
  const TExportRoom& Export() const { return *ExportRoom_; }
  TUpdateRoom& Update() { return *UpdateRoom_; }
  const TUpdateRoom& Update() const { return *UpdateRoom_; }
  TWindowRoom& WindowState() { return *WindowStateRoom_; }
  const TWindowRoom& WindowState() const { return *WindowStateRoom_; }

  // Start-up: window settings, configuration, proxy, the statistics
  // registry with the favourites, then the initial run (match table, offset
  // 0, the draws archive). Returns how many failures were reported.
  int Open(const TStartSwitches& switches = {});
  // The stakes file could not be held exclusively (another copy works in
  // this folder, or it cannot be written): both messages have been shown,
  // Open stopped there, and the program must close.
  bool MustQuit() const { return MustQuit_; }

  // Every key of the settings file with the value in effect (defaults
  // included), then the keys the program does not read, as stored; a
  // password as "***". Throws when the file cannot be read.
  std::vector<TConfigRow> ConfigRows() const;
  // Writes one key, keeping everything else in the file. The values in
  // memory stay those read at start-up.
  void ConfigSet(const std::string& section, const std::string& key, const std::string& value);

  // This run's overrides of stored settings; they are never written.
  void SetRunOverrides(const TRunOverrides& overrides);
  const TRunOverrides& RunOverrides() const { return Overrides_; }

  // ---- Busy counter and status --------------------------------------------
  // While an operation runs the counter is above 0 and every command is
  // disabled. The window raises it on the UI thread before handing an
  // operation to its worker; each operation raises it too. Going up from 0
  // and back to 0 is announced as ChangeBusy (from the thread doing it).
  class TBusy {
   public:
    explicit TBusy(TWorkspace& ws);
    ~TBusy();
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

   private:
    TWorkspace& Ws_;
  };
  bool IsBusy() const { return Busy_.load() > 0; }
  int BusyCount() const { return Busy_.load(); }
  // True while an operation runs on some thread.
  bool OperationRunning() const { return OperationDepth_.load() > 0; }
  void SetStatus(const std::string& text);
  const std::string& StatusText() const { return Status_; }

 private:
  // The rooms are the workspace's own implementation: they reach its
  // machinery (operations, relay, data) through TRoomBase alone.
  friend class TRoomBase;
  // Runs one start-up step; a failure is reported with `format` and counted.
  template <typename Step>
  void Try(const char* format, Step step);

  // An operation that changes data: refuses while another thread runs one,
  // raises the busy counter, and announces `changes` when the outermost
  // operation ends (also when it throws: part of the data may have changed).
  class TOperation {
   public:
    TOperation(TWorkspace& ws, TChanges changes) : Claim_(ws, changes), Busy_(ws) {}
    TOperation(const TOperation&) = delete;
    TOperation& operator=(const TOperation&) = delete;

   private:
    // Taken before the busy counter goes up, so that a refused operation
    // touches nothing of the one that runs; announces the changes on release.
    class TClaim {
     public:
      TClaim(TWorkspace& ws, TChanges changes);
      ~TClaim();
      TClaim(const TClaim&) = delete;
      TClaim& operator=(const TClaim&) = delete;

     private:
      TWorkspace& Ws_;
    };
    TClaim Claim_;
    TBusy Busy_;
  };
  friend class TOperation;
  // Throws EBusyError while another thread runs an operation.
  void RequireIdle() const;
  void WriteWindowFlag(const char* key, bool value, bool& field);
  TMainWindowSettings RunSettings() const;

  // Passes everything to the front end and keeps the status text.
  class TRelay : public TUserInterface {
   public:
    explicit TRelay(TWorkspace& ws) : Ws_(ws) {}
    void Progress(const TProgress& progress) override;
    void ShowMessage(TMessageKind kind, std::string_view text, std::string_view cause) override {
      Ws_.Ui_.Message(kind, text, cause);
    }
    bool Ask(std::string_view text, std::string_view title, bool noIsDefault) override {
      return Ws_.Ui_.Ask(text, title, noIsDefault);
    }
    bool StopRequested() override { return Ws_.Ui_.StopRequested(); }
    void Changed(TChanges what) override { Ws_.Ui_.Changed(what); }

   private:
    TWorkspace& Ws_;
  };

  std::filesystem::path DataDir_;
  TUserInterface& Ui_;
  TRelay Relay_{*this};
  TDrawsArchive Archive_;
  TStatList Stats_;
  TMainWindowSettings Window_;
  TStartSwitches Switches_;
  TMatchTable MatchTable_{};
  bool MustQuit_ = false;
  std::atomic<int> Busy_{0};
  int Failures_ = 0;
  std::string Status_;
  TRunOverrides Overrides_;
  mutable std::mutex OperationMutex_;
  std::atomic<int> OperationDepth_{0};
  std::thread::id OperationThread_;
  TChanges PendingChanges_ = 0;

  // Made after the core's data, gone before it.
  std::unique_ptr<TDrawsRoom> DrawsRoom_;
  std::unique_ptr<TCombsRoom> CombsRoom_;
  std::unique_ptr<TStatsRoom> StatisticsRoom_;
  std::unique_ptr<TScriptsRoom> ScriptsRoom_;
  std::unique_ptr<TStakesRoom> StakesRoom_;
  std::unique_ptr<TViewsRoom> ViewsRoom_;
  std::unique_ptr<TOnlineRoom> OnlineRoom_;
  std::unique_ptr<TExportRoom> ExportRoom_;
  std::unique_ptr<TUpdateRoom> UpdateRoom_;
  std::unique_ptr<TWindowRoom> WindowStateRoom_;
};

}  // namespace vexa
