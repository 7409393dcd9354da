// The analysis views' switches and window lengths: the colour flags and the
// tabs' visibility are stored when they change, the lengths at exit.
#include <algorithm>

#include "workspace/workspace_views.h"
#include "workspace/workspace_window.h"

namespace vexa {

// Toggles the analysis views' colour and tab switches, each written at once inside a
// ChangeSettings operation, and copies the view window lengths between the window settings and the
// front end, raising values below their lower bounds. The window room's helpers read the repeats
// window settings and the graph window placement from the window settings file. Each save loads
// that file, changes its own entries and stores it inside an operation that declares no change.
void TViewsRoom::ViewColorCard() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("ColorCard", !Window().ColorCard, Window().ColorCard);
}

void TViewsRoom::ViewColorCardSequences() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("ColorCardSequences", !Window().ColorCardSequences, Window().ColorCardSequences);
}

void TViewsRoom::ViewShemaGradient() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("LayoutGradient", !Window().LayoutGradient, Window().LayoutGradient);
}

void TViewsRoom::TabGraps() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("TabGraphs", !Window().TabGraphs, Window().TabGraphs);
}

void TViewsRoom::TabCard() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("TabCard", !Window().TabCard, Window().TabCard);
}

void TViewsRoom::TabLayout() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("TabLayout", !Window().TabLayout, Window().TabLayout);
}

TViewsRoom::TViewLengths TViewsRoom::Lengths() const {
  TViewLengths l;
  l.LayoutLen = Window().LayoutLen;
  l.Compare = {Window().LayoutCompareLen1, Window().LayoutCompareLen2, Window().LayoutCompareLen3,
               Window().LayoutCompareLen4, Window().LayoutCompareLen5};
  l.DrawsGraphLen = Window().DrawsGraphLen;
  l.LayoutCompareHeight = Window().LayoutCompareHeight;
  return l;
}

void TViewsRoom::SetLengths(const TViewLengths& lengths) {
  // A length below 1 (a damaged file, a cleared edit) would give an empty window.
  auto len = [](int32_t v) { return std::max<int32_t>(1, v); };
  Window().LayoutLen = len(lengths.LayoutLen);
  Window().LayoutCompareLen1 = len(lengths.Compare[0]);
  Window().LayoutCompareLen2 = len(lengths.Compare[1]);
  Window().LayoutCompareLen3 = len(lengths.Compare[2]);
  Window().LayoutCompareLen4 = len(lengths.Compare[3]);
  Window().LayoutCompareLen5 = len(lengths.Compare[4]);
  Window().DrawsGraphLen = len(lengths.DrawsGraphLen);
  // The compare height may be 0, unlike the lengths, which stay at 1 or more.
  Window().LayoutCompareHeight = std::max<int32_t>(0, lengths.LayoutCompareHeight);
}

TRepeatsWindowSettings TWindowRoom::RepeatsWindow() const {
  TRepeatsWindowSettings s;
  ReadRepeatsWindowSettings(LoadWindowSettings(Ws_.DataFile(WindowSettingsFileExt)), s);
  // Clamped on reading as well, because the file may hold values below 1.
  s.DrawsLength = std::max<int32_t>(1, s.DrawsLength);
  s.DrawsDeep = std::max<int32_t>(1, s.DrawsDeep);
  return s;
}

void TWindowRoom::SaveRepeatsWindow(const TRepeatsWindowSettings& settings) {
  TOperation op(Ws_, 0);
  // Loaded from the file each time, so what is stored back is the file as read with these settings
  // written into it.
  TIniFile frm = LoadWindowSettings(Ws_.DataFile(WindowSettingsFileExt));
  WriteRepeatsWindowSettings(frm, settings);
  StoreWindowSettings(frm);
}

void TWindowRoom::SaveListsColumns(const std::vector<std::pair<std::string, TListColumns>>& lists) {
  TOperation op(Ws_, 0);
  TIniFile frm = LoadWindowSettings(Ws_.DataFile(WindowSettingsFileExt));
  // All lists are written into one loaded file under the main window section, each by its own
  // name, and stored together once.
  for (const auto& [name, columns] : lists) vexa::SaveListColumns(frm, MainWindowSection, name, columns, false);
  StoreWindowSettings(frm);
}

TRestoredPlacement TWindowRoom::GraphWindowPlacement(const TScreenMetrics& screen) const {
  // Read without an operation; the placement is restored against the given screen metrics.
  return RestoreWindowPlacement(LoadWindowSettings(Ws_.DataFile(WindowSettingsFileExt)), GraphWindowSection, screen);
}

void TWindowRoom::SaveGraphWindowPlacement(const TWindowPlacement& placement, const TScreenMetrics& screen) {
  TOperation op(Ws_, 0);
  TIniFile frm = LoadWindowSettings(Ws_.DataFile(WindowSettingsFileExt));
  SaveWindowPlacement(frm, GraphWindowSection, placement, screen);
  StoreWindowSettings(frm);
}

}  // namespace vexa
