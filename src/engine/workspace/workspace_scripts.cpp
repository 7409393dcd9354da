// The workspace's script list: the start-up step and the editing commands of
// the script tab.
#include <algorithm>

#include "core/error.h"
#include "core/format.h"
#include "core/i18n.h"
#include "workspace/workspace_scripts.h"
#include "workspace/workspace_stakes.h"

namespace vexa {
namespace {

constexpr const char* WarningTitle = N_("Предупреждение");

}  // namespace

// A failed load of the working script file at start-up is counted and shown as an error, and
// start-up continues instead of stopping here.
void TScriptsRoom::LoadData(TDoorKey) {
  try {
    List_.LoadWorking(Relay());
  } catch (const EVexaError& e) {
    CountFailure();
    Ui().Message(TMessageKind::Error, e.what());
  }
}

// Each view row is built from the line at `index` together with the current statistics, so the
// same line can show different columns after the statistics change.
std::array<std::string, ScriptColumns> TScriptsRoom::ViewRow(int index) const {
  return ScriptRow(List_.Line(index), Stats());
}

void TScriptsRoom::Open(const std::filesystem::path& file) {
  // Each editing command holds a TOperation tagged ChangeScript for the whole call; Save uses 0
  // because writing the list to another file leaves the list itself unchanged.
  TOperation op(Ws_, ChangeScript);
  List_.Open(file, Relay());
}

void TScriptsRoom::Save(const std::filesystem::path& file) {
  TOperation op(Ws_, 0);
  List_.Save(file, Relay());
}

int TScriptsRoom::Add(std::string_view line) {
  TOperation op(Ws_, ChangeScript);
  return List_.Add(line);
}

int TScriptsRoom::AddSeparator() {
  TOperation op(Ws_, ChangeScript);
  return List_.AddSeparator();
}

int TScriptsRoom::Load(const std::filesystem::path& file) {
  TOperation op(Ws_, ChangeScript);
  return List_.Load(file, Relay());
}

int TScriptsRoom::Clone(int index, std::string_view line) {
  TOperation op(Ws_, ChangeScript);
  return List_.Clone(index, line);
}

void TScriptsRoom::Edit(int index, std::string_view line) {
  TOperation op(Ws_, ChangeScript);
  List_.Edit(index, line);
}

int TScriptsRoom::Del(const std::vector<int>& indexes) {
  RequireIdle();
  // A sorted copy without duplicates means a row picked twice counts once; for example {4, 1, 4}
  // becomes {1, 4}, and the question names 2 lines.
  std::vector<int> unique = indexes;
  std::sort(unique.begin(), unique.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  // An empty selection returns 0 without asking anything.
  if (unique.empty()) return 0;
  for (int index : unique) List_.Line(index);  // a bad index fails before the question
  if (!Ui().Ask(StakesDeleteQuestion(static_cast<int>(unique.size())), Tr(WarningTitle), true)) return 0;
  // The operation starts only after the user agrees, so a declined question leaves the list and
  // its file as they were.
  TOperation op(Ws_, ChangeScript);
  return List_.Delete(unique, Relay());
}

bool TScriptsRoom::Clr() {
  RequireIdle();
  // An empty list returns false with no question.
  if (List_.Empty()) return false;
  if (!Ui().Ask(StakesDeleteQuestion(List_.Count()), Tr(WarningTitle), true)) return false;
  TOperation op(Ws_, ChangeScript);
  List_.Clear(Relay());
  return true;
}

int TScriptsRoom::Up(int index) {
  TOperation op(Ws_, ChangeScript);
  return List_.MoveUp(index);
}

int TScriptsRoom::Down(int index) {
  TOperation op(Ws_, ChangeScript);
  return List_.MoveDown(index);
}

TPartial TScriptsRoom::FromRatings(const std::vector<int>& rows) {
  // The status is set once for the whole batch, inside the operation.
  TOperation op(Ws_, ChangeScript);
  Ws_.SetStatus(Tr(RatingLinesStatus));
  TPartial added;
  for (int row : rows) {
    // Rows outside the ratings table are skipped silently and get no failure entry, unlike names
    // without a filter.
    if (row < 0 || row >= Ws_.Stakes().Ratings().Count()) continue;
    const std::string& name = Ws_.Stakes().Ratings()[static_cast<size_t>(row)].Name;
    const std::string line = RatingScriptLine(name);
    // An empty line means the name yields no filter; it is recorded and the loop goes on. For
    // example, rows {0, 7, 2} on 5 ratings skip 7, and if row 2's name has no filter, Done is 1
    // with one failure.
    if (line.empty()) {
      added.Failures.emplace_back(Format(Tr(RatingLineError), {name}));
      continue;
    }
    // Add's returned index is not needed here; only the count goes into Done.
    List_.Add(line);
    ++added.Done;
  }
  return added;
}

}  // namespace vexa
