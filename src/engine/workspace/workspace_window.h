// The window room: what the main window keeps besides the data: its
// switches (stored at once), the configuration dialog's OK, the interface
// language, and the placement, sizes and list columns of the window
// settings file (the main window's and the other windows').
// Reached as ws.WindowState() (workspace/workspace.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "workspace/workspace_room.h"

namespace vexa {

class TWindowRoom : public TRoomBase {
 public:
  explicit TWindowRoom(TWorkspace& ws) : TRoomBase(ws) {}

  void ViewColorDraws();       // toggles ColorDraws
  void ViewColorCombs();       // toggles ColorCombs
  void AutoDownload(int mode);  // DownloadDrawsOnStart 0 ask, 1 download, 2 nothing
  void FirstRunDone();          // FirstRun stored as false
  // The spin beside "Исключить тиражи"; written at exit.
  void SetDrawsExclude(int n) { Window().DrawsExclude = n < 0 ? 0 : n; }
  // The online script library panel's height; written at exit.
  void SetScriptLibraryHeight(int h) { Window().ScriptLibraryHeight = h < 0 ? 0 : h; }
  // The statistics tab's window length (at least 1); written at exit.
  void SetDrawsStatLen(int n) { Window().DrawsStatLen = n < 1 ? 1 : n; }
  // Interface languages (workspace_languages.cpp), modules beside `program`.
  // The language in use: the built-in one with "no-language", when Language
  // names no known locale or when its module is missing.
  int32_t CurrentLanguage(const std::filesystem::path& program) const;
  // Stores Language; EVexaError "Языковый модуль ..." when the module is
  // missing. The caller then restarts the program.
  void ChooseLanguage(int32_t lcid, const std::filesystem::path& program);
  // A cell of the configuration dialog's segments grid: "" when it holds a
  // segment 1..9 (stored in `segment`), else the message to show (the cell
  // then goes back to 1).
  static std::string CheckSegmentCell(std::string_view text, uint8_t& segment);
  // The configuration dialog's OK: checks every field (EVexaError names the
  // first bad one), stores the record, writes the settings file and, while
  // the full-set comparison is on, recreates the full-set files of the
  // method groups that depend on what changed. A failed write keeps the
  // record in memory changed and throws the write message.
  void EditConfig(const TConfigData& config);
  // The main window's placement as stored, for this screen.
  TRestoredPlacement Placement(const TScreenMetrics& screen) const;
  // Stored widths (and sort) over the defaults given; missing keys keep them.
  void ReadListColumns(std::string_view list, TListColumns& columns) const;
  struct TWindowExitState {
    TWindowPlacement Placement;
    TScreenMetrics Screen;
    int32_t LeftPanelWidth = 335;
    int32_t FiltersHeight = 127;
    std::vector<std::pair<std::string, TListColumns>> Lists;  // name, columns
  };
  // Written at exit, in one store of the window settings file: the
  // placement, the exit keys of TFormMain and the list columns.
  void SaveAtExit(const TWindowExitState& state);
  // Columns (and sort) of a list of another window, in that window's
  // section of the window settings file (workspace_window_lists.cpp).
  void ReadWindowListColumns(std::string_view window, std::string_view list, TListColumns& columns) const;
  void SaveWindowListColumns(std::string_view window, std::string_view list, const TListColumns& columns);
  // Start-up with DownloadDrawsOnStart 0 asks this (Yes is the default);
  // without a results site it is not asked (nothing could be downloaded).
  static constexpr const char* DownloadOnStartQuestion =
      N_("Обновить список тиражей?\r\rДля выполнения обновления необходимо действующее подключение к сети Интернет.");
  // "Неделя" is never shown: the command stores TabWeek as false.
  void TabWeek();
  // The web pages the window opens, section WEB of the settings file
  // (nothing there is written by the program; empty: not configured).
  struct TWebPages {
    std::string LotoSite, MainSite, Blog, VideoBlog, Articles, Vk, Ok, AuthorSite, Telegram;
  };
  TWebPages WebPages() const;
  // The window's data folder: the --data-dir value, else VEXA_DATA_DIR, else
  // the program's folder when it is writable, else <xdgDataHome or
  // home/.local/share>/Korvane_6x45, created. Throws EVexaError when that
  // cannot be created.
  static std::filesystem::path ProgramDataDir(const std::string& option, const char* environment,
                                              const std::filesystem::path& programFolder, const char* xdgDataHome,
                                              const char* home);

  // Other windows' settings and the main window's list columns
  // (workspace_view_tabs.cpp).
  // The repeats window's lengths and chart height (section TFormRepeats);
  // the store throws the write message and keeps the old file.
  TRepeatsWindowSettings RepeatsWindow() const;
  void SaveRepeatsWindow(const TRepeatsWindowSettings& settings);
  // Columns (and sort) of lists of the main window, section TFormMain, in
  // one store; the write message is thrown and the old file stays.
  void SaveListsColumns(const std::vector<std::pair<std::string, TListColumns>>& lists);
  // The sums distribution's graph window keeps only its placement (section TFormGraph).
  static constexpr const char* GraphWindowSection = "TFormGraph";
  TRestoredPlacement GraphWindowPlacement(const TScreenMetrics& screen) const;
  void SaveGraphWindowPlacement(const TWindowPlacement& placement, const TScreenMetrics& screen);
};

}  // namespace vexa
