/*
 * Checks the fixed-size binary stake record and the helpers around it. Encoding and decoding are
 * tested byte for byte, and arbitrary bytes must survive a decode and re-encode unchanged. The
 * money helpers are tested for combination cost, prize lookup and saturation, and the validity
 * check for damaged counts. The grid-cell text and the dialog parsing that builds a manual stake
 * are covered as well.
 */
#include "stakes/stake_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/format.h"
#include "support/values.h"

namespace vexa {
namespace {

// Encodes a record into a string of exactly StakeRecordSize bytes, zero-filled first, so that
// whole layouts can be compared with EXPECT_EQ.
std::string Bytes(const TStakeRec& s) {
  std::string out(StakeRecordSize, '\0');
  EncodeStake(s, reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

using test::List;

// Cost 20000 shows as 2.00, so money is counted in ten-thousandths. The two rows for 3 matches
// check that the first row found is the one paid.
TConfigData PrizeConfig() {
  TConfigData c;
  c.Cost = 20000;  // 2.00
  c.Profits = {{3, 100000}, {5, 1000000}, {3, 999}};
  return c;
}

TEST(StakeRecord, LayoutByteForByte) {
  TStakeRec s;
  s.Kind = StakeScript;
  s.DrawNumber = 0x01020304;
  s.Checked = 1;
  s.CombsCount = 1000;
  s.Numbers = List({1, 2, 3, 4, 5, 6});
  s.DrawNums = {9, 3, 1, 40, 2, 45};
  s.Matched = List({1, 2, 3});
  s.Profit = -20000;
  SetStakeOrigin(s, "Тест");

  // Offsets used below: 0 kind, 4 draw number, 8 checked flag, 12 combination count, 16 and 36 the
  // 32-bit counts of numbers and matches, 20/28/40 their bytes, 48 profit, 56 origin. All
  // multi-byte integers are little-endian.
  std::string expected(StakeRecordSize, '\0');
  expected[0] = 2;
  expected[1] = 3;
  expected.replace(4, 4, "\x04\x03\x02\x01");
  expected[8] = 1;
  expected.replace(12, 4, std::string("\xE8\x03\x00\x00", 4));
  expected.replace(16, 4, std::string("\x06\x00\x00\x00", 4));
  expected.replace(20, 6, "\x01\x02\x03\x04\x05\x06");
  expected.replace(28, 6, "\x09\x03\x01\x28\x02\x2D");
  expected.replace(36, 4, std::string("\x03\x00\x00\x00", 4));
  expected.replace(40, 3, "\x01\x02\x03");
  // Profit -20000 as an 8-byte little-endian two's-complement value.
  expected.replace(48, 8, "\xE0\xB1\xFF\xFF\xFF\xFF\xFF\xFF");
  expected.replace(56, 5, "\x04\xD2\xE5\xF1\xF2");  // cp1251 "Тест"
  EXPECT_EQ(Bytes(s), expected);
  // Decoding the expected bytes must give back an equal record, so the layout is tested in both
  // directions.
  EXPECT_EQ(DecodeStake(reinterpret_cast<const unsigned char*>(expected.data())), s);
  EXPECT_EQ(StakeOrigin(s), "Тест");
}

TEST(StakeRecord, AnyBytesReadBackAsTheyWere) {
  // Reserved bytes and bytes past a count or a length come from other writers too.
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    std::string in(StakeRecordSize, '\0');
    // Every byte is random, including reserved bytes and bytes past a count, so the decoder must
    // keep them rather than zero them.
    for (char& c : in) c = static_cast<char>(rng() & 0xFF);
    const TStakeRec s = DecodeStake(reinterpret_cast<const unsigned char*>(in.data()));
    EXPECT_EQ(Bytes(s), in);
  }
}

TEST(StakeRecord, SeparatorRecord) {
  // A separator encodes as kind byte 2 with draw number and overlap both -1 and nothing else. It
  // is never checkable, and it shows as an empty row with no colour (-1).
  const TStakeRec sep = MakeSeparator();
  std::string expected(StakeRecordSize, '\0');
  expected[0] = 2;
  expected.replace(4, 4, "\xFF\xFF\xFF\xFF");
  expected.replace(36, 4, "\xFF\xFF\xFF\xFF");  // overlap -1
  EXPECT_EQ(Bytes(sep), expected);
  EXPECT_TRUE(IsSeparator(sep));
  EXPECT_FALSE(IsCheckable(sep));
  for (const std::string& cell : StakeGridCells(sep)) EXPECT_EQ(cell, "");
  EXPECT_EQ(StakeRowColor(sep), -1);
}

TEST(StakeRecord, OriginIsCutTo255Characters) {
  TStakeRec s;
  SetStakeOrigin(s, std::string(300, 'x'));
  // Origin[0] is the length byte of a length-prefixed text, so 300 characters are stored as 255.
  EXPECT_EQ(s.Origin[0], 255);
  EXPECT_EQ(StakeOrigin(s), std::string(255, 'x'));
  SetStakeOrigin(s, "ab");
  EXPECT_EQ(s.Origin[3], 0) << "bytes past a shorter text are cleared";
}

TEST(StakeMoney, CostAndProfitBeforeAndAfterChecking) {
  const TConfigData c = PrizeConfig();
  const TStakeRec s = NewStake(StakeManual, 10, 0, List({1, 2, 3, 4, 5, 6}), "x", c);
  // An unchecked stake starts at minus its cost, and its overlap of -1 marks it as not yet
  // checked.
  EXPECT_EQ(s.Profit, -20000);
  EXPECT_EQ(Overlap(s), -1);
  EXPECT_EQ(CheckedProfit(c, 6, 3), 80000) << "the first row for 3 counts, not the later one";
  EXPECT_EQ(CheckedProfit(c, 6, 4), -20000);
  // Five matches pay 1000000; minus the 20000 cost, that leaves 980000.
  EXPECT_EQ(CheckedProfit(c, 6, 5), 980000);
  SetFormatSettings({".", ","});
  EXPECT_EQ(MoneyText(80000), "8.00");
  EXPECT_EQ(MoneyText(-20000), "-2.00");
  SetFormatSettings({",", " "});
  EXPECT_EQ(MoneyText(80000), "8,00");
  // Restores the default separators, because format settings are global and later tests expect "."
  // decimals.
  SetFormatSettings({".", ","});
}

TEST(StakeMoney, SevenAndEightNumbersCostTheirCombinations) {
  TConfigData c;
  c.Cost = 12345;  // 1.2345
  EXPECT_EQ(StakeCost(c, 6), 12345);
  // A 7-number stake covers C(7,6)=7 six-number combinations, and an 8-number stake covers
  // C(8,6)=28.
  EXPECT_EQ(StakeCost(c, 7), 7 * 12345);
  EXPECT_EQ(StakeCost(c, 8), 28 * 12345);
  // 7 × 12345 = 86415, taken off as the starting profit.
  EXPECT_EQ(NewStake(StakeManual, 1, 0, List({1, 2, 3, 4, 5, 6, 7}), "x", c).Profit, -86415);
}

// An extreme "Cost" in the settings file and eight numbers: the money
// saturates instead of wrapping round.
TEST(StakeMoney, ExtremeAmountsSaturate) {
  TConfigData c;
  c.Cost = INT64_MAX / 10;
  c.Profits = {{3, INT64_MAX}};
  // 28 × (INT64_MAX/10) would overflow, so the cost clamps to INT64_MAX.
  EXPECT_EQ(StakeCost(c, 8), INT64_MAX);
  EXPECT_EQ(CheckedProfit(c, 8, 0), -INT64_MAX);
  // INT64_MAX prize minus the INT64_MAX/10 cost is exact, so no clamping happens here.
  EXPECT_EQ(CheckedProfit(c, 6, 3), INT64_MAX - INT64_MAX / 10);
  c.Cost = INT64_MIN / 10;
  EXPECT_EQ(StakeCost(c, 8), INT64_MIN);
  // INT64_MAX minus a negative cost overflows upward and clamps to INT64_MAX.
  EXPECT_EQ(CheckedProfit(c, 8, 3), INT64_MAX);
  EXPECT_EQ(StakeCost(c, INT32_MAX), INT64_MIN) << "a count from a damaged record";
  EXPECT_EQ(MoneyAdd(INT64_MAX - 1, 5), INT64_MAX);
  EXPECT_EQ(MoneyAdd(INT64_MIN + 1, -5), INT64_MIN);
  EXPECT_EQ(MoneyMul(-3, INT64_MAX), INT64_MIN);
}

TEST(StakeRecord, CountsOutsideWhatTheProgramWritesAreDamaged) {
  struct TCase {
    int32_t Numbers;
    int32_t Overlap;
    uint8_t Checked;
    bool Valid;
  };
  // Valid records hold 0 to 8 numbers. An unchecked record has overlap -1, and a checked one 0 to
  // 6. Checked with -1, an overlap of 7 or -2, and number counts of 9, -1 or INT32_MAX are all
  // rejected.
  const TCase cases[] = {
      {6, -1, 0, true},  {8, 6, 1, true},         {0, -1, 0, true},  {9, -1, 0, false},
      {-1, -1, 0, false}, {INT32_MAX, -1, 0, false}, {6, 7, 1, false}, {6, -2, 0, false},
      {6, -1, 1, false},
  };
  for (const TCase& c : cases) {
    TStakeRec s;
    s.Numbers.Count = c.Numbers;
    s.Matched.Count = c.Overlap;
    s.Checked = c.Checked;
    EXPECT_EQ(StakeRecordValid(s), c.Valid) << c.Numbers << " " << c.Overlap << " " << int{c.Checked};
  }
}

TEST(StakeGrid, CellsOfACheckedStake) {
  TStakeRec s = NewStake(StakeTable, 1234, 77, List({3, 8, 15, 22, 30, 41}), "Регуляр 1", PrizeConfig());
  s.Checked = 1;
  s.DrawNums = {41, 2, 3, 19, 8, 33};
  s.Matched = List({3, 8, 41});
  s.Profit = 80000;
  const auto cells = StakeGridCells(s);
  // Columns: draw, kind name, numbers joined by ';', combination count, drawn numbers in stored
  // order, overlap, matched numbers joined by spaces, money text, origin.
  const std::array<std::string, StakeGridColumns> expected = {
      "1234", "Регуляр", "3;8;15;22;30;41", "77", "41;2;3;19;8;33", "3", "3 8 41", "8.00", "Регуляр 1"};
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(StakeRowColor(s), 0xEAEAFF);
}

TEST(StakeDialog, NumbersField) {
  struct TCase {
    const char* Text;
    int Max;
    bool Ok;
    TNumList Numbers;
  };
  // Numbers may be split by ';' or ',' with spaces around them, and come out sorted. An empty
  // field, spaces alone as separators, a non-number, a duplicate, a value outside 1..45, or a
  // count outside MainCount..Max all fail.
  const TCase cases[] = {
      {"6;5;4;3;2;1", 6, true, List({1, 2, 3, 4, 5, 6})},
      {" 45 , 1;7 ; 20,33,2", 6, true, List({1, 2, 7, 20, 33, 45})},
      {"1;2;3;4;5", 6, false, {}},
      {"1;2;3;4;5;6;7", 6, false, {}},
      {"1;2;3;4;5;6;7", 8, true, List({1, 2, 3, 4, 5, 6, 7})},
      {"1;2;3;4;5;5", 6, false, {}},
      {"0;2;3;4;5;6", 6, false, {}},
      {"1;2;3;4;5;46", 6, false, {}},
      {"1;2;3;;4;5", 6, false, {}},
      {"1 2 3 4 5 6", 6, false, {}},
      {"1;2;3;4;5;x", 6, false, {}},
  };
  for (const TCase& c : cases) {
    TNumList got;
    const std::string message = ParseStakeNumbers(c.Text, MainCount, c.Max, got);
    EXPECT_EQ(message.empty(), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(got, c.Numbers) << c.Text;
    }
    if (!c.Ok) {
      EXPECT_EQ(message, "Введена некорректная комбинация!");
    }
  }
  // Non-numeric fields are skipped: 1+2+40 = 43.
  EXPECT_EQ(StakeNumbersSum("1;2;x;40"), 43);
}

TEST(StakeDialog, ManualStakeTakesDrawCommentAndSortedNumbers) {
  const TConfigData c = PrizeConfig();
  const TStakeRec prefilled = NewStake(StakeManual, 99, 500, {}, ManualStakeOrigin, c);
  TStakeRec out;
  TManualStakeInput in{1000, "9;8;7;6;5;4", "мой выбор", 3};
  // The draw number, numbers and comment come from the input. The combination count (500) is kept
  // from the prefilled record, and profit is reset to minus the cost.
  const TStakeInputCheck ok = MakeManualStake(prefilled, in, c, out);
  EXPECT_EQ(ok.Message, "");
  EXPECT_EQ(out.DrawNumber, 1000);
  EXPECT_EQ(out.Kind, StakeManual);
  EXPECT_EQ(out.CombsCount, 500);
  EXPECT_EQ(out.Numbers, List({4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(StakeOrigin(out), "мой выбор");
  EXPECT_EQ(out.Profit, -20000);

  struct TBad {
    TManualStakeInput Input;
    std::string Message;
    TStakeField Focus;
  };
  // Each failure names the field to focus. The last case fails because 2147483647 plus a second
  // draw would pass the 32-bit limit.
  const TBad bad[] = {
      {{1000, "1;2;3", "x", 1}, "Введена некорректная комбинация!", TStakeField::Numbers},
      {{1000, "1;2;3;4;5;6", "", 1}, "Необходимо ввести комментарий!", TStakeField::Comment},
      {{0, "1;2;3;4;5;6", "x", 1}, "Номер тиража должен быть от 1 до 2147483647!", TStakeField::DrawNumber},
      {{1000, "1;2;3;4;5;6", "x", 65536}, "Количество тиражей должно быть от 1 до 65535!", TStakeField::DrawsCount},
      {{2147483647, "1;2;3;4;5;6", "x", 2},
       "Номер последнего тиража ставки больше 2147483647!",
       TStakeField::DrawsCount},
  };
  for (const TBad& b : bad) {
    const TStakeInputCheck check = MakeManualStake(prefilled, b.Input, c, out);
    EXPECT_EQ(check.Message, b.Message);
    EXPECT_EQ(check.Focus, b.Focus);
  }
  // A multi-draw stake also needs a comment; ManualStakeOrigin counts as one.
  EXPECT_EQ(CheckMultiStake({5, 1, ""}).Message, "Необходимо ввести комментарий!");
  EXPECT_EQ(CheckMultiStake({5, 1, ManualStakeOrigin}).Message, "");
}

}  // namespace
}  // namespace vexa
