// The workspace's script runs: forecast, test, stop, and the switches and
// logs of the script tab.
#include "core/error.h"
#include "core/file_report.h"
#include "core/format.h"
#include "core/i18n.h"
#include "workspace/workspace_scripts.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_stakes.h"
#include "workspace/workspace_stats.h"

namespace vexa {

namespace {

// The statistics tab's window length is what a run leaves behind of its
// settings; the overridden switches stay this run's.
struct TRunSettingsScope {
  // Stored is the window settings kept in the workspace and Run is this run's copy with the run's
  // overrides applied; the destructor copies back only DrawsStatLen, also when the run throws.
  TMainWindowSettings& Stored;
  TMainWindowSettings Run;
  ~TRunSettingsScope() { Stored.DrawsStatLen = Run.DrawsStatLen; }
};

}  // namespace

// The host hands the runner the core data, the lists, the relay and the given settings, plus two
// callbacks: one runs the stakes check, the other empties the stakes file and then reopens it.
TScriptHost TScriptsRoom::ScriptHost(TMainWindowSettings& settings) {
  return TScriptHost{Archive(),
                     Stats(),
                     CombsList(),
                     StakesFile(),
                     Relay(),
                     Ws_.DataDir(),
                     Ws_.Statistics().FullSetPlace(),
                     settings,
                     StatView_,
                     Random_,
                     [this] { StakesCheckNow(); },
                     [this] {
                       StakesFile().ClearStakesFile();
                       StakesFile().ReopenStakesFile();
                     },
                     Ws_.RunOverrides().ScriptSpeedUps,
                     Ws_.RunOverrides().ScriptAheadWorkers};
}

void TScriptsRoom::RequireScriptIdle() const {
  if (State_.ScriptRunning) throw EVexaError(Tr("Сценарий уже выполняется!"));
}

// Every check comes before the operation opens, so a refused run leaves no changes behind.
TScriptRunResult TScriptsRoom::Run() {
  RequireIdle();
  RequireScriptIdle();
  if (List_.Empty()) throw EVexaError(Tr("Сценарий не содержит ни одной строки!"));
  if (Archive().Empty()) throw EVexaError(Tr("Архив тиражей пуст!"));
  TOperation op(Ws_, ChangeCombs | ChangeOffset | ChangeStakes | ChangeRatings | ChangeSettings);
  // Declared after op, so it is destroyed first: the window length is written back before the
  // operation ends.
  TRunSettingsScope settings{Window(), RunSettings()};
  TScriptHost host = ScriptHost(settings.Run);
  // The lines are copied: the list must not change under a run.
  const std::vector<std::string> lines = List_.Lines();
  return TScriptRunner(host, State_, Log_).Forecast(lines);
}

TScriptRunResult TScriptsRoom::Test(int n) {
  RequireIdle();
  RequireScriptIdle();
  // Zero tests nothing and returns an empty result before the list and archive checks.
  if (n == 0) return {};
  if (List_.Empty()) throw EVexaError(Tr("Сценарий не содержит ни одной строки!"));
  if (Archive().Empty()) throw EVexaError(Tr("Архив тиражей пуст!"));
  // The count must leave at least one draw: with 10 draws in the archive, n may be 1..9.
  const int most = Archive().Count() - 1;
  if (n < 1 || n > most) throw EVexaError(Format(Tr(TestCountErrorFormat), {most}));
  TOperation op(Ws_, ChangeCombs | ChangeOffset | ChangeStakes | ChangeRatings | ChangeSettings);
  TRunSettingsScope settings{Window(), RunSettings()};
  TScriptHost host = ScriptHost(settings.Run);
  const std::vector<std::string> lines = List_.Lines();
  return TScriptRunner(host, State_, Log_).Test(lines, n);
}

// Unlike the other operations here, it neither requires idle nor opens an operation.
bool TScriptsRoom::Stop() { return RequestScriptStop(State_, Log_, Ui(), true); }

void TScriptsRoom::LogToggle() {
  RequireScriptIdle();
  TOperation op(Ws_, ChangeSettings);
  // The new value is the negation of the stored one.
  WriteWindowFlag("ScriptLogEnabled", !Window().ScriptLogEnabled, Window().ScriptLogEnabled);
}

// Unlike LogToggle, it does not check for a running script.
void TScriptsRoom::StakesCheckLine() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("StakesCheckOnLine", !Window().StakesCheckOnLine, Window().StakesCheckOnLine);
}

void TScriptsRoom::LogsDelete() {
  RequireScriptIdle();
  const std::string pattern = ScriptLogPattern(Ws_.DataDir());
  // Without matching files only a message is shown and no operation is opened.
  if (!AnyFileMatches(pattern)) {
    Ui().Message(TMessageKind::Information, Tr("Файлы журналов не найдены!"));
    return;
  }
  // An operation with no change flags.
  TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr("Поиск файлов журналов..."));
  ReportFileOperation(Relay(), DeleteFilesWithReport(pattern));
}

}  // namespace vexa
