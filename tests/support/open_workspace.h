// A workspace opened as the program starts, on a folder of the test's own
// with generated draws; free of any test framework, so that the GoogleTest
// and the Qt Test suites both use it.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "acquire/demo_draws.h"
#include "combs/combs_list.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "workspace/workspace.h"
#include "workspace/workspace_combs.h"

namespace vexa::test {

// Writes the archive file of the folder.
inline void WriteArchive(const TTempDir& dir, const TDrawsArray& draws) {
  TScriptedUi quiet;
  TDrawsArchive archive(dir / "Korvane_6x45.ldr");
  archive.SetDraws(draws);
  archive.SaveDraws(quiet);
}

// What the folder holds before the workspace opens on it.
struct TFolderSpec {
  int Draws = 0;  // generated draws in the archive; none: no archive file
  int Seed = 1;
  bool SmallList = false;  // the list: every combination of 1..10 (210)
  std::vector<std::pair<std::string, std::string>> Files = {};  // other data files: name, bytes
};

inline void WriteFolder(const TTempDir& dir, const TFolderSpec& spec) {
  for (const auto& [name, bytes] : spec.Files) {
    std::filesystem::create_directories((dir / name).parent_path());
    WriteBytes(dir / name, bytes);
  }
  if (spec.Draws > 0) WriteArchive(dir, GenerateDemoDraws(spec.Draws, spec.Seed));
}

// Opens as the program starts and makes the small list when asked; a start
// that reports a failure ends the test (gtest reports the exception).
inline void OpenAsTheProgram(TWorkspace& ws, const TFolderSpec& spec) {
  if (const int failures = ws.Open(); failures != 0)
    throw std::runtime_error("the workspace opened with " + std::to_string(failures) + " failures");
  if (spec.SmallList) {
    ws.Combs().Gen({GenerateOnlyOf, "1;2;3;4;5;6;7;8;9;10"});
    if (ws.Combs().List().Count() != 210)
      throw std::runtime_error("the small list was not made");
  }
}

// The same where the test holds the folder and the interface (a fixture
// class, a second workspace): the folder written, the workspace opened.
inline std::unique_ptr<TWorkspace> OpenWorkspace(const TTempDir& dir, TUserInterface& ui, const TFolderSpec& spec = {}) {
  WriteFolder(dir, spec);
  auto ws = std::make_unique<TWorkspace>(dir.Path(), ui);
  OpenAsTheProgram(*ws, spec);
  return ws;
}

// A folder of the test's own with the workspace open on it; the user
// interface records (TScriptedUi) or is the test's own. In a test body:
//   test::TOpenWorkspace folder({.Draws = 10, .Seed = 5});
//   auto& [dir, ui, ws] = folder;
template <class TUi = TScriptedUi>
struct TOpenWorkspace {
  explicit TOpenWorkspace(const TFolderSpec& spec = {}) {
    WriteFolder(dir, spec);  // the workspace reads nothing before Open
    OpenAsTheProgram(ws, spec);
  }

  TTempDir dir;
  TUi ui;
  TWorkspace ws{dir.Path(), ui};
};

}  // namespace vexa::test
