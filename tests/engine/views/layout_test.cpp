// The number layout, its colours and the five comparison lists.
#include <gtest/gtest.h>

#include "support/values.h"
#include "views/layout.h"

namespace vexa {
namespace {

using test::Draw;

// Oldest first.
const TDrawsArray LayoutDraws = {
    Draw(1, {12, 31, 5, 6, 7, 8}),
    Draw(2, {12, 31, 9, 10, 11, 13}),
    Draw(3, {5, 14, 15, 16, 17, 18}),
    Draw(4, {7, 23, 40, 41, 42, 43}),
};

// Builds an archive of the given draws. The offset is the number of newest draws it skips.
TDrawsArchive Archive(const TDrawsArray& draws, int offset) {
  TDrawsArchive a;
  a.SetDraws(draws);
  a.SetDrawsOffset(offset);
  return a;
}

// Reads the whole grid as text, one vector per row.
std::vector<std::vector<std::string>> Texts(const TLayoutGrid& g) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < g.RowCount(); ++r) {
    auto& row = rows.emplace_back();
    for (int c = 0; c < g.ColumnCount(); ++c) row.push_back(g.CellText(r, c));
  }
  return rows;
}

TEST(Occurrences, NewestFirstInStoredOrder) {
  // Each item is a number, its count and the last draw it came in. Index 3 is the newest draw of
  // the four, and -1 selects none. Items go newest draw first, and within a draw in stored order,
  // each number only at its first meeting. Draw 4 fills items 0 to 5, draw 3 adds 5 and then 14 to
  // 18, draw 2 adds 12, 31 and 9 to 13, and draw 1 adds 6 and 8. That gives 20 distinct numbers.
  const TShemaArray t = CountOccurrences(LayoutDraws, 3, 100);
  ASSERT_EQ(t.size(), 20u);
  EXPECT_EQ(t[0], (TShemaItem{7, 2, 4}));
  EXPECT_EQ(t[1], (TShemaItem{23, 1, 4}));
  EXPECT_EQ(t[6], (TShemaItem{5, 2, 3}));
  EXPECT_EQ(t[12], (TShemaItem{12, 2, 2}));
  EXPECT_EQ(t[19], (TShemaItem{8, 1, 1}));
  EXPECT_TRUE(CountOccurrences(LayoutDraws, -1, 100).empty()) << "no analysed draw";
  EXPECT_TRUE(CountOccurrences({}, 0, 100).empty());
  // A window length of INT_MAX still counts just the four draws.
  EXPECT_EQ(CountOccurrences(LayoutDraws, 3, 2147483647).size(), 20u) << "no overflow of the window start";
}

// Row 0 lists last-draw numbers in descending order, and column 0 lists counts, highest first.
// Each cell joins the numbers with that count and that last draw. With an offset, the numbers of
// the newer draw just outside the window appear in brackets wherever they sit. At offset 1, the 7
// of draw 4 shows as [7] in the cell of draw 1.
TEST(Layout, GridByCountAndLastDraw) {
  const struct {
    int Offset, Length;
    std::vector<std::vector<std::string>> Rows;
    const char* Why;
  } cases[] = {
      {0, 100,
       {{"", "4", "3", "2", "1"},
        {"2", "7", "5", "12, 31", ""},
        {"1", "23, 40, 41, 42, 43", "14, 15, 16, 17, 18", "9, 10, 11, 13", "6, 8"}},
       "offset 0: nothing bracketed; 12 and 31 share a cell in order of first meeting"},
      {1, 100,
       {{"", "3", "2", "1"}, {"2", "5", "12, 31", ""}, {"1", "14, 15, 16, 17, 18", "9, 10, 11, 13", "6, [7], 8"}},
       "offset 1: the next draw's 7 bracketed next to plain numbers"},
      {3, 100, {{"", "1"}, {"1", "[12], [31], 5, 6, 7, 8"}}, "offset 3: the third-newest draw's numbers"},
      {0, 2, {{"", "4", "3"}, {"1", "7, 23, 40, 41, 42, 43", "5, 14, 15, 16, 17, 18"}}, "a short window"},
  };
  for (const auto& c : cases) EXPECT_EQ(Texts(BuildLayout(Archive(LayoutDraws, c.Offset), c.Length)), c.Rows) << c.Why;
}

TEST(Layout, NumberOutsideTheWindowAppearsNowhere) {
  // A length of 1 keeps only draw 4, and 12 is not in it.
  const TLayoutGrid g = BuildLayout(Archive(LayoutDraws, 0), 1);
  for (const auto& row : Texts(g))
    for (const std::string& cell : row) EXPECT_EQ(cell.find("12"), std::string::npos) << cell;
}

TEST(Layout, EmptyArchiveShrinksToTheHeaderCell) {
  const TLayoutGrid g = BuildLayout(Archive({}, 0), 100);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.ColumnCount(), 1);
  EXPECT_EQ(g.CellText(0, 0), "");
  // A cell outside the single header cell still reads as empty text.
  EXPECT_EQ(g.CellText(1, 1), "");
}

TEST(Layout, SameDrawNumberTwiceIsOneColumn) {
  // Both draws carry number 7, so they share a column. The 1 they share counts twice. The other
  // numbers follow newest first, so the second draw's 8 to 12 come before 2 to 6.
  const TLayoutGrid g = BuildLayout(Archive({Draw(7, {1, 2, 3, 4, 5, 6}), Draw(7, {1, 8, 9, 10, 11, 12})}, 0), 100);
  EXPECT_EQ(Texts(g), (std::vector<std::vector<std::string>>{
                          {"", "7"}, {"2", "1"}, {"1", "8, 9, 10, 11, 12, 2, 3, 4, 5, 6"}}));
}

// A grid of n distinct counts and n distinct last draws: (n + 1) x (n + 1).
TLayoutGrid Square(int n) {
  // Number i % 45 + 1, count i and last draw i. The counts and last draws are all distinct, so
  // each item gets its own row and column on the diagonal.
  TShemaArray t;
  for (int i = 1; i <= n; ++i) t.push_back({i % 45 + 1, i, i});
  return TLayoutGrid(t, {});
}

TEST(LayoutColours, GradientRoundsHalfToEven) {
  const TLayoutGrid g = Square(9);  // 10 rows, 10 columns
  ASSERT_EQ(g.RowCount(), 10);
  const struct {
    int Row, Column;
    TRgb Rgb;
  } cases[] = {
      {3, 3, {208, 208, 146}},  // 208.5 and 146.5 go to the even neighbour
      {1, 1, {240, 240, 116}},  // 239.5 and 115.5
      {9, 2, {116, 224, 240}},  // 115.5, 224, 239.5
      {5, 7, {178, 146, 178}},  // 177.5, 146.5
  };
  for (const auto& c : cases) EXPECT_EQ(LayoutCellColor(g, c.Row, c.Column, true), c.Rgb) << c.Row << "," << c.Column;
  const TLayoutGrid small = Square(2);  // 3 x 3
  EXPECT_EQ(LayoutCellColor(small, 1, 2, true), (TRgb{203, 152, 152}));
}

// The 5 by 5 blocks counted from row 1 and column 1 are green when (row - 1) / 5 + (column - 1) /
// 5 is even and red when it is odd. For example, (10, 11) gives 1 + 2 = 3, which is red.
TEST(LayoutColours, CheckerboardOfFiveByFiveBlocks) {
  const TLayoutGrid g = Square(100);
  const TRgb red{255, 234, 234};
  const TRgb green{234, 255, 234};
  const struct {
    int Row, Column;
    TRgb Rgb;
  } cases[] = {
      {1, 1, green}, {1, 5, green}, {1, 6, red},    {6, 1, red},    {6, 6, green},  {10, 11, red},
      {11, 11, green}, {95, 95, green}, {95, 96, red}, {96, 96, green}, {100, 91, red}, {100, 100, green},
  };
  for (const auto& c : cases) EXPECT_EQ(LayoutCellColor(g, c.Row, c.Column, false), c.Rgb) << c.Row << "," << c.Column;
}

TEST(LayoutColours, BracketedCellIsLime) {
  const TLayoutGrid g = BuildLayout(Archive(LayoutDraws, 1), 100);
  for (bool gradient : {true, false}) {
    // At offset 1, cell (2, 3) holds the bracketed 7, and it is lime whichever colour mode is on.
    EXPECT_EQ(LayoutCellColor(g, 2, 3, gradient), (TRgb{0, 255, 0})) << "6, [7], 8";
    EXPECT_NE(LayoutCellColor(g, 2, 2, gradient), (TRgb{0, 255, 0}));
  }
}

TEST(CompareLists, CountsPerWindowHighestFirst) {
  // Each length gives one list, with counts highest first. The numbers go newest draw first, in
  // stored order. Each caption names the first and last draw numbers of its window, and a window
  // longer than the archive stops at draw 1.
  const TCompareLists lists = BuildCompareLists(Archive(LayoutDraws, 0), {1, 2, 3, 4, 100});
  EXPECT_EQ(lists[0].Caption, "4 - 4");
  EXPECT_EQ(lists[0].Rows, (std::vector<TCompareRow>{{1, "7, 23, 40, 41, 42, 43"}}));
  EXPECT_EQ(lists[1].Caption, "3 - 4");
  EXPECT_EQ(lists[1].Rows, (std::vector<TCompareRow>{{1, "7, 23, 40, 41, 42, 43, 5, 14, 15, 16, 17, 18"}}));
  EXPECT_EQ(lists[3].Caption, "1 - 4");
  EXPECT_EQ(lists[4].Caption, "1 - 4") << "a window past the oldest draw starts there";
  EXPECT_EQ(lists[4].Rows, (std::vector<TCompareRow>{
                               {2, "7, 5, 12, 31"},
                               {1, "23, 40, 41, 42, 43, 14, 15, 16, 17, 18, 9, 10, 11, 13, 6, 8"},
                           }));
  // At offset 3 only draw 1 is left. Its numbers appear plain, with no brackets.
  const TCompareList offset3 = BuildCompareList(Archive(LayoutDraws, 3), 100);
  EXPECT_EQ(offset3.Caption, "1 - 1");
  EXPECT_EQ(offset3.Rows, (std::vector<TCompareRow>{{1, "12, 31, 5, 6, 7, 8"}}));
}

TEST(CompareLists, EmptyArchiveGivesEmptyLists) {
  // Every default length gives an empty caption and no rows.
  for (const TCompareList& list : BuildCompareLists(Archive({}, 0), DefaultCompareLengths)) {
    EXPECT_EQ(list.Caption, "");
    EXPECT_TRUE(list.Rows.empty());
  }
}

}  // namespace
}  // namespace vexa
