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

void TScriptsRoom::LoadData() {
  try {
    Scripts_.LoadWorking(Ws_.Relay_);
  } catch (const EVexaError& e) {
    ++Ws_.Failures_;
    Ws_.Ui_.Message(TMessageKind::Error, e.what());
  }
}

std::array<std::string, ScriptColumns> TScriptsRoom::ViewRow(int index) const {
  return ScriptRow(Scripts_.Line(index), Ws_.Stats_);
}

void TScriptsRoom::Open(const std::filesystem::path& file) {
  TWorkspace::TOperation op(Ws_, ChangeScript);
  Scripts_.Open(file, Ws_.Relay_);
}

void TScriptsRoom::Save(const std::filesystem::path& file) {
  TWorkspace::TOperation op(Ws_, 0);
  Scripts_.Save(file, Ws_.Relay_);
}

int TScriptsRoom::Add(std::string_view line) {
  TWorkspace::TOperation op(Ws_, ChangeScript);
  return Scripts_.Add(line);
}

int TScriptsRoom::AddSeparator() {
  TWorkspace::TOperation op(Ws_, ChangeScript);
  return Scripts_.AddSeparator();
}

int TScriptsRoom::Load(const std::filesystem::path& file) {
  TWorkspace::TOperation op(Ws_, ChangeScript);
  return Scripts_.Load(file, Ws_.Relay_);
}

int TScriptsRoom::Clone(int index, std::string_view line) {
  TWorkspace::TOperation op(Ws_, ChangeScript);
  return Scripts_.Clone(index, line);
}

void TScriptsRoom::Edit(int index, std::string_view line) {
  TWorkspace::TOperation op(Ws_, ChangeScript);
  Scripts_.Edit(index, line);
}

int TScriptsRoom::Del(const std::vector<int>& indexes) {
  Ws_.RequireIdle();
  std::vector<int> unique = indexes;
  std::sort(unique.begin(), unique.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  if (unique.empty()) return 0;
  for (int index : unique) Scripts_.Line(index);  // a bad index fails before the question
  if (!Ws_.Ui_.Ask(StakesDeleteQuestion(static_cast<int>(unique.size())), Tr(WarningTitle), true)) return 0;
  TWorkspace::TOperation op(Ws_, ChangeScript);
  return Scripts_.Delete(unique, Ws_.Relay_);
}

bool TScriptsRoom::Clr() {
  Ws_.RequireIdle();
  if (Scripts_.Empty()) return false;
  if (!Ws_.Ui_.Ask(StakesDeleteQuestion(Scripts_.Count()), Tr(WarningTitle), true)) return false;
  TWorkspace::TOperation op(Ws_, ChangeScript);
  Scripts_.Clear(Ws_.Relay_);
  return true;
}

int TScriptsRoom::Up(int index) {
  TWorkspace::TOperation op(Ws_, ChangeScript);
  return Scripts_.MoveUp(index);
}

int TScriptsRoom::Down(int index) {
  TWorkspace::TOperation op(Ws_, ChangeScript);
  return Scripts_.MoveDown(index);
}

TPartial TScriptsRoom::FromRatings(const std::vector<int>& rows) {
  TWorkspace::TOperation op(Ws_, ChangeScript);
  Ws_.SetStatus(Tr(RatingLinesStatus));
  TPartial added;
  for (int row : rows) {
    if (row < 0 || row >= Ws_.Stakes().Ratings_.Count()) continue;
    const std::string& name = Ws_.Stakes().Ratings_[static_cast<size_t>(row)].Name;
    const std::string line = RatingScriptLine(name);
    if (line.empty()) {
      added.Failures.emplace_back(Format(Tr(RatingLineError), {name}));
      continue;
    }
    Scripts_.Add(line);
    ++added.Done;
  }
  return added;
}

}  // namespace vexa
