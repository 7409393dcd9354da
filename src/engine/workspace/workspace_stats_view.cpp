// The statistics tab's rules: its method list, the total line option, the
// favourites manager, the shredding formulas and the method help pages.
#include <algorithm>
#include <exception>

#include "core/error.h"
#include "core/format.h"
#include "core/i18n.h"
#include "core/ini_file.h"
#include "core/languages.h"
#include "core/list_compare.h"
#include "stats/formula.h"
#include "stats/shredding_stats.h"
#include "workspace/workspace_stats.h"

namespace vexa {

// Applies the statistics tab's own settings to the shared method registry Stats(): which methods
// the list shows and in what order, the grouped favourites tree, and the favourites manager's
// apply, reset, import and export. Any change that registers the methods again goes through
// RebuildStatLists, which carries each method's favourite flag and custom name over by its code,
// and keeps the list options, so registry indexes may shift while those settings survive. Saving
// favourites rebuilds the lists whether the write succeeds or not. Shredding formulas are
// evaluated against a sample draw before the settings file is written, and help pages are resolved
// from the folder given to SetHelpFolder.
std::vector<int> TStatsRoom::MethodList() const {
  std::vector<int> list;
  for (int i = 0; i < Stats().Count(); ++i)
    if (Stats().IsAvailable(i) && Stats().IsFavourite(i)) list.push_back(i);
  // With Ordered the favourites are sorted by list caption, ignoring case; stable_sort keeps
  // registration order among equal captions.
  if (Stats().Ordered) {
    // Captions are indexed by method index and filled only for the listed methods, the only ones
    // the comparator reads.
    std::vector<std::string> captions(static_cast<size_t>(Stats().Count()));
    for (int i : list) captions[static_cast<size_t>(i)] = Stats().ListCaption(i, true);
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
      return CompareTextNoCase(captions[static_cast<size_t>(a)], captions[static_cast<size_t>(b)]) < 0;
    });
  }
  return list;
}

void TStatsRoom::DrawsStatShowTotalLine() {
  // The total line belongs to the full-set comparison, so it cannot be toggled while the
  // comparison is off.
  if (!Window().PrefetchsEnabled)
    throw EVexaError(Tr("График идеального распределения строится только при сравнении с полным набором комбинаций!"));
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("ShowTotalLine", !Window().ShowTotalLine, Window().ShowTotalLine);
}

std::vector<TStatsRoom::TFavouriteGroup> TStatsRoom::FavouriteTree() const {
  std::vector<TFavouriteGroup> groups;
  for (int i = 0; i < Stats().Count(); ++i) {
    if (!Stats().IsAvailable(i)) continue;
    // Groups are matched by heading text, ignoring case, so two groups with the same heading merge
    // into one node.
    const std::string heading = GroupHeading(Stats().Items(i).StatClass->Group);
    auto g = std::find_if(groups.begin(), groups.end(),
                          [&](const TFavouriteGroup& x) { return CompareTextNoCase(x.Heading, heading) == 0; });
    // A new group is appended, so groups follow the first method of each and the methods within a
    // group keep registration order.
    if (g == groups.end()) g = groups.insert(groups.end(), TFavouriteGroup{heading, {}});
    g->Methods.push_back(i);
  }
  return groups;
}

namespace {

// Indexes outside the registry are skipped; a name equal to the method's default name, ignoring
// case, clears the custom name instead of storing a copy of it.
void ApplyNames(TStatList& stats, const std::vector<std::pair<int, std::string>>& names) {
  for (const auto& [i, text] : names) {
    if (i < 0 || i >= stats.Count()) continue;
    TStatMethod& m = stats.Items(i);
    m.CustomName = CompareTextNoCase(text, m.DefaultName()) == 0 ? std::string() : text;
  }
}

}  // namespace

void TStatsRoom::RebuildStatLists() {
  // Registration again: the settings change the parameter ranges and captions.
  std::vector<std::pair<std::string, TStatMethod>> kept;
  for (int i = 0; i < Stats().Count(); ++i) kept.emplace_back(Stats().Items(i).Code(), Stats().Items(i));
  // Registration resets the options too.
  const bool all = Stats().AllFavourite, ordered = Stats().Ordered, group = Stats().ShowGroupName,
             flags = Stats().ShowMethodFlags;
  // MarkAllFavourite first makes every method a favourite, so a method with no kept entry comes
  // out favourite, and a kept code that is no longer registered is dropped.
  Stats().RegisterAll();
  Stats().MarkAllFavourite();
  // The options saved before registration are restored after both calls, so neither call changes
  // them.
  Stats().AllFavourite = all;
  Stats().Ordered = ordered;
  Stats().ShowGroupName = group;
  Stats().ShowMethodFlags = flags;
  for (const auto& [code, m] : kept) {
    const int i = Stats().IndexOfCode(code);
    if (i < 0) continue;
    Stats().Items(i).Favourite = m.Favourite;
    Stats().Items(i).CustomName = m.CustomName;
  }
}

void TStatsRoom::FavouritesApply(const TFavouritesEdit& edit) {
  TOperation op(Ws_, ChangeSettings);
  Ws_.SetStatus(Tr("Подождите пожалуйста..."));
  ApplyNames(Stats(), edit.Names);
  // Checked indexes outside the registry are ignored.
  std::vector<bool> checked(static_cast<size_t>(Stats().Count()), false);
  for (int i : edit.Checked)
    if (i >= 0 && i < Stats().Count()) checked[static_cast<size_t>(i)] = true;
  // allShown is true only when every available method is checked. Example: with available methods
  // 0, 1 and 2 all checked, an unavailable method 3 becomes a favourite too; leaving 2 unchecked
  // makes 3 a non-favourite.
  bool allShown = true;
  for (int i = 0; i < Stats().Count(); ++i)
    if (Stats().IsAvailable(i) && !checked[static_cast<size_t>(i)]) allShown = false;
  // Methods the tree does not show follow "all checked", so that checking everything stays "all".
  for (int i = 0; i < Stats().Count(); ++i)
    Stats().Items(i).Favourite = Stats().IsAvailable(i) ? checked[static_cast<size_t>(i)] : allShown;
  // Normalised before the options are set and the file is saved.
  Stats().NormaliseFavourites();
  Stats().Ordered = edit.Ordered;
  Stats().ShowGroupName = edit.ShowGroupName;
  Stats().ShowMethodFlags = edit.ShowMethodFlags;
  SaveFavouritesAndRebuild();
}

void TStatsRoom::SaveFavouritesAndRebuild() {
  // The lists follow the favourites in memory even when the file cannot be written.
  try {
    // Written to the workspace's own favourites file.
    Stats().SaveFavourites(Ws_.DataFile(FavouritesFileExt), true, false);
  } catch (...) {
    // The lists are rebuilt on failure as well, then the write error is rethrown.
    RebuildStatLists();
    throw;
  }
  RebuildStatLists();
}

void TStatsRoom::FiltersReset() {
  TOperation op(Ws_, ChangeSettings);
  Ws_.SetStatus(Tr("Подождите пожалуйста..."));
  // Saved and rebuilt as in FavouritesApply, so a failed write still leaves the rebuilt lists with
  // every method a favourite.
  Stats().MarkAllFavourite();
  SaveFavouritesAndRebuild();
}

void TStatsRoom::FavouritesNamesImport(const std::filesystem::path& file) {
  TOperation op(Ws_, ChangeSettings);
  // The names go into the registry in memory; the workspace's favourites file is not written here.
  Stats().LoadFavourites(file, false);
}

void TStatsRoom::FavouritesNamesExport(const std::filesystem::path& file,
                                       const std::vector<std::pair<int, std::string>>& names) {
  // No change flag: apart from reloading the favourites file, the registry is left as it was
  // found.
  TOperation op(Ws_, 0);
  // Custom names are saved by index; only names change during the export, so the indexes stay
  // valid until the restore.
  std::vector<std::string> before;
  for (int i = 0; i < Stats().Count(); ++i) before.push_back(Stats().Items(i).CustomName);
  ApplyNames(Stats(), names);
  // The save error is held so that the names are restored before it is rethrown.
  std::exception_ptr failure;
  try {
    Stats().SaveFavourites(file, false, true);
  } catch (...) {
    failure = std::current_exception();
  }
  // The names in memory are those of the favourites file again.
  for (int i = 0; i < Stats().Count(); ++i) Stats().Items(i).CustomName = before[static_cast<size_t>(i)];
  const std::filesystem::path own = Ws_.DataFile(FavouritesFileExt);
  std::error_code ec;
  try {
    // The favourites file is reloaded only if it exists; the error_code overload of exists does
    // not throw. A reload error is kept only when the save itself succeeded.
    if (std::filesystem::exists(own, ec)) Stats().LoadFavourites(own, false);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  // The save failure takes precedence over a reload failure.
  if (failure) std::rethrow_exception(failure);
}

std::string TStatsRoom::CheckShreddingFormula(int number, std::string_view formula) {
  const std::string text(Trim(formula));
  const std::string head = Format(Tr("Формула %d: "), {number});
  // A blank or all-space formula is reported without evaluating it.
  if (text.empty()) return head + Tr("не указана формула!");
  // A sample draw after another: the errors that depend on the numbers are the draw's, not the text's.
  TComb n{1, 2, 3, 4, 5, 6}, p{7, 8, 9, 10, 11, 12}, t{13, 14, 15, 16, 17, 18};
  const TFormula f(text);
  const TFormulaResult r = f.Evaluate(FormulaVars(n, p, t));
  // Only syntax and missing-parenthesis errors reject a formula; any other evaluation result
  // passes.
  if (r.Error == TFormulaError::Syntax || r.Error == TFormulaError::MissingParen)
    return head + FormulaErrorText(r.Error) + " (\"" + text + "\")";
  return {};
}

void TStatsRoom::EditShredding(const TShredding& shredding) {
  // All three formulas and digit counts are checked before anything is written, so one invalid
  // entry leaves file and memory unchanged; each formula's text is checked before its digits.
  for (int k = 0; k < 3; ++k) {
    const std::string message = CheckShreddingFormula(k + 1, shredding.Formulas[static_cast<size_t>(k)]);
    if (!message.empty()) throw EVexaError(message);
    const int digits = shredding.Digits[static_cast<size_t>(k)];
    if (digits < ShreddingMinDigits || digits > ShreddingMaxDigits)
      throw EVexaError(Format(Tr("Формула %d: количество знаков после запятой от %d до %d!"),
                              {k + 1, ShreddingMinDigits, ShreddingMaxDigits}));
  }
  TOperation op(Ws_, ChangeSettings);
  TShredding trimmed = shredding;
  // Stored trimmed, as the check ran on the trimmed text.
  for (std::string& f : trimmed.Formulas) f = std::string(Trim(f));
  Ws_.SetStatus(Tr("Сохранение файла конфигурации..."));
  try {
    TIniFile ini(Ws_.DataFile(SettingsFileExt), SettingsFileMode);
    WriteShredding(ini, trimmed);
    ini.UpdateFile(SettingsFileMode);
  } catch (const EVexaError& e) {
    throw EVexaError(Format(Tr(ConfigWriteErrorFormat), {std::string(e.what())}));
  }
  // Memory is updated only after the file is written; the lists are then registered again so
  // captions and ranges follow the new settings.
  Stats().Shredding = trimmed;
  RebuildStatLists();
  unsigned shr = 0;
  // The mask has the bit of the group whose id is "shr"; if several match the last one wins, if
  // none it stays 0. Example: a match at group 11 gives 1 << 11 = 2048.
  for (int g = 0; g < StatGroupCount; ++g)
    if (GroupId(g) == "shr") shr = 1u << g;
  // That group's files are refreshed, with force false, only while the comparison is enabled.
  if (Window().PrefetchsEnabled) RefreshFullSetFiles(false, shr);
}

void TStatsRoom::SetHelpFolder(const std::filesystem::path& folder) {
  // The built-in language's pages are in the folder itself, another
  // language's in its subfolder named by the abbreviation (help/ENU).
  std::error_code ec;
  // Defaults to the folder itself, replaced by the language subfolder only when that subfolder has
  // its own index.html.
  HelpFolder_ = folder;
  if (const TLanguage* language = LanguageOf(InterfaceLanguage());
      !folder.empty() && language != nullptr && language->Lcid != BuiltInLanguage &&
      std::filesystem::exists(folder / language->Abbr / "index.html", ec))
    HelpFolder_ = folder / language->Abbr;
  const std::filesystem::path guide = HelpFolder_ / "index.html";
  // HelpFile is the guide path only when a folder was given and the guide exists, otherwise empty;
  // a filesystem error counts as not found instead of throwing.
  Stats().HelpFile = !folder.empty() && std::filesystem::exists(guide, ec) ? guide.string() : std::string();
}

std::string TStatsRoom::HelpPage(int methodIndex) const {
  // An empty folder or an index outside the registry gives "" without touching the disk.
  if (HelpFolder_.empty() || methodIndex < 0 || methodIndex >= Stats().Count()) return {};
  const TStatMethod& m = Stats().Items(methodIndex);
  // The file name is a fixed prefix, the topic built from the method's class and parameter, and
  // ".htm".
  const std::filesystem::path page = HelpFolder_ / ("Filters_1049_" + HelpTopicFor(*m.StatClass, m.Param) + ".htm");
  std::error_code ec;
  return std::filesystem::exists(page, ec) ? page.string() : std::string();
}

}  // namespace vexa
