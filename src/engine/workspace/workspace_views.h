// The views room: the card, the layout with its comparison lists, the
// graphs tab, the repeats analysis and the sums distribution of the archive
// as it is, at the current draws offset; the card and layout filters; and
// the views' switches. Each build raises the busy counter and shows its
// progress text. Lazy rebuilds (cache keys) belong to the window, which
// knows what it shows.
// Reached as ws.Views() (workspace/workspace.h).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "combs/filter.h"
#include "core/settings.h"
#include "views/card.h"
#include "views/graphs.h"
#include "views/grid_selection.h"
#include "views/layout.h"
#include "views/view_refresh.h"
#include "workspace/workspace_room.h"

namespace vexa {

class TViewsRoom : public TRoomBase {
 public:
  explicit TViewsRoom(TWorkspace& ws) : TRoomBase(ws) {}

  TDrawsCard BuildCard();
  // ColorCard, ColorCardSequences and the channel size of the settings.
  TCardColorOptions CardColorOptions() const;
  TLayoutGrid BuildLayout(int length);  // length: edLayoutLen
  TCompareLists BuildCompareLists(const TCompareLengths& lengths);
  // The graphs tab's method list: the methods with a graph, in registry order.
  std::vector<int> GraphMethods() const;
  // Throws NoMethodSelectedFormat for no method, and for a method without a graph.
  TDrawsGraph Graph(int methodIndex, int length, bool showMarks);
  // Throws when the archive is empty (the command is disabled then).
  TRepeatsAnalysis AnalyzeRepeats(int drawsLength, int deep);
  TSumsDistribution TotalSumCombs();
  void SeedRandom(uint64_t seed) { Random_.seed(static_cast<std::mt19937::result_type>(seed)); }
  // The views' switches (workspace_view_tabs.cpp), each stored at once:
  // ColorCard, ColorCardSequences, LayoutGradient and the tabs' visibility.
  void ViewColorCard();
  void ViewColorCardSequences();
  void ViewShemaGradient();
  void TabGraps();
  void TabCard();
  void TabLayout();
  // The window lengths of the views and the comparison panel's height, kept
  // for the exit store (each length at least 1).
  struct TViewLengths {
    int32_t LayoutLen = 100;
    TCompareLengths Compare = DefaultCompareLengths;
    int32_t DrawsGraphLen = 100;
    int32_t LayoutCompareHeight = 257;
  };
  TViewLengths Lengths() const;
  void SetLengths(const TViewLengths& lengths);
  // The selection on the grid shown; it must lie in columns 1 .. 45
  // (GridSelectionOutsideError). Saves the undo copy, then filters with
  // TstValues through ApplyFilter and logs "Карта" / "Схема" with the
  // numbers; a selection without numbers throws NoGridValuesError and
  // leaves the list as it was.
  void CardFilter_Include(const TDrawsCard& card, const TGridRect& selection) { CardFilter(card, selection, false); }
  void CardFilter_Exclude(const TDrawsCard& card, const TGridRect& selection) { CardFilter(card, selection, true); }
  void LayoutFilter_Include(const TLayoutGrid& grid, const TGridRect& selection) {
    LayoutFilter(grid, selection, false);
  }
  void LayoutFilter_Exclude(const TLayoutGrid& grid, const TGridRect& selection) {
    LayoutFilter(grid, selection, true);
  }
  // The same from the selected cells' texts as the grid holds them
  // (columns left to right, each top to bottom): the command line's form.
  void CardFilterCells(const TGridCells& cells, bool del) { GridFilter(false, cells, del); }
  void LayoutFilterCells(const TGridCells& cells, bool del) { GridFilter(true, cells, del); }

 private:
  void CardFilter(const TDrawsCard& card, const TGridRect& selection, bool del);
  void LayoutFilter(const TLayoutGrid& grid, const TGridRect& selection, bool del);
  void GridFilter(bool layout, const TGridCells& cells, bool del);
  std::mt19937 Random_{std::random_device{}()};
};

}  // namespace vexa
