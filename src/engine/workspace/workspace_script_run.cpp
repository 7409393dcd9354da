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
  TMainWindowSettings& Stored;
  TMainWindowSettings Run;
  ~TRunSettingsScope() { Stored.DrawsStatLen = Run.DrawsStatLen; }
};

}  // namespace

TScriptHost TScriptsRoom::ScriptHost(TMainWindowSettings& settings) {
  return TScriptHost{Ws_.Archive_,
                     Ws_.Stats_,
                     Ws_.Combs().Combs_,
                     Ws_.Stakes().Stakes_,
                     Ws_.Relay_,
                     Ws_.DataDir_,
                     Ws_.Statistics().FullSetPlace(),
                     settings,
                     StatView_,
                     ScriptRandom_,
                     [this] { Ws_.Stakes().CheckNow(); },
                     [this] {
                       Ws_.Stakes().Stakes_.ClearStakesFile();
                       Ws_.Stakes().Stakes_.ReopenStakesFile();
                     },
                     Ws_.Overrides_.ScriptSpeedUps,
                     Ws_.Overrides_.ScriptAheadWorkers};
}

void TScriptsRoom::RequireScriptIdle() const {
  if (ScriptState_.ScriptRunning) throw EVexaError(Tr("Сценарий уже выполняется!"));
}

TScriptRunResult TScriptsRoom::Run() {
  Ws_.RequireIdle();
  RequireScriptIdle();
  if (Scripts_.Empty()) throw EVexaError(Tr("Сценарий не содержит ни одной строки!"));
  if (Ws_.Archive_.Empty()) throw EVexaError(Tr("Архив тиражей пуст!"));
  TWorkspace::TOperation op(Ws_, ChangeCombs | ChangeOffset | ChangeStakes | ChangeRatings | ChangeSettings);
  TRunSettingsScope settings{Ws_.Window_, Ws_.RunSettings()};
  TScriptHost host = ScriptHost(settings.Run);
  // The lines are copied: the list must not change under a run.
  const std::vector<std::string> lines = Scripts_.Lines();
  return TScriptRunner(host, ScriptState_, ScriptLog_).Forecast(lines);
}

TScriptRunResult TScriptsRoom::Test(int n) {
  Ws_.RequireIdle();
  RequireScriptIdle();
  if (n == 0) return {};
  if (Scripts_.Empty()) throw EVexaError(Tr("Сценарий не содержит ни одной строки!"));
  if (Ws_.Archive_.Empty()) throw EVexaError(Tr("Архив тиражей пуст!"));
  const int most = Ws_.Archive_.Count() - 1;
  if (n < 1 || n > most) throw EVexaError(Format(Tr(TestCountErrorFormat), {most}));
  TWorkspace::TOperation op(Ws_, ChangeCombs | ChangeOffset | ChangeStakes | ChangeRatings | ChangeSettings);
  TRunSettingsScope settings{Ws_.Window_, Ws_.RunSettings()};
  TScriptHost host = ScriptHost(settings.Run);
  const std::vector<std::string> lines = Scripts_.Lines();
  return TScriptRunner(host, ScriptState_, ScriptLog_).Test(lines, n);
}

bool TScriptsRoom::Stop() { return RequestScriptStop(ScriptState_, ScriptLog_, Ws_.Ui_, true); }

void TScriptsRoom::LogToggle() {
  RequireScriptIdle();
  TWorkspace::TOperation op(Ws_, ChangeSettings);
  Ws_.WriteWindowFlag("ScriptLogEnabled", !Ws_.Window_.ScriptLogEnabled, Ws_.Window_.ScriptLogEnabled);
}

void TScriptsRoom::StakesCheckLine() {
  TWorkspace::TOperation op(Ws_, ChangeSettings);
  Ws_.WriteWindowFlag("StakesCheckOnLine", !Ws_.Window_.StakesCheckOnLine, Ws_.Window_.StakesCheckOnLine);
}

void TScriptsRoom::LogsDelete() {
  RequireScriptIdle();
  const std::string pattern = ScriptLogPattern(Ws_.DataDir_);
  if (!AnyFileMatches(pattern)) {
    Ws_.Ui_.Message(TMessageKind::Information, Tr("Файлы журналов не найдены!"));
    return;
  }
  TWorkspace::TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr("Поиск файлов журналов..."));
  ReportFileOperation(Ws_.Relay_, DeleteFilesWithReport(pattern));
}

}  // namespace vexa
