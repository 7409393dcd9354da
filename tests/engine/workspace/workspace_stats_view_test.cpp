#include <gtest/gtest.h>

#include "core/error.h"
#include "core/i18n.h"
#include "core/ini_file.h"
#include "core/languages.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/workspace_fixture.h"
#include "workspace/workspace.h"
#include "workspace/workspace_stats.h"

namespace vexa {
namespace {

using test::ReadBytes;
using test::TScriptedUi;
using test::TTempDir;
using test::WriteBytes;

TEST(WorkspaceStatsView, MethodListFollowsFavouritesAndOrder) {
  test::TOpenWorkspace folder({.Files = {{"Korvane_6x45.flt", "[FILTERS]\r\nFavorites=SUMS,NUMS\r\nOrdered=0\r\n"}}});
  auto& [dir, ui, ws] = folder;
  const std::vector<int> list = ws.Statistics().MethodList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(ws.Stats().Items(list[0]).Code(), "NUMS");  // registration order
  EXPECT_EQ(ws.Stats().Items(list[1]).Code(), "SUMS");

  ws.Statistics().FiltersReset();
  EXPECT_EQ(static_cast<int>(ws.Statistics().MethodList().size()), ws.Stats().Count());
  EXPECT_EQ(ws.Stats().FavouritesText(), "");
}

TEST(WorkspaceStatsView, FavouritesApplyNamesChecksAndNone) {
  test::TOpenWorkspace folder;
  auto& [dir, ui, ws] = folder;
  const int nums = ws.Statistics().MethodIndex("NUMS");
  const int suma = ws.Statistics().MethodIndex("SUMS");
  const std::string numsDefault = ws.Stats().Items(nums).DefaultName();

  TStatsRoom::TFavouritesEdit edit;
  edit.Checked = {nums, suma};
  edit.Names = {{nums, "Мои числа"}, {suma, "СУММА"}};
  edit.Ordered = true;
  ws.Statistics().FavouritesApply(edit);
  EXPECT_EQ(ws.Stats().Items(ws.Statistics().MethodIndex("NUMS")).CustomName, "Мои числа");
  EXPECT_TRUE(ws.Stats().Ordered);
  EXPECT_EQ(ws.Statistics().MethodList().size(), 2u);
  {
    // What the favourites file keeps: a registry of its own reads it back.
    TScriptedUi other;
    TDrawsArray none;
    TStatList again(none);
    again.RegisterAll();
    ASSERT_NO_THROW(again.LoadFavourites(dir / "Korvane_6x45.flt", true));
    EXPECT_EQ(again.Items(nums).CustomName, "Мои числа");
    EXPECT_TRUE(again.Ordered);
    EXPECT_EQ(again.FavouritesText(), ws.Stats().FavouritesText());
  }

  // A default caption in another case is no custom name; nothing checked means all.
  edit.Checked.clear();
  edit.Names = {{nums, numsDefault}};
  ws.Statistics().FavouritesApply(edit);
  EXPECT_EQ(ws.Stats().Items(nums).CustomName, "");
  EXPECT_EQ(static_cast<int>(ws.Statistics().MethodList().size()), ws.Stats().Count());

  // FiltersReset keeps custom names.
  edit.Checked = {nums};
  edit.Names = {{suma, "Сумма моя"}};
  ws.Statistics().FavouritesApply(edit);
  ws.Statistics().FiltersReset();
  EXPECT_EQ(ws.Stats().Items(suma).CustomName, "Сумма моя");
  EXPECT_EQ(static_cast<int>(ws.Statistics().MethodList().size()), ws.Stats().Count());
}

TEST(WorkspaceStatsView, FavouriteTreeGroupsInFirstUseOrder) {
  test::TOpenWorkspace folder;
  auto& [dir, ui, ws] = folder;
  const auto tree = ws.Statistics().FavouriteTree();
  ASSERT_FALSE(tree.empty());
  EXPECT_NE(tree[0].Heading.find("num"), std::string::npos);
  size_t methods = 0;
  for (const auto& g : tree) methods += g.Methods.size();
  EXPECT_EQ(static_cast<int>(methods), ws.Stats().Count());
}

TEST(WorkspaceStatsView, ShredddingFormulaChecks) {
  struct TCase {
    const char* Formula;
    bool Ok;
  };
  const TCase cases[] = {{"(n1+n2+n3)/(n4+n5+n6)", true}, {"n1*p2-t3", true}, {"(n1+n2", false},
                         {"n1+*", false}, {"", false}, {"  ", false}};
  for (const TCase& c : cases) {
    const std::string message = TStatsRoom::CheckShreddingFormula(2, c.Formula);
    EXPECT_EQ(message.empty(), c.Ok) << c.Formula << ": " << message;
    if (!c.Ok) {
      EXPECT_EQ(message.rfind("Формула 2: ", 0), 0u) << message;
    }
  }
}

TEST(WorkspaceStatsView, EditShreddingWritesAndRenames) {
  test::TOpenWorkspace folder;
  auto& [dir, ui, ws] = folder;
  TShredding s = ws.Stats().Shredding;
  s.Formulas[0] = "(n1+n2", s.Digits[0] = 3;
  EXPECT_THROW(ws.Statistics().EditShredding(s), EVexaError);
  EXPECT_EQ(ws.Stats().Shredding.Digits[0], 2) << "a refused formula changes nothing";
  s.Formulas[0] = " n1*2 ";
  ws.Statistics().EditShredding(s);
  EXPECT_EQ(ws.Stats().Shredding.Formulas[0], "n1*2");
  EXPECT_EQ(ws.Stats().Shredding.Digits[0], 3);
  TShredding stored;
  ReadShredding(dir / "Korvane_6x45.ini", stored);
  EXPECT_EQ(stored.Formulas[0], "n1*2");
  EXPECT_EQ(stored.Digits[0], 3);
  EXPECT_EQ(ws.Stats().Items(ws.Statistics().MethodIndex("SHR1")).Formula, "n1*2");
  s.Digits[1] = 9;
  EXPECT_THROW(ws.Statistics().EditShredding(s), EVexaError);
}

TEST(WorkspaceStatsView, TotalLineOnlyWithComparison) {
  test::TOpenWorkspace folder;
  auto& [dir, ui, ws] = folder;
  EXPECT_THROW(ws.Statistics().DrawsStatShowTotalLine(), EVexaError);
  ws.Statistics().DrawsStatePrefetchsEnabled();
  ASSERT_TRUE(ws.Window().PrefetchsEnabled);
  const bool before = ws.Window().ShowTotalLine;
  ws.Statistics().DrawsStatShowTotalLine();
  EXPECT_EQ(ws.Window().ShowTotalLine, !before);
  EXPECT_NE(ReadBytes(dir / "Korvane_6x45.frm").find("ShowTotalLine="), std::string::npos);
}

TEST(WorkspaceStatsView, HelpPagesFromTheFolder) {
  test::TOpenWorkspace folder;
  auto& [dir, ui, ws] = folder;
  const int nums = ws.Statistics().MethodIndex("NUMS");
  EXPECT_EQ(ws.Statistics().HelpPage(nums), "");
  std::filesystem::create_directories(dir / "help");
  WriteBytes(dir / "help" / "index.html", "<html></html>");
  WriteBytes(dir / "help" / "Filters_1049_NUMS.htm", "<html></html>");
  ws.Statistics().SetHelpFolder(dir / "help");
  EXPECT_EQ(ws.Statistics().HelpPage(nums), (dir / "help" / "Filters_1049_NUMS.htm").string());
  EXPECT_EQ(ws.Stats().HelpFile, (dir / "help" / "index.html").string());
  EXPECT_EQ(ws.Statistics().HelpPage(ws.Statistics().MethodIndex("SUMS")), "");
}

TEST(WorkspaceStatsView, HelpPagesOfTheInterfaceLanguage) {
  struct TBackToRussian {
    ~TBackToRussian() { SetInterfaceLanguage(BuiltInLanguage, {}); }
  } backToRussian;
  test::TOpenWorkspace folder;
  auto& [dir, ui, ws] = folder;
  const int nums = ws.Statistics().MethodIndex("NUMS");
  for (const auto& sub : {dir / "help", dir / "help" / "ENU"}) {
    std::filesystem::create_directories(sub);
    WriteBytes(sub / "index.html", "<html></html>");
    WriteBytes(sub / "Filters_1049_NUMS.htm", "<html></html>");
  }
  ASSERT_TRUE(LoadCatalogue(std::filesystem::path(VEXA_LOCALE_DIR) / "en" / "LC_MESSAGES" / "vexa.mo", 1033));
  ws.Statistics().SetHelpFolder(dir / "help");
  EXPECT_EQ(ws.Stats().HelpFile, (dir / "help" / "ENU" / "index.html").string());
  EXPECT_EQ(ws.Statistics().HelpPage(nums), (dir / "help" / "ENU" / "Filters_1049_NUMS.htm").string());
  // The front end may name the language's folder itself.
  ws.Statistics().SetHelpFolder(dir / "help" / "ENU");
  EXPECT_EQ(ws.Stats().HelpFile, (dir / "help" / "ENU" / "index.html").string());

  SetInterfaceLanguage(BuiltInLanguage, {});
  ws.Statistics().SetHelpFolder(dir / "help");
  EXPECT_EQ(ws.Stats().HelpFile, (dir / "help" / "index.html").string());
  // English without English pages: the built-in ones.
  std::filesystem::remove_all(dir / "help" / "ENU");
  ASSERT_TRUE(LoadCatalogue(std::filesystem::path(VEXA_LOCALE_DIR) / "en" / "LC_MESSAGES" / "vexa.mo", 1033));
  ws.Statistics().SetHelpFolder(dir / "help");
  EXPECT_EQ(ws.Stats().HelpFile, (dir / "help" / "index.html").string());
}

}  // namespace
}  // namespace vexa
