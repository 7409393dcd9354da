// A back-test over every family of methods gives the same stakes, ratings,
// execution log, combinations list and operations log on the fast path
// (bit lists, cached answers, the methods' groups over the full set) as on
// the plain one (the list filtered combination by combination).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "acquire/demo_draws.h"
#include "core/codec.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/workspace_fixture.h"
#include "combs/filter.h"
#include "scripts/script_runner.h"
#include "script_runs.h"
#include "workspace/workspace.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_scripts.h"

namespace vexa {
namespace {

using test::ExpectSameRuns;
using test::ReadBytes;
using test::RunScriptTest;
using test::TScriptedUi;
using test::TScriptRun;
using test::TTempDir;

// The same folder for every comparison: 240 draws of seed 13, script seed 5.
TScriptRun RunTest(const std::vector<std::string>& script, bool speedUps, int passes, bool stops = false) {
  return RunScriptTest(script, speedUps,
                       {.Folder = {.Draws = 240, .Seed = 13}, .ScriptSeed = 5, .Passes = passes, .Stops = stops});
}

// Up to three methods of each group that a filter can use: a line per
// group, its first method kept by a count condition (one filter of many
// values), the others walked step by step (a filter per value).
std::vector<std::string> ScriptOverEveryGroup() {
  TDrawsArray none;
  TStatList stats(none);
  stats.RegisterAll();
  std::map<int, std::vector<std::string>> codes;
  for (int i = 0; i < stats.Count(); ++i) {
    const TStatClass& cls = *stats.Items(i).StatClass;
    if (!cls.Available) continue;
    std::vector<std::string>& group = codes[cls.Group];
    // Spread over the group: every fifth method.
    if (group.size() < 3 && (i % 5 == 0 || group.empty())) group.push_back(stats.Items(i).Code());
  }
  std::vector<std::string> lines;
  for (const auto& [group, list] : codes) {
    std::string line = group % 2 == 0 ? "FULL:0#FIRST" : "EXCL:2#LAST";
    for (size_t k = 0; k < list.size(); ++k)
      line += k == 0 ? "|TMF1#" + list[k] + ":30#CMV:2#SF:1" : "|TSD1#" + list[k] + ":25#LNO:#ST:3";
    for (size_t k = list.size(); k < 7; ++k) line += "| ";
    lines.push_back(line + "|group " + std::to_string(group));
  }
  return lines;
}

TEST(ScriptFastPath, SameResultsForEveryFamily) {
  const std::vector<std::string> script = ScriptOverEveryGroup();
  ASSERT_GE(script.size(), 13u);
  const TScriptRun plain = RunTest(script, false, 2);
  const TScriptRun fast = RunTest(script, true, 2);
  ExpectSameRuns(plain, fast);
}

// The scripts of the back-test benchmarks (bench/fixtures).
TEST(ScriptFastPath, SameResultsForTheBenchmarkScripts) {
  const std::vector<std::string> script = {
      "FULL:0#RAND|TMF1#NUMS:20#CMV:3#SF:1| | | | | | |hot numbers",
      "EXCL:5#FIRST#NEX|TSD1#SUMS:50-150;50#LNO:#ST:5|TMD2#EVEN:100#CLV:20#SF:1| | | | | |sums then even",
      "FULL:0#LAST|BSD1#NUMS:10,30#LLV:2#ST:5|TMF1#SMAL:200#CMV:30;50;70#SF:1|TMF1#POS1:100#CMP:2#SF:1| | | | |three",
      "FULL:0#RAND|TMF1#CHAN:30#CMV:3#SF:1|TSD1#DIFM:50#LNO:#ST:3| | | | | |channels then differences",
      "FULL:0#FIRST|TMD1#SEQL:40#CLV:2#SF:1|TMF1#COL1:60#CMV:5#SF:1|TSD1#KNM2:100#LNO:#ST:3| | | | |sequences",
      "EXCL:3#LAST|TMF1#POS3:80#CMV:3#SF:1|TMF1#PRIM:100#CMV:10#SF:1|TMD1#DIGS:30#CLV:2#SF:1| | | | |positions",
      "FULL:0#RAND|TMF1#SUMC:40#CMV:2#SF:1|TMF1#DIFA:40#CMV:10#SF:1|TMF1#EVNV:100#CMV:2#SF:1|TMD1#CHNV:50#CLV:3#SF:1| "
      "| | |sum changes",
  };
  const TScriptRun plain = RunTest(script, false, 3);
  const TScriptRun fast = RunTest(script, true, 3);
  ExpectSameRuns(plain, fast);
}

// A line that goes on with the current list takes, at a pass's start, the
// list the previous pass ended with (kept as bits between passes); a STOP
// result there ends the test in the middle of a pass.
TEST(ScriptFastPath, SameResultsWhenAPassGoesOnFromThePreviousOne) {
  const struct {
    const char* First;
    bool Stops;
    int Passes;
  } cases[] = {
      {"CURR:0#FIRST|TSD1#SUMS:20#LNO:#ST:2| | | | | | |the last list again", false, 3},
      {"CURR:0#STOP|TSD1#SUMS:20#LNO:#ST:2| | | | | | |stops in pass 2", true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.First);
    const std::vector<std::string> script = {
        c.First,
        "FULL:0#LAST|TMF1#NUMS:20#CMV:3#SF:1|TSD1#EVEN:30#LNO:#ST:2| | | | | |hot numbers",
        "CURR:0#RAND|TSD1#SMAL:30#LNO:#ST:2| | | | | | |and on",
    };
    const TScriptRun plain = RunTest(script, false, 3, c.Stops);
    const TScriptRun fast = RunTest(script, true, 3, c.Stops);
    ExpectSameRuns(plain, fast);
    EXPECT_FALSE(fast.Combs.empty());
    EXPECT_EQ(fast.Result.Passes, c.Passes);
    EXPECT_EQ(plain.Result.Passes, c.Passes);
  }
}

// ---- Passes filtered ahead on workers ------------------------------------------------

// The lines of bench/fixtures/backtest.lss: RAND, NEX, FIRST, LAST stakes.
const std::vector<std::string> BacktestLines = {
    "FULL:0#RAND|TMF1#NUMS:20#CMV:3#SF:1| | | | | | |hot numbers",
    "EXCL:5#FIRST#NEX|TSD1#SUMS:50-150;50#LNO:#ST:5|TMD2#EVEN:100#CLV:20#SF:1| | | | | |sums then even",
    "FULL:0#LAST|BSD1#NUMS:10,30#LLV:2#ST:5|TMF1#SMAL:200#CMV:30;50;70#SF:1|TMF1#POS1:100#CMP:2#SF:1| | | | |three",
};

TScriptRun RunAhead(const std::vector<std::string>& script, int workers, int passes, bool stops,
                    int stopAfter = -1, int draws = 240) {
  return RunScriptTest(script, true,
                       {.Folder = {.Draws = draws, .Seed = 13},
                        .ScriptSeed = 5,
                        .Passes = passes,
                        .Stops = stops,
                        .AheadWorkers = workers,
                        .StopAfter = stopAfter});
}

// Workers filtering the next passes while this thread makes the stakes give
// what the passes one after another give: stakes (RAND's generator, NEX
// against the stakes before), ratings, log, list and its operations, messages;
// a STOP result or an error leaves nothing of the passes filtered ahead.
TEST(ScriptAhead, SameResultsAsPassAfterPass) {
  std::vector<std::string> withStop = BacktestLines;
  withStop.insert(withStop.begin() + 1, "FULL:0#STOP|TMF1#NUMS:20#CMV:3#SF:1| | | | | | |more than one: stop");
  // On 241 draws its list keeps one combination at offsets 4 and 3, 29 at 2.
  std::vector<std::string> laterStop = BacktestLines;
  laterStop.push_back("FULL:0#STOP|TSD1#SUMS:20#LNO:#SC:30|TSD1#POS1:30#LNO:#SC:1| | | | | |stops in pass 3");
  std::vector<std::string> withError = BacktestLines;
  withError.push_back("FULL:0#FIRST|TMF1#NUMS:20#CMV:3#SF:1|TSD1#QQQQ:20#LNO:#ST:2| | | | | |no such method");
  const std::vector<std::string> families = {
      "FULL:0#RAND|TMF1#CHAN:30#CMV:3#SF:1|TSD1#DIFM:50#LNO:#ST:3| | | | | |channels then differences",
      "FULL:0#FIRST|TMD1#SEQL:40#CLV:2#SF:1|TMF1#COL1:60#CMV:5#SF:1|TSD1#KNM2:100#LNO:#ST:3| | | | |sequences",
      "EXCL:3#LAST|TMF1#POS3:80#CMV:3#SF:1|TMF1#PRIM:100#CMV:10#SF:1|TMD1#DIGS:30#CLV:2#SF:1| | | | |positions",
      "",
      "FULL:0#RAND|TMF1#SUMC:40#CMV:2#SF:1|TMF1#DIFA:40#CMV:10#SF:1|TMF1#EVNV:100#CMV:2#SF:1|TMD1#CHNV:50#CLV:3#SF:1| "
      "| | |sum changes",
      "EXCL:5#ALL#NEX|BSD1#NUMS:10#LLV:2#ST:4|TSF0#NUMS:20#LNO:#ST:6| | | | | |all, new only",
  };
  const struct {
    const char* Name;
    std::vector<std::string> Script;
    int Passes;
    bool Stops;
    int PassesRun;
    int Draws = 240;
  } cases[] = {
      {"backtest", BacktestLines, 5, false, 5},
      {"families", families, 3, false, 3},
      {"every group", ScriptOverEveryGroup(), 2, false, 2},
      {"STOP in the first pass", withStop, 4, true, 1},
      {"STOP in pass 3 of 4", laterStop, 4, true, 3, 241},
      {"error in a later line", withError, 4, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TScriptRun one = RunAhead(c.Script, 0, c.Passes, c.Stops, -1, c.Draws);
    const TScriptRun ahead = RunAhead(c.Script, 2, c.Passes, c.Stops, -1, c.Draws);
    EXPECT_FALSE(one.Result.Ahead);
    EXPECT_TRUE(ahead.Result.Ahead);
    ExpectSameRuns(one, ahead);
    EXPECT_EQ(ahead.Messages, one.Messages);
    EXPECT_EQ(ahead.Result.Stakes, one.Result.Stakes);
    EXPECT_EQ(ahead.Result.Passes, c.PassesRun);
    EXPECT_EQ(one.Result.Passes, c.PassesRun);
    EXPECT_EQ(ahead.Offset, one.Offset);
    if (c.Stops) {
      EXPECT_EQ(ahead.Messages.size(), 1u);
    }
  }
}

// More workers than cores: passes finish out of order and wait for their turn.
TEST(ScriptAhead, MoreWorkersThanCores) {
  const TScriptRun one = RunAhead(BacktestLines, 0, 6, false);
  const TScriptRun ahead = RunAhead(BacktestLines, 5, 6, false);
  EXPECT_TRUE(ahead.Result.Ahead);
  ExpectSameRuns(one, ahead);
  EXPECT_EQ(ahead.Result.Passes, 6);
}

// A script whose line goes on from the current list runs pass after pass.
TEST(ScriptAhead, APassThatGoesOnFromTheLastRunsInOrder) {
  const std::vector<std::string> script = {
      "CURR:0#FIRST|TSD1#SUMS:20#LNO:#ST:2| | | | | | |the last list again",
      BacktestLines[0],
  };
  const TScriptRun run = RunAhead(script, 2, 3, false);
  EXPECT_FALSE(run.Result.Ahead);
  EXPECT_EQ(run.Result.Passes, 3);
}

// The user's stop in the middle of a test: the pass it came in is the last
// one with an effect, and the offset stays there.
TEST(ScriptAhead, TheUsersStopLeavesNothingOfALaterPass) {
  const int passes = 6;
  const TScriptRun counted = RunAhead(BacktestLines, 2, passes, false, 1 << 30);
  ASSERT_TRUE(counted.Result.Ahead);
  const int pollsPerPass = counted.Polls / passes;
  ASSERT_GT(pollsPerPass, 3);
  for (int stopAfter : {pollsPerPass / 2, pollsPerPass * 5 / 2}) {
    SCOPED_TRACE(stopAfter);
    const TScriptRun run = RunAhead(BacktestLines, 2, passes, true, stopAfter);
    ASSERT_TRUE(run.Result.Ahead);
    ASSERT_GE(run.Result.Passes, 1);
    ASSERT_LT(run.Result.Passes, passes);
    // The log's passes are n, n-1, ... up to the stopped one (its header may
    // be written just before the stop); the offset stays at that pass (or at
    // the next one when the stop came between setting it and its header).
    std::vector<int> offsets;
    for (const std::string& line : run.Log)
      if (const size_t at = line.find("для смещения "); at != std::string::npos)
        offsets.push_back(std::stoi(line.substr(at + std::string("для смещения ").size())));
    ASSERT_GE(static_cast<int>(offsets.size()), run.Result.Passes);
    ASSERT_LE(static_cast<int>(offsets.size()), run.Result.Passes + 1);
    for (size_t k = 0; k < offsets.size(); ++k) EXPECT_EQ(offsets[k], passes - static_cast<int>(k));
    EXPECT_TRUE(run.Offset == offsets.back() || run.Offset == offsets.back() - 1) << run.Offset;
    // The stakes made so far are the first ones of the whole test, in order.
    int madeWhole = 0, made = 0;
    std::vector<std::string> whole, part;
    for (const std::string& line : counted.Log)
      if (line.rfind("{+} ", 0) == 0) whole.push_back(line);
    for (const std::string& line : run.Log)
      if (line.rfind("{+} ", 0) == 0) part.push_back(line);
    madeWhole = static_cast<int>(whole.size());
    made = static_cast<int>(part.size());
    ASSERT_LE(made, madeWhole);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin()));
    EXPECT_EQ(made, run.Result.Stakes);
  }
}

// The window gets the pass and line starts and else a few texts a second,
// not a text per filter step.
TEST(ScriptFastPath, FewStatusTextsPerPass) {
  test::TOpenWorkspace folder({.Draws = 240, .Seed = 13});
  auto& [dir, ui, ws] = folder;
  ws.Scripts().Add("FULL:0#FIRST|TSD1#NUMS:20#LNO:#ST:8|TSD1#SUMS:20#LNO:#ST:8| | | | | |a");
  ws.Scripts().Add("FULL:0#LAST|BSD1#EVEN:30#LNO:#ST:3|TSD1#NUMS:10,20,30#LNO:#ST:6| | | | | |b");
  TRunOverrides overrides;
  overrides.ScriptSeed = 3;
  overrides.ScriptAheadWorkers = 2;
  ws.SetRunOverrides(overrides);
  const int passes = 6;
  ui.Statuses.clear();
  const auto start = std::chrono::steady_clock::now();
  const TScriptRunResult result = ws.Scripts().Test(passes);
  EXPECT_EQ(result.Passes, passes);
  EXPECT_TRUE(result.Ahead) << "the passes were filtered ahead";
  const auto quarters =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count() / 250;
  int bar = 0, steps = 0;
  for (const std::string& s : ui.Statuses) {
    if (s.rfind("Цикл: ", 0) == 0) ++bar;
    if (s == FilteringStatus || s == UndoSavingStatus || s == StatCalcStatus) ++steps;
  }
  // A pass start, two line starts, the end; without the limit, two texts per
  // filter step (6 passes of 8 + 8 + 3 + 3 * 6 steps).
  EXPECT_LE(bar, passes * 3 + 2 + quarters);
  EXPECT_LE(steps, quarters + 1);
  EXPECT_TRUE(std::any_of(ui.Statuses.begin(), ui.Statuses.end(), [](const std::string& s) {
    return s.rfind("Цикл: 6 | Строка: 2 | ", 0) == 0 && s.ends_with("Сценарий завершен!");
  })) << "the end always shows";
}

}  // namespace
}  // namespace vexa
