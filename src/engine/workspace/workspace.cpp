/*
 * Implements the workspace's start-up and its operation and busy guards, plus the operations of
 * the draws, combinations and full-set rooms. Each operation that changes data opens a TOperation.
 * It first claims the workspace for the calling thread under OperationMutex_, where nested
 * operations on the same thread only deepen the count, and then raises the busy counter. The
 * change flags gathered by all nested claims are announced once, when the outermost claim ends.
 * Open runs its start-up steps through Try, which reports and counts each failure and goes on.
 */
#include "workspace/workspace.h"

#include <algorithm>

#include "acquire/demo_draws.h"
#include "acquire/draws_csv.h"
#include "combs/filter.h"
#include "core/error.h"
#include "core/file_io.h"
#include "core/format.h"
#include "core/i18n.h"
#include "stats/stat_info.h"
#include "stats/stat_rows.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_draws.h"
#include "workspace/workspace_export.h"
#include "workspace/workspace_online.h"
#include "workspace/workspace_scripts.h"
#include "workspace/workspace_stakes.h"
#include "workspace/workspace_stats.h"
#include "workspace/workspace_update.h"
#include "workspace/workspace_views.h"
#include "workspace/workspace_window.h"

namespace vexa {

// The option wins when it is not empty; the environment value is used only when it is non-null and
// not empty. Example: option "" and environment "" give programFolder.
std::filesystem::path ResolveDataDir(const std::string& option, const char* environment,
                                     const std::filesystem::path& programFolder) {
  if (!option.empty()) return option;
  if (environment != nullptr && *environment != '\0') return environment;
  return programFolder;
}

// One row for each k from 0 to MainCount; the share is the count divided by AllCombsCount in long
// double.
TMatchTable ComputeMatchTable() {
  TMatchTable table{};
  for (int k = 0; k <= MainCount; ++k) {
    table[static_cast<size_t>(k)].Count = CountWithMatches(k);
    table[static_cast<size_t>(k)].Probability =
        static_cast<long double>(table[static_cast<size_t>(k)].Count) / AllCombsCount;
  }
  return table;
}

// Members are built in declaration order, and this order matters. DataDir_ exists before Archive_
// asks DataFile for its path, and Archive_ exists before Stats_ takes its draws. The rooms, which
// receive *this, are built last and destroyed first.
TWorkspace::TWorkspace(std::filesystem::path dataDir, TUserInterface& ui)
    : DataDir_(std::move(dataDir)),
      Ui_(ui),
      Archive_(DataFile(DrawsFileExt)),
      Stats_(Archive_.Draws()),
      DrawsRoom_(std::make_unique<TDrawsRoom>(*this)),
      CombsRoom_(std::make_unique<TCombsRoom>(*this)),
      StatisticsRoom_(std::make_unique<TStatsRoom>(*this)),
      ScriptsRoom_(std::make_unique<TScriptsRoom>(*this)),
      StakesRoom_(std::make_unique<TStakesRoom>(*this)),
      ViewsRoom_(std::make_unique<TViewsRoom>(*this)),
      OnlineRoom_(std::make_unique<TOnlineRoom>(*this)),
      ExportRoom_(std::make_unique<TExportRoom>(*this)),
      UpdateRoom_(std::make_unique<TUpdateRoom>(*this)),
      WindowStateRoom_(std::make_unique<TWindowRoom>(*this)) {}

// Defined here, where the room types are complete, as unique_ptr needs when it deletes them.
TWorkspace::~TWorkspace() = default;

// The download's wait text is split at the first "\r\r" into Text and Detail. Example:
// "Loading\r\rproxy 2" gives Text "Loading" and Detail "proxy 2". An empty text sends no progress.
TDrawsRoom::TDrawsRoom(TWorkspace& ws) : TRoomBase(ws) {
  // The wait window of the download: its text, and the proxy attempt under it.
  Connection_.OnWaitText = [this](const std::string& text) {
    if (text.empty()) return;
    const size_t sep = text.find("\r\r");
    TProgress p;
    p.Text = text.substr(0, sep);
    if (sep != std::string::npos) p.Detail = text.substr(sep + 2);
    Relay().Progress(p);
  };
}

// Open calls this with the values read from the settings file; ConnectionPrepare and Download read
// them later.
void TDrawsRoom::Configured(TDoorKey, const TProxy& proxy, const THttpSettings& http) {
  Proxy_ = proxy;
  Http_ = http;
}

// Must follow Configured, since it reads Http_; the TLS options are built relative to the data
// folder.
void TDrawsRoom::ConnectionPrepare(TDoorKey) {
  Connection_.Client.Options.Tls = TlsOptionsOf(Http_, Ws_.DataDir());
  Connection_.ProxyListUrl = Http_.ProxyListUrl;
}

std::filesystem::path TWorkspace::DataFile(const std::string& ext) const {
  return DataDir_ / (std::string(ProgramBaseName) + ext);
}

void TWorkspace::SetStatus(const std::string& text) { Relay_.SetStatus(text); }

// The progress text becomes the status text that StatusText returns, then goes on to the front
// end.
void TWorkspace::TRelay::Progress(const TProgress& progress) {
  Ws_.Status_ = progress.Text;
  Ws_.Ui_.Progress(progress);
}

// ---- Busy counter, operations, changes ------------------------------------------

TWorkspace::TBusy::TBusy(TWorkspace& ws) : Ws_(ws) {
  // fetch_add returns the previous value, so only the step from 0 to 1 announces ChangeBusy.
  if (Ws_.Busy_.fetch_add(1) == 0) Ws_.Ui_.Changed(ChangeBusy);
}

TWorkspace::TBusy::~TBusy() {
  // A previous value of 1 means this was the last holder: the status is cleared before ChangeBusy
  // is announced.
  if (Ws_.Busy_.fetch_sub(1) == 1) {
    Ws_.SetStatus("");
    Ws_.Ui_.Changed(ChangeBusy);
  }
}

// Only another thread's operation makes this throw; the thread that runs one passes, so nested
// calls work.
void TWorkspace::RequireIdle() const {
  std::lock_guard lock(OperationMutex_);
  if (OperationDepth_.load() > 0 && OperationThread_ != std::this_thread::get_id()) throw EBusyError();
}

// The check and the bookkeeping share one lock. A refused claim throws before anything changes,
// and its destructor never runs, so the depth stays balanced. Change flags accumulate by OR across
// nested claims.
TWorkspace::TOperation::TClaim::TClaim(TWorkspace& ws, TChanges changes) : Ws_(ws) {
  std::lock_guard lock(Ws_.OperationMutex_);
  if (Ws_.OperationDepth_.load() > 0 && Ws_.OperationThread_ != std::this_thread::get_id()) throw EBusyError();
  if (Ws_.OperationDepth_.load() == 0) Ws_.OperationThread_ = std::this_thread::get_id();
  Ws_.OperationDepth_.fetch_add(1);
  Ws_.PendingChanges_ |= changes;
}

// Only the outermost release takes the pending flags and forgets the thread. Changed is called
// after the lock is released, so a handler that calls RequireIdle or starts an operation does not
// lock the non-recursive mutex twice.
TWorkspace::TOperation::TClaim::~TClaim() {
  TChanges changes = 0;
  {
    std::lock_guard lock(Ws_.OperationMutex_);
    if (Ws_.OperationDepth_.fetch_sub(1) == 1) {
      changes = Ws_.PendingChanges_;
      Ws_.PendingChanges_ = 0;
      Ws_.OperationThread_ = {};
    }
  }
  if (changes != 0) Ws_.Ui_.Changed(changes);
}

// The overrides are kept whole and never written; a seed is passed to the scripts room at once.
void TWorkspace::SetRunOverrides(const TRunOverrides& overrides) {
  TOperation op(*this, ChangeSettings);
  Overrides_ = overrides;
  if (overrides.ScriptSeed) Scripts().RandomSeed({}, *overrides.ScriptSeed);
}

// A copy of the window settings with the sort flag as Draws().Sorted() reports it and, when
// overridden, the script log switch.
TMainWindowSettings TWorkspace::RunSettings() const {
  TMainWindowSettings s = Window_;
  s.SortedDraws = Draws().Sorted();
  if (Overrides_.ScriptLogEnabled) s.ScriptLogEnabled = *Overrides_.ScriptLogEnabled;
  return s;
}

// The file is written first, so when the write throws the field keeps its old value.
void TWorkspace::WriteWindowFlag(const char* key, bool value, bool& field) {
  WriteWindowBool(DataFile(WindowSettingsFileExt), MainWindowSection, key, value);
  field = value;
}

template <typename Step>
void TWorkspace::Try(const char* format, Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    ++Failures_;
    // The engine's messages already name what failed; others get the step's message.
    const auto* own = dynamic_cast<const EVexaError*>(&e);
    const std::string text = e.what();
    // An engine error whose text holds "!\r\r" is shown as it is; any other text goes into
    // `format`. Example: a runtime_error "disk full" is shown as format with %s replaced by "disk
    // full".
    const bool named = own != nullptr && text.find("!\r\r") != std::string::npos;
    Ui_.Message(TMessageKind::Error, named ? text : Format(format, {text}));
  }
}

// A single operation spans the whole start-up, so every change is announced once, at the end.
int TWorkspace::Open(const TStartSwitches& switches) {
  Switches_ = switches;
  Failures_ = 0;
  TOperation op(*this, ChangeArchive | ChangeOffset | ChangeCombs | ChangeStakes | ChangeRatings | ChangeTables | ChangeScript | ChangeSettings);

  // Window settings; a failure leaves the defaults.
  Try(Tr(WindowSettingsReadErrorFormat), [&] {
    TIniFile frm = LoadWindowSettings(DataFile(WindowSettingsFileExt));
    ReadMainWindowSettings(frm, Window_);
    // The ratings view's sort order, kept with the window's list settings.
    TListColumns columns;
    // Starts from the default column and a non-zero second element, which reaches
    // RatingsSortRestore as true.
    columns.Sort = std::array<int32_t, 2>{RatingDefaultSortColumn, 1};
    RestoreListColumns(frm, MainWindowSection, "lvRatings", columns, false);
    Stakes().RatingsSortRestore({}, (*columns.Sort)[0], (*columns.Sort)[1] != 0);
    // On the first run both prefetch keys are written, so later runs find PrefetchsInit set.
    if (!Window_.PrefetchsInit) {
      Window_.PrefetchsInit = true;
      frm.WriteBool(MainWindowSection, "PrefetchsInit", true);
      frm.WriteBool(MainWindowSection, "PrefetchsEnabled", Window_.PrefetchsEnabled);
      StoreWindowSettings(frm);
    }
  });

  // Configuration; a failure leaves the defaults.
  SetStatus(Tr(ConfigLoadingStatus));
  // The file is read once: a failure to read it is reported once.
  Try(Tr(ConfigReadErrorFormat), [&] {
    // All reads go into locals before anything is assigned, so a read that throws leaves every
    // setting at its default.
    const TIniFile ini(DataFile(SettingsFileExt), SettingsFileMode);
    TConfigData config;
    TShredding shredding;
    TGenerateParams generate;
    TProxy proxy;
    THttpSettings http;
    TOnlineSettings online;
    ReadConfig(ini, config);
    ReadShredding(ini, shredding);
    ReadGenerateParams(ini, generate);
    ReadProxy(ini, proxy);
    ReadHttpSettings(ini, http);
    ReadOnlineSettings(ini, online);
    Stats_.Config = config;
    Stats_.SavedCdl = config.Cdl;
    Stats_.Shredding = shredding;
    Stats_.Generate = generate;
    Draws().Configured({}, proxy, http);
    Online().Configured({}, online);
  });
  // A separate step, so its failure is reported on its own; after a failed read it runs with the
  // default Http_.
  Try(Tr(ConfigReadErrorFormat), [&] { Draws().ConnectionPrepare({}); });

  // The statistics registry reads the archive array directly.
  Try(Tr("Ошибка запуска программы!\r\r%s"), [&] {
    // The registry gets the draws before registering its statistics.
    Stats_.SetDraws(Archive_.Draws());
    Stats_.RegisterAll();
    try {
      Stats_.LoadFavourites(DataFile(FavouritesFileExt), true);
    } catch (const EVexaError& e) {
      ++Failures_;
      Ui_.Message(TMessageKind::Error, e.what());
    }
  });

  // The initial run.
  SetStatus(Tr("Инициализация..."));
  Try(Tr("Ошибка инициализации программы!\r\r%s"), [&] {
    MatchTable_ = ComputeMatchTable();
    Archive_.SetDrawsOffset(0);
  });
  // Held until the workspace goes; a second copy in this folder stops here.
  if (!Stakes().OpenFile({})) return Failures_;
  // With the folder ours, what killed copies left of their writes can go.
  RemoveStaleTemporaries(DataDir_, ProgramBaseName);
  Try(Tr("Ошибка инициализации программы!\r\r%s"), [&] { Archive_.LoadDraws(Relay_); });
  // These two loads run outside Try, so whatever they throw leaves Open.
  Stakes().LoadData({});
  Scripts().LoadData({});
  return Failures_;
}

void TDrawsRoom::SetOffset(int offset) {
  TOperation op(Ws_, ChangeOffset);
  const int count = Archive().Count();
  // Offset 0 is always allowed, even on an empty archive; any other must be below the count.
  // Example: with 10 draws, 10 throws and the message shows "0 … 9".
  if (offset < 0 || (offset > 0 && offset >= count))
    throw EVexaError(Format(Tr("Смещение %d вне архива (0 … %d)!"), {offset, std::max(count - 1, 0)}));
  Archive().SetDrawsOffset(offset);
}

void TDrawsRoom::ToggleSorted() {
  TOperation op(Ws_, ChangeOffset | ChangeSettings);
  WriteWindowFlag("SortedDraws", !Window().SortedDraws, Window().SortedDraws);
}

void TDrawsRoom::Demo(int count, uint64_t seed, bool force) {
  TOperation op(Ws_, ChangeArchive | ChangeOffset);
  // An archive that is not empty is replaced only with `force`. A failed save puts the previous
  // draws back, and the offset is reset only after a successful save.
  if (count < 1 || count > DemoDrawsMax)
    throw EVexaError(Format(Tr("Количество тиражей должно быть от 1 до %d!"), {DemoDrawsMax}));
  if (!Archive().Empty() && !force)
    throw EVexaError(Format(Tr("Архив тиражей уже содержит %d тиражей: пример архива его не заменит!"), {Archive().Count()}));
  TDrawsArray previous = Archive().Draws();
  Archive().SetDraws(GenerateDemoDraws(count, seed));
  try {
    Archive().SaveDraws(Relay());
  } catch (...) {
    // Memory and file must not disagree.
    Archive().SetDraws(std::move(previous));
    throw;
  }
  Archive().SetDrawsOffset(0);
}

void TDrawsRoom::Add(const TDraw& draw) {
  TOperation op(Ws_, ChangeArchive | ChangeOffset);
  vexa::DrawsAdd(Archive(), draw, Relay());
}

void TDrawsRoom::Edit(int row, const TDraw& draw) {
  TOperation op(Ws_, ChangeArchive | ChangeOffset);
  vexa::DrawsEdit(Archive(), row, draw, Relay());
}

void TDrawsRoom::Del(const std::vector<int>& numbers) {
  TOperation op(Ws_, ChangeArchive | ChangeOffset);
  vexa::DrawsDel(Archive(), numbers, Relay());
}

int TDrawsRoom::Import(const std::filesystem::path& file) {
  TOperation op(Ws_, ChangeArchive | ChangeOffset);
  return vexa::DrawsImport(Archive(), file, Relay());
}

int TDrawsRoom::Export(const std::filesystem::path& file) {
  // Announces no change, yet still claims the workspace and raises the busy counter for the file
  // write.
  TOperation op(Ws_, 0);
  return vexa::DrawsExport(Archive(), file, Relay());
}

// ---- Combinations ------------------------------------------------------------------

void TCombsRoom::Init() {
  TOperation op(Ws_, ChangeCombs);
  // Room for every combination is reserved before generating. A failure is shown but not counted
  // in Failures_, and only the engine's own errors are caught.
  List_.Reserve(static_cast<size_t>(Binomial(MaxNumber, MainCount)));
  // A start-up step: its failure is shown and the start goes on, as the others'.
  try {
    List_.Generate(true, Stats().Generate);
  } catch (const EVexaError& e) {
    Ui().Message(TMessageKind::Error, e.what());
  }
}

void TCombsRoom::Gen(const TGenerateParams& params, bool makeDefault) {
  TOperation op(Ws_, ChangeCombs);
  std::string storeError;
  // The parameters become the default in memory before the write. A store failure is held back
  // until the list has been made from them, then thrown.
  if (makeDefault) {
    Stats().Generate = params;
    // The list is made from these parameters even when they cannot be stored.
    try {
      WriteGenerateParams(Ws_.DataFile(SettingsFileExt), params);
    } catch (const std::exception& e) {
      storeError = e.what();
    }
  }
  List_.SaveUndo(true);
  List_.Generate(true, params);
  if (!storeError.empty()) throw EVexaError(storeError);
}

void TCombsRoom::Open(const std::filesystem::path& file) {
  TOperation op(Ws_, ChangeCombs);
  // This snapshot serves only to restore the list when the read fails; it is discarded in either
  // case.
  List_.SaveUndo(false);
  Ws_.SetStatus(Format(Tr(CombsOpenStatus), {file.string()}));
  try {
    List_.ReadCombsFile(file);
  } catch (...) {
    List_.RestoreUndo(false);
    List_.DiscardUndo();
    throw;
  }
  List_.ClearLog();
  List_.DiscardUndo();
}

void TCombsRoom::Save(const std::filesystem::path& file) {
  TOperation op(Ws_, 0);
  Ws_.SetStatus(Format(Tr(CombsSaveStatus), {file.string()}));
  List_.WriteCombsFile(file);
}

bool TCombsRoom::Paste(std::string_view text) {
  TOperation op(Ws_, ChangeCombs);
  return List_.Paste(text);
}

void TCombsRoom::DelSelected(const std::vector<int>& rows) {
  // Returns before claiming, so nothing is announced, no busy state is shown and no undo step is
  // saved.
  if (List_.Count() == 0 || rows.empty()) return;
  TOperation op(Ws_, ChangeCombs);
  List_.SaveUndo(true);
  List_.DelSelected(rows);
}

void TCombsRoom::DelExists(int n) {
  TOperation op(Ws_, ChangeCombs);
  List_.SaveUndo(true);
  List_.RemoveDrawn(n, Archive().Draws(), Archive().DrawsOffset());
}

void TCombsRoom::Undo() {
  if (List_.UndoCount() == 0) return;
  TOperation op(Ws_, ChangeCombs);
  // The last log entry is dropped together with the list change it recorded.
  List_.RestoreUndo(true);
  List_.RemoveLastLog();
}

std::vector<std::string> TCombsRoom::FindInDraws(const TComb& comb) {
  // Claims with no changes only to show busy and status; the lines are both shown and returned.
  TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr(FindInDrawsStatus));
  std::vector<std::string> lines = FindCombInDraws(Archive().Draws(), comb);
  Ui().Message(TMessageKind::Information, FindInDrawsMessage(lines));
  return lines;
}

int TCombsRoom::CheckNums() {
  // Runs with no operation, so it neither raises the busy counter nor refuses while another thread
  // works.
  const int count = List_.DistinctNumbers();
  Ui().Message(TMessageKind::Information, CheckNumsMessage(count));
  return count;
}

void TCombsRoom::StatFilter(int methodIndex, const TStatDrawArray& rows, bool del) {
  TOperation op(Ws_, ChangeCombs);
  // The index is checked before the undo snapshot, so a bad index leaves the undo history
  // untouched.
  if (methodIndex < 0 || methodIndex >= Stats().Count())
    throw EVexaError(Format(Tr(NoMethodSelectedFormat), {StatKindListName}));
  List_.SaveUndo(true);
  if (rows.empty()) return;
  const std::unique_ptr<TCustomStat> stat = Stats().CreateStat(methodIndex);
  std::string description;
  for (const TStatDraw& row : rows) AppendDescription(description, stat->ValueToText(row));
  try {
    ApplyFilter(List_, *stat, rows, del, Stats().ListCaption(methodIndex, true), description,
                FilterLastIndex(Archive().Count(), Archive().DrawsOffset()), Ws_.Draws().Sorted(), Relay());
  } catch (const EStopped&) {
    // The list as it was; the undo copy holds the same list now.
    List_.RestoreUndo(false);
    throw;
  }
}

// ---- Full-set files ------------------------------------------------------------------

std::optional<TFullSet> TStatsRoom::OpenFullSetFile(int methodIndex) {
  TOperation op(Ws_, ChangeCombs);
  const TFullSetPlace place = FullSetPlace();
  const bool enabled = Window().PrefetchsEnabled;
  // Only when the file is missing and will be computed is a TFullListScope held over the
  // combinations list during the call.
  if (enabled && Stats().IsFullSetComputable(methodIndex) &&
      !FullSetFileExists(place.FileOf(Stats().Items(methodIndex).Code()))) {
    TFullListScope full(CombsList());
    return vexa::OpenFullSetFile(Stats(), methodIndex, place, enabled, Relay());
  }
  return vexa::OpenFullSetFile(Stats(), methodIndex, place, enabled, Relay());
}

std::vector<TFullSetCreated> TStatsRoom::RefreshFullSetFiles(bool force, unsigned groups) {
  TOperation op(Ws_, ChangeCombs);
  const TFullSetPlace place = FullSetPlace();
  const bool enabled = Window().PrefetchsEnabled;
  // Without `force`, disabled prefetching returns an empty list at once.
  if (!force && !enabled) return {};
  bool counting = false;
  for (int i = 0; i < Stats().Count() && !counting; ++i) {
    if (!Stats().IsFullSetComputable(i)) continue;
    const int group = Stats().Items(i).StatClass->Group;
    // Bit g of `groups` selects group g, and only groups 0..StatGroupCount-1 count. Example:
    // groups = 5 selects groups 0 and 2. The scan stops at the first computable statistic that is
    // selected or has no file.
    const bool recreate = group >= 0 && group < StatGroupCount && ((groups >> group) & 1u) != 0;
    counting = recreate || !FullSetFileExists(place.FileOf(Stats().Items(i).Code()));
  }
  if (!counting) return vexa::RefreshFullSetFiles(Stats(), place, force, groups, enabled, Relay());
  TFullListScope full(CombsList());
  return vexa::RefreshFullSetFiles(Stats(), place, force, groups, enabled, Relay());
}

TDownloadResult TDrawsRoom::Download(TDownloadOptions options) {
  // The site is resolved before the claim, so a missing site throws without raising the busy
  // counter.
  if (options.BaseUrl.empty()) options.BaseUrl = Http_.ResultsBaseUrl;
  if (options.BaseUrl.empty())
    throw EVexaError(Tr(NoResultsSiteMessage), Tr(NoResultsSiteHint));
  TOperation op(Ws_, ChangeArchive | ChangeOffset | ChangeStakes | ChangeRatings);
  const std::string status = Ws_.StatusText();
  Connection_.ShowWait(Tr(DownloadWaitText));
  Ws_.SetStatus(Tr(DownloadWaitText));
  TDrawsDownloader downloader(Archive(), Connection_, Relay(), std::move(options));
  // Its destructor runs on return and on throw alike. Declared after the downloader, it ends
  // first: the stakes update, then the old status and the cleared wait window, all before the
  // operation announces its changes.
  struct TAfter {
    TDrawsRoom& Room;
    std::string Status;
    ~TAfter() {
      Room.StakesAfterDownload();
      Room.Ws_.SetStatus(Status);
      Room.Connection_.ShowWait("");
    }
  } after{*this, status};
  downloader.DownloadDraws();
  return downloader.Result();
}

void TDrawsRoom::EditProxy(const TProxy& values) {
  TOperation op(Ws_, ChangeSettings);
  Connection_.EditProxy(values);
}

}  // namespace vexa
