#include <algorithm>
#include <cctype>

#include <unistd.h>

#include "core/error.h"
#include "core/file_io.h"
#include "core/format.h"
#include "core/i18n.h"
#include "update/update.h"
#include "workspace/workspace_window.h"
#include "workspace/workspace_draws.h"
#include "workspace/workspace_stakes.h"
#include "workspace/workspace_stats.h"

namespace vexa {

namespace {

inline constexpr const char* SegmentCellErrorFormat = N_("Некорректное значение: %s!\r\rУкажите любое число от 1 до 9");

// Group bits of the full-set files that depend on a configuration field.
unsigned GroupBit(std::string_view id) {
  for (int g = 0; g < StatGroupCount; ++g)
    if (GroupId(g) == id) return 1u << g;
  return 0;
}

}  // namespace

void TWindowRoom::ViewColorDraws() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("ColorDraws", !Window().ColorDraws, Window().ColorDraws);
}

void TWindowRoom::ViewColorCombs() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("ColorCombs", !Window().ColorCombs, Window().ColorCombs);
}

void TWindowRoom::AutoDownload(int mode) {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowInt(Ws_.DataFile(WindowSettingsFileExt), MainWindowSection, "DownloadDrawsOnStart", mode);
  Window().DownloadDrawsOnStart = mode;
}

void TWindowRoom::FirstRunDone() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("FirstRun", false, Window().FirstRun);
}

std::string TWindowRoom::CheckSegmentCell(std::string_view text, uint8_t& segment) {
  const std::string_view t = Trim(text);
  const bool digits = !t.empty() && t.size() <= 2 &&
                      std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  const int value = digits ? StrToIntDef(t, 0) : 0;
  if (value < 1 || value > 9) {
    segment = 1;
    return Format(Tr(SegmentCellErrorFormat), {std::string(text)});
  }
  segment = static_cast<uint8_t>(value);
  return {};
}

void TWindowRoom::EditConfig(const TConfigData& config) {
  if (config.MatrixCols < 1 || config.MatrixCols > MaxNumber)
    throw EVexaError(Tr("Некорректный размер матрицы: ") + std::to_string(config.MatrixCols) + "!");
  if (config.ChannelSize < 3 || config.ChannelSize > MaxNumber)
    throw EVexaError(Tr("Некорректный размер канала: ") + std::to_string(config.ChannelSize) + "!");
  if (config.Cost < 0) throw EVexaError(Tr("Некорректная стоимость ставки!"));
  for (const TProfitRow& row : config.Profits)
    if (row.Profit < 0 || row.Overlap > MainCount) throw EVexaError(Tr("Некорректный размер выигрыша!"));
  for (uint8_t s : config.MatrixSegments)
    if (s < 1 || s > 9) {
      uint8_t unused = 0;
      throw EVexaError(CheckSegmentCell(std::to_string(s), unused));  // the cell's own message
    }
  TOperation op(Ws_, ChangeSettings);
  const TConfigData previous = Stats().Config;
  Stats().Config = config;
  Stats().SavedCdl = config.Cdl;
  Ws_.SetStatus(Tr(ConfigSavingStatus));
  WriteConfig(Ws_.DataFile(SettingsFileExt), config);
  unsigned groups = 0;
  if (previous.MatrixCols != config.MatrixCols) groups |= GroupBit("mtx");
  if (previous.ChannelSize != config.ChannelSize) groups |= GroupBit("grp");
  if (previous.MatrixSegments != config.MatrixSegments) groups |= GroupBit("sgm");
  if (groups != 0 && Window().PrefetchsEnabled) Ws_.Statistics().RefreshFullSetFiles(false, groups);
}

TRestoredPlacement TWindowRoom::Placement(const TScreenMetrics& screen) const {
  const TIniFile frm = LoadWindowSettings(Ws_.DataFile(WindowSettingsFileExt));
  return RestoreWindowPlacement(frm, MainWindowSection, screen);
}

void TWindowRoom::ReadListColumns(std::string_view list, TListColumns& columns) const {
  const TIniFile frm = LoadWindowSettings(Ws_.DataFile(WindowSettingsFileExt));
  vexa::RestoreListColumns(frm, MainWindowSection, list, columns, false);
}

void TWindowRoom::SaveAtExit(const TWindowExitState& state) {
  TOperation op(Ws_, 0);
  TIniFile frm = LoadWindowSettings(Ws_.DataFile(WindowSettingsFileExt));
  SaveWindowPlacement(frm, MainWindowSection, state.Placement, state.Screen);
  Window().LeftPanelWidth = state.LeftPanelWidth;
  Window().FiltersHeight = state.FiltersHeight;
  WriteMainWindowExitSettings(frm, Window());
  for (const auto& [name, columns] : state.Lists) {
    TListColumns stored = columns;
    // The ratings list keeps the ratings' sort order with its columns (read back by Open).
    if (name == "lvRatings") stored.Sort = std::array<int32_t, 2>{Ws_.Stakes().RatingsSortColumn(), Ws_.Stakes().RatingsSortDescending() ? 1 : 0};
    SaveListColumns(frm, MainWindowSection, name, stored, false);
  }
  StoreWindowSettings(frm);
}

void TWindowRoom::TabWeek() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("TabWeek", false, Window().TabWeek);
}

TWindowRoom::TWebPages TWindowRoom::WebPages() const {
  const TIniFile ini(Ws_.DataFile(SettingsFileExt), SettingsFileMode);
  auto read = [&](const char* key) { return std::string(Trim(ini.ReadString("WEB", key, ""))); };
  TWebPages pages;
  pages.LotoSite = read("LotoSite");
  if (pages.LotoSite.empty()) pages.LotoSite = Ws_.Draws().Http().ResultsBaseUrl;
  pages.MainSite = read("MainSite");
  pages.Blog = read("Blog");
  pages.VideoBlog = read("VideoBlog");
  pages.Articles = read("Articles");
  pages.Vk = read("VK");
  pages.Ok = read("OK");
  pages.AuthorSite = read("AuthorSite");
  pages.Telegram = read("Telegram");
  return pages;
}

void RequireDataDir(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) throw EVexaError(Format(Tr("Папка данных не найдена: %s"), {dir.string()}));
}

std::filesystem::path TWindowRoom::ProgramDataDir(const std::string& option, const char* environment,
                                                  const std::filesystem::path& programFolder, const char* xdgDataHome,
                                                 const char* home) {
  if (!option.empty() || (environment != nullptr && *environment != '\0'))
    return ResolveDataDir(option, environment, programFolder);
  if (!programFolder.empty() && !InstalledBySystem(programFolder)) return programFolder;
  std::filesystem::path base;
  if (xdgDataHome != nullptr && *xdgDataHome == '/') {
    base = xdgDataHome;
  } else if (home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    throw EVexaError(Tr("Не удалось определить каталог данных программы!"));
  }
  const std::filesystem::path dir = base / ProgramBaseName;
  try {
    CreatePrivateFolders(dir);
  } catch (const EVexaError& e) {
    throw EVexaError(Format(Tr("Ошибка создания каталога данных \"%s\"!"), {dir.string()}), e.what());
  }
  return dir;
}

}  // namespace vexa
