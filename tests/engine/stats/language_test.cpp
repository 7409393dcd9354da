// The engine under the English catalogue: messages, method captions and
// groups in English, the favourites' custom names kept per language.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/error.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/languages.h"
#include "online/script_library.h"
#include "scripts/script_text.h"
#include "stats/stat.h"
#include "stats/stat_list.h"
#include "stats/stat_rows.h"
#include "stats_fixture.h"
#include "support/temp_dir.h"

namespace vexa {
namespace {

const std::filesystem::path EnglishCatalogue =
    std::filesystem::path(VEXA_LOCALE_DIR) / "en" / "LC_MESSAGES" / "vexa.mo";

class LanguageTest : public ::testing::Test, public test::TStatsFixture {
 protected:
  void TearDown() override { SetInterfaceLanguage(BuiltInLanguage, {}); }
  void English() { ASSERT_TRUE(LoadCatalogue(EnglishCatalogue, 1033)); }
};

std::string MessageOf(std::string_view comb) {
  try {
    TextToComb(comb);
  } catch (const EVexaError& e) {
    return e.Message();
  }
  return "";
}

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(LanguageTest, MessagesCaptionsAndGroupsFollowTheLanguage) {
  const int pos3 = list.IndexOfCode("POS3");
  TScriptOptions options;
  options.ClearStakes = true;
  struct TCase {
    std::string Message, Caption, Group, Column, Options;
  };
  const TCase russian{"Некорректная комбинация: \"1 2\"!", "{ num } Число в 3 позиции тиража [ SNG ]",
                      "Сумма чисел тиража", "Значение",
                      "Исходный список; Случайно; Удалить ставки; Все создаваемые ставки"};
  const TCase english{"Invalid combination: \"1 2\"!", "{ num } Number in position 3 of the draw [ SNG ]",
                      "Sum of the draw numbers", "Value", "Starting list; Random; Delete stakes; All stakes made"};
  for (const TCase* c : {&russian, &english, &russian}) {
    if (c == &english) English();
    if (c == &russian) SetInterfaceLanguage(BuiltInLanguage, {});
    EXPECT_EQ(MessageOf("1 2"), c->Message);
    EXPECT_EQ(list.ListCaption(pos3, true), c->Caption);
    EXPECT_EQ(GroupCaption(1), c->Group);
    EXPECT_STREQ(Tr(StatColumnCaptions[scValue]), c->Column.c_str());
    EXPECT_EQ(ScriptOptionsText(options), c->Options);
  }
  // The tables keep the built-in texts: vexa prints them as documented.
  English();
  EXPECT_STREQ(StatColumnCaptions[scValue], "Значение");
  EXPECT_EQ(GroupId(1), "sum");
}

TEST_F(LanguageTest, CustomNamesAreKeptPerLanguage) {
  test::TTempDir dir;
  TSilentUserInterface ui;
  const auto file = dir / "Korvane_6x45.flt";
  const int pos2 = list.IndexOfCode("POS2");
  EXPECT_EQ(list.StringsSection(), "STRINGS_RUS");
  list.Items(pos2).CustomName = "Вторая позиция";
  ASSERT_NO_THROW(list.SaveFavourites(file, true, false));

  English();
  EXPECT_EQ(list.StringsSection(), "STRINGS_ENU");
  ASSERT_NO_THROW(list.LoadFavourites(file, true));
  EXPECT_EQ(list.Items(pos2).CustomName, "") << "no English names yet";
  EXPECT_EQ(list.Items(pos2).DisplayName(), "Number in position 2 of the draw");
  list.Items(pos2).CustomName = "Second position";
  ASSERT_NO_THROW(list.SaveFavourites(file, true, false));
  const std::string text = FileText(file);
  EXPECT_NE(text.find("[STRINGS_ENU]"), std::string::npos);
  EXPECT_NE(text.find("[STRINGS_RUS]"), std::string::npos) << "the Russian names stay";

  list.Items(pos2).CustomName.clear();
  ASSERT_NO_THROW(list.LoadFavourites(file, true));
  EXPECT_EQ(list.Items(pos2).CustomName, "Second position");

  SetInterfaceLanguage(BuiltInLanguage, {});
  ASSERT_NO_THROW(list.LoadFavourites(file, true));
  EXPECT_EQ(list.Items(pos2).CustomName, "Вторая позиция");

  // A section set explicitly wins over the interface language.
  list.LanguageAbbr = "ENU";
  EXPECT_EQ(list.StringsSection(), "STRINGS_ENU");
}

TEST_F(LanguageTest, ScriptLanguagesOfferTheInterfaceLanguage) {
  using TList = std::vector<std::pair<int32_t, std::string>>;
  EXPECT_EQ(ScriptLanguages(), (TList{{1049, "Русский"}}));
  English();
  EXPECT_EQ(ScriptLanguages(), (TList{{1049, "Russian"}, {1033, "English"}}));
}

}  // namespace
}  // namespace vexa
