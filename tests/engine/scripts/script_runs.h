// A back-test of a script on a folder of its own, and what it leaves: the
// ground of the tests that compare the fast path with the plain one.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codec.h"
#include "support/workspace_fixture.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_scripts.h"

namespace vexa::test {

struct TScriptRun {
  TScriptRunResult Result;
  std::string Stakes;  // the stakes and ratings files as written
  std::string Ratings;
  std::vector<std::string> Log;  // the execution log without its time stamps
  std::vector<TComb> Combs;
  std::vector<TLogRow> CombsLog;
  std::vector<std::string> Messages;  // message boxes, as shown
  int Offset = 0;                     // the archive's offset after the test
  int Polls = 0;                      // the stop polls answered (with StopAfter)
};

struct TScriptRunSetUp {
  TFolderSpec Folder;
  uint64_t ScriptSeed = 1;
  int Passes = 2;
  bool Stops = false;  // whether the test is expected to end by a stop
  int AheadWorkers = -1;  // threads filtering passes ahead; 0 none
  int StopAfter = -1;     // the user's stop after so many polls (TScriptedUi)
};

inline TScriptRun RunScriptTest(const std::vector<std::string>& script, bool speedUps, const TScriptRunSetUp& setUp) {
  TTempDir dir;
  TScriptRun out;
  {
    TScriptedUi ui;
    const std::unique_ptr<TWorkspace> opened = OpenWorkspace(dir, ui, setUp.Folder);
    ui.StopAfter = setUp.StopAfter;
    TWorkspace& ws = *opened;
    for (const std::string& line : script) ws.Scripts().Add(line);
    TRunOverrides overrides;
    overrides.ScriptLogEnabled = true;
    overrides.ScriptSeed = setUp.ScriptSeed;
    overrides.ScriptSpeedUps = speedUps;
    overrides.ScriptAheadWorkers = setUp.AheadWorkers;
    ws.SetRunOverrides(overrides);
    const TScriptRunResult r = ws.Scripts().Test(setUp.Passes);
    EXPECT_EQ(r.Stopped, setUp.Stops);
    out.Result = r;
    const auto list = ws.Combs().List().Combs();
    out.Combs.assign(list.begin(), list.end());
    out.CombsLog = ws.Combs().List().Log();
    for (const TScriptedUi::TMessage& m : ui.Messages) out.Messages.push_back(m.Text);
    out.Offset = ws.Archive().DrawsOffset();
    out.Polls = ui.Polls;
    const std::string text = Cp1251ToUtf8(ReadBytes(r.LogFile));
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      out.Log.push_back(text.substr(start + 23, end - start - 23));
  }
  out.Stakes = ReadBytes(dir / "Korvane_6x45.lsk");
  out.Ratings = ReadBytes(dir / "Korvane_6x45.lrt");
  return out;
}

inline void ExpectSameRuns(const TScriptRun& plain, const TScriptRun& fast) {
  EXPECT_FALSE(plain.Stakes.empty());
  EXPECT_EQ(fast.Stakes, plain.Stakes);
  EXPECT_EQ(fast.Ratings, plain.Ratings);
  ASSERT_EQ(fast.Log.size(), plain.Log.size());
  for (size_t i = 0; i < plain.Log.size(); ++i) ASSERT_EQ(fast.Log[i], plain.Log[i]) << "entry " << i;
  EXPECT_EQ(fast.Combs, plain.Combs);
  EXPECT_EQ(fast.CombsLog, plain.CombsLog);
}

}  // namespace vexa::test
