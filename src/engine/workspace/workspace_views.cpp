// The analysis views of the workspace: builds over the archive at the
// current offset, and the card and layout filters.
#include "combs/filter.h"
#include "core/error.h"
#include "core/format.h"
#include "core/i18n.h"
#include "stats/number_stats.h"
#include "workspace/workspace_views.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_draws.h"

namespace vexa {

// The graphs tab's method list, named in the error of no method.
static constexpr const char* GraphKindListName = "cbDrawsGraphType";

TDrawsCard TViewsRoom::BuildCard() {
  TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr(CardBuildStatus));
  return TDrawsCard(Archive().Draws());
}

TCardColorOptions TViewsRoom::CardColorOptions() const {
  return {Window().ColorCard, Window().ColorCardSequences, Stats().Config.ChannelSize};
}

TLayoutGrid TViewsRoom::BuildLayout(int length) {
  TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr(LayoutBuildStatus));
  return vexa::BuildLayout(Archive(), length);
}

TCompareLists TViewsRoom::BuildCompareLists(const TCompareLengths& lengths) {
  TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr(LayoutBuildStatus));
  return vexa::BuildCompareLists(Archive(), lengths);
}

std::vector<int> TViewsRoom::GraphMethods() const {
  std::vector<int> methods;
  for (int i = 0; i < Stats().Count(); ++i)
    if (Stats().HasGraph(i)) methods.push_back(i);
  return methods;
}

TDrawsGraph TViewsRoom::Graph(int methodIndex, int length, bool showMarks) {
  if (methodIndex < 0 || methodIndex >= Stats().Count() || !Stats().HasGraph(methodIndex))
    throw EVexaError(Format(Tr(NoMethodSelectedFormat), {GraphKindListName}));
  if (Archive().Empty()) return {};
  TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr(DrawsGraphStatus));
  const std::unique_ptr<TCustomStat> stat = Stats().CreateStat(methodIndex);
  return BuildDrawsGraph(*stat, Stats().Items(methodIndex).FullName(), Archive().Draws(), Archive().DrawsOffset(),
                         length, Ws_.Draws().Sorted(), showMarks);
}

TRepeatsAnalysis TViewsRoom::AnalyzeRepeats(int drawsLength, int deep) {
  if (Archive().Empty()) throw EVexaError(Tr("Архив тиражей пуст!"));
  TOperation op(Ws_, 0);
  return vexa::AnalyzeRepeats(Archive().Draws(), drawsLength, deep, Random_, Relay());
}

TSumsDistribution TViewsRoom::TotalSumCombs() {
  TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr(SumsStatus));
  return vexa::TotalSumCombs(Archive().Draws());
}

void TViewsRoom::CardFilter(const TDrawsCard& card, const TGridRect& selection, bool del) {
  if (!GridFilterEnabled(selection)) throw EVexaError(Tr(GridSelectionOutsideError));
  GridFilter(false, CardSelectionCells(card, selection), del);
}

void TViewsRoom::LayoutFilter(const TLayoutGrid& grid, const TGridRect& selection, bool del) {
  if (!GridFilterEnabled(selection)) throw EVexaError(Tr(GridSelectionOutsideError));
  GridFilter(true, LayoutSelectionCells(grid, selection), del);
}

void TViewsRoom::GridFilter(bool layout, const TGridCells& cells, bool del) {
  TOperation op(Ws_, ChangeCombs);
  CombsList().SaveUndo(true);
  const TFilterValues values = layout ? LayoutFilterValues(cells) : CardFilterValues(cells);
  const std::unique_ptr<TCustomStat> stat = TstValuesClass.Create(Stats(), 0);
  try {
    ApplyFilter(CombsList(), *stat, values.Values, del, layout ? Tr(LayoutTabCaption) : Tr(CardTabCaption), values.Description,
                FilterLastIndex(Archive().Count(), Archive().DrawsOffset()), Ws_.Draws().Sorted(), Relay());
  } catch (const EStopped&) {
    CombsList().RestoreUndo(false);  // the list as it was
    throw;
  }
}

}  // namespace vexa
