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

std::filesystem::path ResolveDataDir(const std::string& option, const char* environment,
                                     const std::filesystem::path& programFolder) {
  if (!option.empty()) return option;
  if (environment != nullptr && *environment != '\0') return environment;
  return programFolder;
}

TMatchTable ComputeMatchTable() {
  TMatchTable table{};
  for (int k = 0; k <= MainCount; ++k) {
    table[static_cast<size_t>(k)].Count = CountWithMatches(k);
    table[static_cast<size_t>(k)].Probability =
        static_cast<long double>(table[static_cast<size_t>(k)].Count) / AllCombsCount;
  }
  return table;
}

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

TWorkspace::~TWorkspace() = default;

TDrawsRoom::TDrawsRoom(TWorkspace& ws) : TRoomBase(ws) {
  // The wait window of the download: its text, and the proxy attempt under it.
  Connection_.OnWaitText = [this](const std::string& text) {
    if (text.empty()) return;
    const size_t sep = text.find("\r\r");
    TProgress p;
    p.Text = text.substr(0, sep);
    if (sep != std::string::npos) p.Detail = text.substr(sep + 2);
    Ws_.Relay_.Progress(p);
  };
}

std::filesystem::path TWorkspace::DataFile(const std::string& ext) const {
  return DataDir_ / (std::string(ProgramBaseName) + ext);
}

void TWorkspace::SetStatus(const std::string& text) { Relay_.SetStatus(text); }

void TWorkspace::TRelay::Progress(const TProgress& progress) {
  Ws_.Status_ = progress.Text;
  Ws_.Ui_.Progress(progress);
}

// ---- Busy counter, operations, changes ------------------------------------------

TWorkspace::TBusy::TBusy(TWorkspace& ws) : Ws_(ws) {
  if (Ws_.Busy_.fetch_add(1) == 0) Ws_.Ui_.Changed(ChangeBusy);
}

TWorkspace::TBusy::~TBusy() {
  if (Ws_.Busy_.fetch_sub(1) == 1) {
    Ws_.SetStatus("");
    Ws_.Ui_.Changed(ChangeBusy);
  }
}

void TWorkspace::RequireIdle() const {
  std::lock_guard lock(OperationMutex_);
  if (OperationDepth_.load() > 0 && OperationThread_ != std::this_thread::get_id()) throw EBusyError();
}

TWorkspace::TOperation::TClaim::TClaim(TWorkspace& ws, TChanges changes) : Ws_(ws) {
  std::lock_guard lock(Ws_.OperationMutex_);
  if (Ws_.OperationDepth_.load() > 0 && Ws_.OperationThread_ != std::this_thread::get_id()) throw EBusyError();
  if (Ws_.OperationDepth_.load() == 0) Ws_.OperationThread_ = std::this_thread::get_id();
  Ws_.OperationDepth_.fetch_add(1);
  Ws_.PendingChanges_ |= changes;
}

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

void TWorkspace::SetRunOverrides(const TRunOverrides& overrides) {
  TOperation op(*this, ChangeSettings);
  Overrides_ = overrides;
  if (overrides.ScriptSeed) Scripts().ScriptRandom_.seed(*overrides.ScriptSeed);
}

TMainWindowSettings TWorkspace::RunSettings() const {
  TMainWindowSettings s = Window_;
  s.SortedDraws = Draws().Sorted();
  if (Overrides_.ScriptLogEnabled) s.ScriptLogEnabled = *Overrides_.ScriptLogEnabled;
  return s;
}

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
    const bool named = own != nullptr && text.find("!\r\r") != std::string::npos;
    Ui_.Message(TMessageKind::Error, named ? text : Format(format, {text}));
  }
}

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
    columns.Sort = std::array<int32_t, 2>{RatingDefaultSortColumn, 1};
    RestoreListColumns(frm, MainWindowSection, "lvRatings", columns, false);
    Stakes().RatingsSortColumn_ = (*columns.Sort)[0];
    Stakes().RatingsSortDescending_ = (*columns.Sort)[1] != 0;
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
    Draws().Proxy_ = proxy;
    Draws().Http_ = http;
    Online().Online_ = online;
  });
  Try(Tr(ConfigReadErrorFormat), [&] {
    Draws().Connection_.Client.Options.Tls = TlsOptionsOf(Draws().Http_, DataDir_);
    Draws().Connection_.ProxyListUrl = Draws().Http_.ProxyListUrl;
  });

  // The statistics registry reads the archive array directly.
  Try(Tr("Ошибка запуска программы!\r\r%s"), [&] {
    Stats_.SetDraws(Archive_.Draws());
    Stats_.RegisterAll();
    if (!Stats_.LoadFavourites(DataFile(FavouritesFileExt), true, Relay_)) ++Failures_;
  });

  // The initial run.
  SetStatus(Tr("Инициализация..."));
  Try(Tr("Ошибка инициализации программы!\r\r%s"), [&] {
    MatchTable_ = ComputeMatchTable();
    Archive_.SetDrawsOffset(0);
  });
  // Held until the workspace goes; a second copy in this folder stops here.
  if (!Stakes().OpenFile()) return Failures_;
  // With the folder ours, what killed copies left of their writes can go.
  RemoveStaleTemporaries(DataDir_, ProgramBaseName);
  Try(Tr("Ошибка инициализации программы!\r\r%s"), [&] { Archive_.LoadDraws(Relay_); });
  Stakes().LoadData();
  Scripts().LoadData();
  return Failures_;
}

void TDrawsRoom::SetOffset(int offset) {
  TWorkspace::TOperation op(Ws_, ChangeOffset);
  const int count = Ws_.Archive_.Count();
  if (offset < 0 || (offset > 0 && offset >= count))
    throw EVexaError(Format(Tr("Смещение %d вне архива (0 … %d)!"), {offset, std::max(count - 1, 0)}));
  Ws_.Archive_.SetDrawsOffset(offset);
}

void TDrawsRoom::ToggleSorted() {
  TWorkspace::TOperation op(Ws_, ChangeOffset | ChangeSettings);
  Ws_.WriteWindowFlag("SortedDraws", !Ws_.Window_.SortedDraws, Ws_.Window_.SortedDraws);
}

void TDrawsRoom::Demo(int count, uint64_t seed, bool force) {
  TWorkspace::TOperation op(Ws_, ChangeArchive | ChangeOffset);
  if (count < 1 || count > DemoDrawsMax)
    throw EVexaError(Format(Tr("Количество тиражей должно быть от 1 до %d!"), {DemoDrawsMax}));
  if (!Ws_.Archive_.Empty() && !force)
    throw EVexaError(Format(Tr("Архив тиражей уже содержит %d тиражей: пример архива его не заменит!"), {Ws_.Archive_.Count()}));
  TDrawsArray previous = Ws_.Archive_.Draws();
  Ws_.Archive_.SetDraws(GenerateDemoDraws(count, seed));
  try {
    Ws_.Archive_.SaveDraws(Ws_.Relay_);
  } catch (...) {
    // Memory and file must not disagree.
    Ws_.Archive_.SetDraws(std::move(previous));
    throw;
  }
  Ws_.Archive_.SetDrawsOffset(0);
}

void TDrawsRoom::Add(const TDraw& draw) {
  TWorkspace::TOperation op(Ws_, ChangeArchive | ChangeOffset);
  vexa::DrawsAdd(Ws_.Archive_, draw, Ws_.Relay_);
}

void TDrawsRoom::Edit(int row, const TDraw& draw) {
  TWorkspace::TOperation op(Ws_, ChangeArchive | ChangeOffset);
  vexa::DrawsEdit(Ws_.Archive_, row, draw, Ws_.Relay_);
}

void TDrawsRoom::Del(const std::vector<int>& numbers) {
  TWorkspace::TOperation op(Ws_, ChangeArchive | ChangeOffset);
  vexa::DrawsDel(Ws_.Archive_, numbers, Ws_.Relay_);
}

int TDrawsRoom::Import(const std::filesystem::path& file) {
  TWorkspace::TOperation op(Ws_, ChangeArchive | ChangeOffset);
  return vexa::DrawsImport(Ws_.Archive_, file, Ws_.Relay_);
}

int TDrawsRoom::Export(const std::filesystem::path& file) {
  TWorkspace::TOperation op(Ws_, 0);
  return vexa::DrawsExport(Ws_.Archive_, file, Ws_.Relay_);
}

// ---- Combinations ------------------------------------------------------------------

void TCombsRoom::Init() {
  TWorkspace::TOperation op(Ws_, ChangeCombs);
  Combs_.Reserve(static_cast<size_t>(Binomial(MaxNumber, MainCount)));
  Combs_.Generate(true, Ws_.Stats_.Generate);
}

bool TCombsRoom::Gen(const TGenerateParams& params, bool makeDefault) {
  TWorkspace::TOperation op(Ws_, ChangeCombs);
  if (makeDefault) {
    Ws_.Stats_.Generate = params;
    // The list is made from these parameters even when they cannot be stored.
    try {
      WriteGenerateParams(Ws_.DataFile(SettingsFileExt), params);
    } catch (const std::exception& e) {
      Ws_.Ui_.Message(TMessageKind::Error, e.what());
    }
  }
  Combs_.SaveUndo(true);
  return Combs_.Generate(true, params);
}

bool TCombsRoom::Open(const std::filesystem::path& file) {
  TWorkspace::TOperation op(Ws_, ChangeCombs);
  Combs_.SaveUndo(false);
  Ws_.SetStatus(Format(Tr(CombsOpenStatus), {file.string()}));
  const bool ok = Combs_.ReadCombsFile(file);
  if (ok) {
    Combs_.ClearLog();
  } else {
    Combs_.RestoreUndo(false);
  }
  Combs_.DiscardUndo();
  return ok;
}

bool TCombsRoom::Save(const std::filesystem::path& file) {
  TWorkspace::TOperation op(Ws_, 0);
  Ws_.SetStatus(Format(Tr(CombsSaveStatus), {file.string()}));
  return Combs_.WriteCombsFile(file);
}

bool TCombsRoom::Paste(std::string_view text) {
  TWorkspace::TOperation op(Ws_, ChangeCombs);
  return Combs_.Paste(text);
}

void TCombsRoom::DelSelected(const std::vector<int>& rows) {
  if (Combs_.Count() == 0 || rows.empty()) return;
  TWorkspace::TOperation op(Ws_, ChangeCombs);
  Combs_.SaveUndo(true);
  Combs_.DelSelected(rows);
}

void TCombsRoom::DelExists(int n) {
  TWorkspace::TOperation op(Ws_, ChangeCombs);
  Combs_.SaveUndo(true);
  Combs_.RemoveDrawn(n, Ws_.Archive_.Draws(), Ws_.Archive_.DrawsOffset());
}

void TCombsRoom::Undo() {
  if (Combs_.UndoCount() == 0) return;
  TWorkspace::TOperation op(Ws_, ChangeCombs);
  Combs_.RestoreUndo(true);
  Combs_.RemoveLastLog();
}

std::vector<std::string> TCombsRoom::FindInDraws(const TComb& comb) {
  TWorkspace::TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr(FindInDrawsStatus));
  std::vector<std::string> lines = FindCombInDraws(Ws_.Archive_.Draws(), comb);
  Ws_.Ui_.Message(TMessageKind::Information, FindInDrawsMessage(lines));
  return lines;
}

int TCombsRoom::CheckNums() {
  const int count = Combs_.DistinctNumbers();
  Ws_.Ui_.Message(TMessageKind::Information, CheckNumsMessage(count));
  return count;
}

void TCombsRoom::StatFilter(int methodIndex, const TStatDrawArray& rows, bool del) {
  TWorkspace::TOperation op(Ws_, ChangeCombs);
  if (methodIndex < 0 || methodIndex >= Ws_.Stats_.Count())
    throw EVexaError(Format(Tr(NoMethodSelectedFormat), {StatKindListName}));
  Combs_.SaveUndo(true);
  if (rows.empty()) return;
  const std::unique_ptr<TCustomStat> stat = Ws_.Stats_.CreateStat(methodIndex);
  std::string description;
  for (const TStatDraw& row : rows) AppendDescription(description, stat->ValueToText(row));
  try {
    ApplyFilter(Combs_, *stat, rows, del, Ws_.Stats_.ListCaption(methodIndex, true), description,
                FilterLastIndex(Ws_.Archive_.Count(), Ws_.Archive_.DrawsOffset()), Ws_.Draws().Sorted(), Ws_.Relay_);
  } catch (const EStopped&) {
    // The list as it was; the undo copy holds the same list now.
    Combs_.RestoreUndo(false);
    throw;
  }
}

// ---- Full-set files ------------------------------------------------------------------

std::optional<TFullSet> TStatsRoom::OpenFullSetFile(int methodIndex) {
  TWorkspace::TOperation op(Ws_, ChangeCombs);
  const TFullSetPlace place = FullSetPlace();
  const bool enabled = Ws_.Window_.PrefetchsEnabled;
  if (enabled && Ws_.Stats_.IsFullSetComputable(methodIndex) &&
      !FullSetFileExists(place.FileOf(Ws_.Stats_.Items(methodIndex).Code()))) {
    TFullListScope full(Ws_.Combs().Combs_);
    return vexa::OpenFullSetFile(Ws_.Stats_, methodIndex, place, enabled, Ws_.Relay_);
  }
  return vexa::OpenFullSetFile(Ws_.Stats_, methodIndex, place, enabled, Ws_.Relay_);
}

std::vector<TFullSetCreated> TStatsRoom::RefreshFullSetFiles(bool force, unsigned groups) {
  TWorkspace::TOperation op(Ws_, ChangeCombs);
  const TFullSetPlace place = FullSetPlace();
  const bool enabled = Ws_.Window_.PrefetchsEnabled;
  if (!force && !enabled) return {};
  bool counting = false;
  for (int i = 0; i < Ws_.Stats_.Count() && !counting; ++i) {
    if (!Ws_.Stats_.IsFullSetComputable(i)) continue;
    const int group = Ws_.Stats_.Items(i).StatClass->Group;
    const bool recreate = group >= 0 && group < StatGroupCount && ((groups >> group) & 1u) != 0;
    counting = recreate || !FullSetFileExists(place.FileOf(Ws_.Stats_.Items(i).Code()));
  }
  if (!counting) return vexa::RefreshFullSetFiles(Ws_.Stats_, place, force, groups, enabled, Ws_.Relay_);
  TFullListScope full(Ws_.Combs().Combs_);
  return vexa::RefreshFullSetFiles(Ws_.Stats_, place, force, groups, enabled, Ws_.Relay_);
}

TDownloadResult TDrawsRoom::Download(TDownloadOptions options) {
  if (options.BaseUrl.empty()) options.BaseUrl = Http_.ResultsBaseUrl;
  if (options.BaseUrl.empty())
    throw EVexaError(Tr(NoResultsSiteMessage), Tr(NoResultsSiteHint));
  TWorkspace::TOperation op(Ws_, ChangeArchive | ChangeOffset | ChangeStakes | ChangeRatings);
  const std::string status = Ws_.Status_;
  Connection_.ShowWait(Tr(DownloadWaitText));
  Ws_.SetStatus(Tr(DownloadWaitText));
  TDrawsDownloader downloader(Ws_.Archive_, Connection_, Ws_.Relay_, std::move(options));
  struct TAfter {
    TDrawsRoom& Room;
    std::string Status;
    ~TAfter() {
      Room.Ws_.Stakes().CheckAfterDownload();
      Room.Ws_.SetStatus(Status);
      Room.Connection_.ShowWait("");
    }
  } after{*this, status};
  downloader.DownloadDraws();
  return downloader.Result();
}

bool TDrawsRoom::EditProxy(const TProxy& values) {
  TWorkspace::TOperation op(Ws_, ChangeSettings);
  return Connection_.EditProxy(values);
}

}  // namespace vexa
