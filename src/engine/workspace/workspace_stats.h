// The statistics room: the statistics list of a method, its selection and
// graph, the information dialog, the full-set files, and the statistics
// tab's method list, favourites, shredding formulas and help pages.
// Reached as ws.Statistics() (workspace/workspace.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/records.h"
#include "core/settings.h"
#include "stats/full_set.h"
#include "stats/stat_info.h"
#include "stats/stat_rows.h"
#include "workspace/workspace_room.h"

namespace vexa {

class TStatsRoom : public TRoomBase {
 public:
  explicit TStatsRoom(TWorkspace& ws) : TRoomBase(ws) {}

  // The method whose code is `code`; throws when none is registered.
  int MethodIndex(const std::string& code) const;
  // The statistics list of method i over the window ending at the current
  // offset (windowLength 0: DrawsStatLen), sorted or not as Draws().Sorted();
  // with `prefetch` the full-set comparison columns too (a damaged or
  // missing comparison file throws).
  TStatRows Recalculate(int methodIndex, int windowLength, bool prefetch);
  // The rows whose value a user named: by its text, else, for a method that
  // takes typed values, by the value a plain integer (or the start of the
  // value's text) reads as. Throws naming the first text that selects nothing.
  TStatDrawArray SelectValues(int methodIndex, const TStatRows& rows, const std::vector<std::string>& texts) const;
  // The graph value of each draw of the window: (draw number, value).
  std::vector<std::pair<int32_t, int64_t>> Graph(int methodIndex, int windowLength) const;
  // The information dialog's properties of a draw (by its number) or of a combination.
  TStatInfo DrawInfo(int drawNumber) const;
  TStatInfo CombInfo(const TComb& comb) const;

  // ---- Full-set files -------------------------------------------------------------
  // Counting a file passes the list through the undo copy: the list comes
  // back unchanged and an earlier undo copy is lost.
  TFullSetPlace FullSetPlace() const { return {Ws_.DataDir(), ProgramBaseName}; }
  // Toggles the comparison with the full set of combinations, stored at once.
  void DrawsStatePrefetchsEnabled();
  std::optional<TFullSet> OpenFullSetFile(int methodIndex);
  std::vector<TFullSetCreated> RefreshFullSetFiles(bool force, unsigned groups);
  // The files of these methods (all computable ones when empty), missing
  // ones only unless `force`. A method that takes no part throws before any
  // file is made; a failed file is shown and listed with Failed.
  std::vector<TFullSetCreated> FullSetBuild(const std::vector<int>& methods, bool force);

  // The tab's method list, its options, the favourites manager, the
  // shredding formulas and the method help pages.
  // The favourite available methods in registration order, or by their
  // list caption when the registry is Ordered.
  std::vector<int> MethodList() const;
  // Toggles ShowTotalLine, stored at once; only while PrefetchsEnabled.
  void DrawsStatShowTotalLine();
  struct TFavouriteGroup {
    std::string Heading;       // GroupHeading of the group
    std::vector<int> Methods;  // available methods, registration order
  };
  // The manager's tree: groups in the order of their first method.
  std::vector<TFavouriteGroup> FavouriteTree() const;
  struct TFavouritesEdit {
    std::vector<std::pair<int, std::string>> Names;  // method, node text
    std::vector<int> Checked;                        // checked methods
    bool Ordered = false, ShowGroupName = true, ShowMethodFlags = true;
  };
  // The manager's OK: names (a default name in any case is no custom name),
  // favourites (none checked: all), options; the favourites file written
  // and the method lists rebuilt (a failed write throws
  // FavouritesSaveErrorFormat after that).
  void FavouritesApply(const TFavouritesEdit& edit);
  // Every method a favourite again; custom names stay. Written as above.
  void FiltersReset();
  // The custom names of a names file (".flt"); throws FavouritesLoadErrorFormat.
  void FavouritesNamesImport(const std::filesystem::path& file);
  // Every method's display name, with these node texts applied first, to
  // a names file (throws FavouritesSaveErrorFormat); then the custom names
  // of the favourites file come back.
  void FavouritesNamesExport(const std::filesystem::path& file,
                             const std::vector<std::pair<int, std::string>>& names);
  // "" when the shredding formula can be evaluated, else the message.
  static std::string CheckShreddingFormula(int number, std::string_view formula);
  // The shredding dialog's OK: checks the formulas and digits (EVexaError
  // names the first bad one), writes the settings file, recreates group
  // 12's full-set files while the comparison is on, rebuilds the lists.
  void EditShredding(const TShredding& shredding);
  // The help folder: set at start-up by the front end (empty: no help);
  // under another language than the built-in one its subfolder named by the
  // abbreviation (help/ENU) when that has a guide.
  void SetHelpFolder(const std::filesystem::path& folder);
  // The page of method i in the help folder; "" when there is none.
  std::string HelpPage(int methodIndex) const;

 private:
  void RebuildStatLists();
  void SaveFavouritesAndRebuild();
  std::filesystem::path HelpFolder_;
};

}  // namespace vexa
