// The workspace's stakes, ratings and regular tables: start-up steps and the
// main window's commands of the three tabs.
#include <algorithm>
#include <functional>

#include "core/error.h"
#include "core/file_report.h"
#include "core/format.h"
#include "scripts/script_variants.h"
#include "core/i18n.h"
#include "stakes/ratings_journal.h"
#include "workspace/workspace_stakes.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_scripts.h"

namespace vexa {
namespace {

// Runs `step`; an engine error is rethrown framed with `format`.
template <typename Step>
auto Framed(const char* format, Step step) {
  // The step's result is passed back unchanged; only EVexaError is caught and framed, and other
  // exceptions pass through. The format must hold one %s for the original message.
  try {
    return step();
  } catch (const EVexaError& e) {
    throw EVexaError(Format(format, {e.what()}));
  }
}

constexpr const char* ConfirmTitle = N_("Подтверждение");
constexpr const char* WarningTitle = N_("Предупреждение");

}  // namespace

// ---- Start-up ------------------------------------------------------------------

bool TStakesRoom::OpenFile(TDoorKey) {
  Ws_.SetStatus(Tr("Загрузка файла ставок..."));
  try {
    // A stakes file that cannot be opened ends start-up: the failure is counted, MustQuit is set,
    // and two messages are shown, the second naming the data folder.
    File_.OpenStakesFile();
  } catch (const EVexaError& e) {
    CountFailure();
    SetMustQuit();
    Ui().Message(TMessageKind::Error, Format(Tr(StakesReadErrorFormat), {e.what()}));
    Ui().Message(TMessageKind::Error, Format(Tr(StakesExclusiveFormat), {Ws_.DataDir().string()}));
    return false;
  }
  try {
    // A failed load, unlike a failed open, is only counted and shown, and OpenFile still returns
    // true.
    File_.LoadStakes(Relay());
  } catch (const EVexaError& e) {
    CountFailure();
    Ui().Message(TMessageKind::Error, e.what());
  }
  return true;
}

void TStakesRoom::LoadData(TDoorKey) {
  try {
    const std::filesystem::path file = Ws_.DataFile(RatingsFileExt);
    // Loading runs when either the ratings file or its journal exists, so a journal without its
    // main file still reaches LoadRatings and MendRatings.
    if (std::filesystem::exists(file) || std::filesystem::exists(RatingsJournalFile(file))) {
      LoadRatings(file, Ratings_, Relay());
      MendRatings(file, File_, Ratings_, Relay());
      // The ratings are sorted by the room's column and order, so the order set by
      // RatingsSortRestore must already be in place when this runs.
      SortAndSaveRatings();
      // The ratings file keeps no stake sizes; the stakes still there tell them.
      Ratings_.ForgetStakeSizes();
      if (File_.IsOpen()) {
        // Records are read in chunks of 4096; for example, 10 000 stakes are read at first = 0,
        // 4096 and 8192.
        const int count = File_.Count();
        constexpr int Chunk = 4096;
        for (int first = 0; first < count; first += Chunk)
          for (const TStakeRec& stake : File_.ReadStakes(first, Chunk))
            if (stake.DrawNumber >= 0 && stake.Checked != 0) Ratings_.CountStakeSize(stake);
      }
    }
  } catch (const EVexaError& e) {
    CountFailure();
    Ui().Message(TMessageKind::Error, e.what());
  }
  // The tables load in their own try block, so a ratings failure does not keep them from loading;
  // each failure is counted on its own.
  try {
    LoadTables(Ws_.DataFile(TablesFileExt), Window().TabTables, Tables_, Relay());
  } catch (const EVexaError& e) {
    CountFailure();
    Ui().Message(TMessageKind::Error, e.what());
  }
}

// ---- Checking -------------------------------------------------------------------

TStakeLogOptions TStakesRoom::LogOptions() const { return {Window().StakesLogEnabled, Ws_.DataDir(), ProgramBaseName}; }

int TStakesRoom::CheckNow() {
  // A closed or empty stakes file checks nothing and returns 0 without an error.
  if (!File_.IsOpen() || File_.Empty()) return 0;
  const TStakeCheckResult result = CheckStakes(File_, Archive(), Stats().Config, Ratings_, LogOptions(), Relay());
  // Stakes checked before an error stay checked, so their ratings are kept too.
  if (result.Checked > 0) {
    File_.ReopenStakesFile();
    SortAndSaveRatings();
  }
  // The error is raised only after the reopen and the save. For example, 3 stakes checked before a
  // failure stay on disk and in the ratings, while the caller still gets the error.
  if (!result.Error.empty()) throw EVexaError(result.Error);
  return result.Checked;
}

void TStakesRoom::CheckAfterDownload() {
  try {
    // Any std::exception from the check is shown instead of thrown, so the download never ends in
    // an exception from here.
    CheckNow();
  } catch (const std::exception& e) {
    Ui().Message(TMessageKind::Error, e.what());
  }
}

int TStakesRoom::Check() {
  // Check is the command form; the other commands call CheckNow inside their own operation.
  TOperation op(Ws_, ChangeStakes | ChangeRatings);
  return CheckNow();
}

// ---- Adding stakes ----------------------------------------------------------------

TStakeRec TStakesRoom::Prefill(const TComb* focused) const {
  // Without a focused combination, the number list starts empty.
  const TNumList numbers = focused != nullptr ? CombToNumList(*focused) : TNumList{};
  // The draw number is the archive's next draw after its current offset.
  TStakeRec stake = NewStake(StakeManual, Archive().NextDrawNumber(Archive().DrawsOffset()), CombsList().Count(), numbers,
                             Tr(ManualStakeOrigin), Stats().Config);
  return stake;
}

TStakeRec TStakesRoom::PrefillRandom(std::optional<uint64_t> seed) {
  const int count = CombsList().Count();
  // An empty list throws before the generator is touched, so RAND's sequence does not move.
  if (count <= 0) throw EVexaError(Tr("Список комбинаций пуст: случайную ставку сделать не из чего!"));
  // A given seed resets the generator that RAND shares, so the same seed on the same list picks
  // the same row; without a seed, the pick continues RAND's sequence.
  if (seed) ScriptRandom().seed(*seed);
  const auto row = static_cast<int>(RandomIndex(ScriptRandom(), static_cast<uint64_t>(count)));
  return Prefill(&CombsList()[row]);
}

TStakeInputCheck TStakesRoom::AddCheck(const TStakeRec& prefilled, const TManualStakeInput& input,
                                       int maxNumbers) const {
  // The record is built into a local that is then dropped, using the same MakeManualStake as Add,
  // so the dialog can be checked without touching the file.
  TStakeRec stake;
  return MakeManualStake(prefilled, input, Stats().Config, stake, maxNumbers);
}

TStakeInputCheck TStakesRoom::Add(const TStakeRec& prefilled, const TManualStakeInput& input, int maxNumbers) {
  TStakeRec stake;
  const TStakeInputCheck check = MakeManualStake(prefilled, input, Stats().Config, stake, maxNumbers);
  // A non-empty message means the input was refused: nothing is written and no operation starts.
  if (!check.Message.empty()) return check;
  TOperation op(Ws_, ChangeStakes | ChangeRatings);
  File_.AppendStake(stake, static_cast<int>(input.DrawsCount), false, Relay());
  // CheckNow can throw after the append; the appended stake then stays in the file.
  CheckNow();
  return {};
}

// One stake per combination the callable hands out (count of them), in order.
template <typename CombAt>
TStakeInputCheck TStakesRoom::AddStakesFor(int count, CombAt combAt, const TMultiStakeInput& input) {
  // The batch input is checked once, before any stake is built.
  const TStakeInputCheck check = CheckMultiStake(input);
  if (!check.Message.empty()) return check;
  TOperation op(Ws_, ChangeStakes | ChangeRatings);
  Ws_.SetStatus(Tr("Создание ставок..."));
  for (int i = 0; i < count; ++i) {
    // Every stake gets the input's draw number and comment; combAt(i) supplies only the numbers,
    // so AddMulti reads an array while AddRows and AddAll read the list in place.
    const TStakeRec stake = NewStake(StakeManual, static_cast<int32_t>(input.DrawNumber), CombsList().Count(),
                                     CombToNumList(combAt(i)), input.Comment, Stats().Config);
    File_.AppendStake(stake, static_cast<int>(input.DrawsCount), true, Relay());
  }
  // The stakes are checked once after the whole batch, not once per stake.
  CheckNow();
  return {};
}

TStakeInputCheck TStakesRoom::AddMulti(const TCombsArray& combs, const TMultiStakeInput& input) {
  return AddStakesFor(
      static_cast<int>(combs.size()), [&combs](int i) -> const TComb& { return combs[static_cast<size_t>(i)]; },
      input);
}

TStakeInputCheck TStakesRoom::AddRows(const std::vector<int>& rows, const TMultiStakeInput& input) {
  const int count = CombsList().Count();
  // Every row is checked before any stake is made, so one bad row adds nothing; the message shows
  // it 1-based, for example row 9 as 10.
  for (int row : rows)
    if (row < 0 || row >= count) throw EVexaError(Format(Tr("Нет строки %d в списке комбинаций!"), {row + 1}));
  return AddStakesFor(
      static_cast<int>(rows.size()),
      [this, &rows](int i) -> const TComb& { return CombsList()[rows[static_cast<size_t>(i)]]; }, input);
}

TStakeInputCheck TStakesRoom::AddAll(const TMultiStakeInput& input) {
  return AddStakesFor(CombsList().Count(), [this](int i) -> const TComb& { return CombsList()[i]; }, input);
}

// ---- Deleting stakes ---------------------------------------------------------------

int TStakesRoom::Del(const std::vector<int>& rows) {
  RequireIdle();
  // An empty selection or an empty file returns 0 without asking.
  if (rows.empty() || File_.Empty()) return 0;
  if (!Ui().Ask(StakesDeleteQuestion(static_cast<int>(rows.size())), Tr(WarningTitle), true)) return 0;
  TOperation op(Ws_, ChangeStakes | ChangeRatings);
  // The file's records are numbered from 1.
  std::vector<int> positions;
  positions.reserve(rows.size());
  // 0-based rows become the file's 1-based positions, e.g. {0, 5} becomes {1, 6}; negative rows
  // pass through unchanged.
  for (int row : rows) positions.push_back(row < 0 ? row : row + 1);
  const int removed = DeleteStakeRows(File_, positions, Relay());
  // The check after deletion brings the ratings in line with the removal.
  CheckNow();
  return removed;
}

int TStakesRoom::Filter(TStakeCondition condition, int value) {
  // Filter removes by condition without asking a question.
  if (File_.Empty()) return 0;
  TOperation op(Ws_, ChangeStakes | ChangeRatings);
  const int removed = DeleteStakesWhere(File_, condition, value, Relay());
  CheckNow();
  return removed;
}

bool TStakesRoom::Clear() {
  RequireIdle();
  if (File_.Empty()) return false;
  if (!Ui().Ask(StakesDeleteQuestion(File_.Count()), Tr(WarningTitle), true)) return false;
  {
    TOperation op(Ws_, ChangeStakes | ChangeRatings);
    Ws_.SetStatus(Tr("Удаление ставок..."));
    File_.ClearStakesFile();
    // The file is reopened after clearing, as CheckNow also does after a check.
    File_.ReopenStakesFile();
  }
  RatingsRefresh();
  return true;
}

void TStakesRoom::LogStakes() {
  TOperation op(Ws_, ChangeSettings);
  // WriteWindowFlag receives the toggled value and the flag in memory it updates.
  WriteWindowFlag("StakesLogEnabled", !Window().StakesLogEnabled, Window().StakesLogEnabled);
}

void TStakesRoom::StakesScroll() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("StakesScrollEnabled", !Window().StakesScrollEnabled, Window().StakesScrollEnabled);
}

void TStakesRoom::LogStakesDelete() {
  const std::string pattern = StakeLogPattern(LogOptions());
  // When no log file matches, only a notice is shown and no operation starts.
  if (!AnyFileMatches(pattern)) {
    Ui().Message(TMessageKind::Information, Tr("Файлы журналов не найдены!"));
    return;
  }
  TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr("Поиск файлов журналов..."));
  ReportFileOperation(Relay(), DeleteFilesWithReport(pattern));
}

// ---- Ratings ---------------------------------------------------------------------

void TStakesRoom::SortAndSaveRatings() {
  Ws_.SetStatus(Tr("Сортировка рейтинга..."));
  // Sorting uses the room's current column and order, then the whole ratings file is written.
  Ratings_.SortRatings(RatingsSortColumn_, RatingsSortDescending_);
  SaveRatings(Ws_.DataFile(RatingsFileExt), Ratings_, Relay());
}

void TStakesRoom::RatingsSortRestore(TDoorKey, int column, bool descending) {
  // Restoring sets the order without sorting or saving; the next SortAndSaveRatings uses it.
  RatingsSortColumn_ = column;
  RatingsSortDescending_ = descending;
}

void TStakesRoom::RatingsSort(int column, bool descending) {
  TOperation op(Ws_, ChangeRatings);
  RatingsSortColumn_ = column;
  RatingsSortDescending_ = descending;
  SortAndSaveRatings();
}

bool TStakesRoom::RatingsRefresh() {
  RequireIdle();
  // Ratings that are not empty need a yes; empty ratings are rebuilt without a question.
  if (!Ratings_.Empty() &&
      !Ui().Ask(Tr("Пересчитать рейтинг только по текущим ставкам?\r\rНакопленные ранее данные по удаленным ставкам будут "
                      "потеряны."),
               Tr(ConfirmTitle), false))
    return false;
  TOperation op(Ws_, ChangeRatings);
  Ws_.SetStatus(Tr("Обновление рейтинга..."));
  Framed(Tr("Ошибка обновления рейтинга!\r\r%s"), [&] {
    if (!File_.IsOpen()) throw EVexaError(Tr(StakesNotOpenMessage));
    // The ratings are rebuilt into a fresh object and moved in only after the whole file was read,
    // so an error partway leaves Ratings_ as it was, and Framed frames the message.
    TRatings rebuilt;
    const int count = File_.Count();
    constexpr int Chunk = 4096;
    for (int first = 0; first < count; first += Chunk)
      for (const TStakeRec& stake : File_.ReadStakes(first, Chunk))
        if (stake.DrawNumber >= 0 && stake.Checked != 0) rebuilt.MergeRating(stake);
    Ratings_ = std::move(rebuilt);
    SortAndSaveRatings();
  });
  return true;
}

void TStakesRoom::RatingsEffMode(int mode) {
  // A mode outside 0 .. RatingModes-1 is ignored, and nothing is written.
  if (mode < 0 || mode >= RatingModes) return;
  TOperation op(Ws_, ChangeRatings | ChangeSettings);
  // The file is written before memory is updated, so a failed write leaves the old mode in memory.
  WriteWindowInt(Ws_.DataFile(WindowSettingsFileExt), MainWindowSection, "RatingsEffMode", mode);
  Window().RatingsEffMode = mode;
}

void TStakesRoom::RatingsExport(const std::filesystem::path& file) {
  TOperation op(Ws_, 0);
  vexa::RatingsExport(file, Ratings_.Items(), Relay());
}

// ---- Regular tables ----------------------------------------------------------------

void TStakesRoom::TabTables() {
  TOperation op(Ws_, ChangeTables | ChangeSettings);
  // The toggled flag is stored first, then the rules are emptied and reloaded only when the tab
  // becomes shown.
  const bool value = !Window().TabTables;
  WriteWindowFlag("TabTables", value, Window().TabTables);
  Tables_.clear();
  if (value) {
    LoadTables(Ws_.DataFile(TablesFileExt), true, Tables_, Relay());
  }
}

void TStakesRoom::SaveTablesOrRestore(TTablesArray previous) {
  try {
    SaveTables(Ws_.DataFile(TablesFileExt), Window().TabTables, Tables_, Relay());
  } catch (const EVexaError&) {
    // The rules in memory stay those of the file.
    Tables_ = std::move(previous);
    throw;
  }
}

TTableInputCheck TStakesRoom::TablesAdd(const TTableInput& input, const TCombsArray& selected,
                                        const std::vector<int>& rows) {
  RequireTablesTab();
  const TTableInputCheck check = CheckTableInput(input, static_cast<int>(selected.size()), Tables_);
  if (!check.Message.empty()) return check;
  TOperation op(Ws_, ChangeTables);
  Ws_.SetStatus(Tr("Создание регулярных ставок..."));
  // The rules are copied before the change, so a failed save can put them back.
  TTablesArray previous = Tables_;
  // The comments name the 1-based places of the combinations in the list.
  std::vector<int> positions;
  positions.reserve(rows.size());
  // Row 0 becomes place 1 in the comments.
  for (int row : rows) positions.push_back(row + 1);
  AddTables(Tables_, input, selected, positions);
  SaveTablesOrRestore(std::move(previous));
  return {};
}

void TStakesRoom::TablesDel(const std::vector<int>& indexes) {
  RequireIdle();
  RequireTablesTab();
  if (indexes.empty()) return;
  if (!Ui().Ask(StakesDeleteQuestion(static_cast<int>(indexes.size())), Tr(WarningTitle), true)) return;
  TOperation op(Ws_, ChangeTables);
  Ws_.SetStatus(Tr("Удаление регулярных ставок..."));
  TTablesArray previous = Tables_;
  std::vector<int> order = indexes;
  // Deleting from the highest index down keeps the lower indexes valid, e.g. {1, 3, 3} deletes 3
  // and then 1; duplicates are dropped after sorting.
  std::sort(order.begin(), order.end(), std::greater<>());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  try {
    // If any deletion throws, all the rules are restored and nothing is saved.
    for (int index : order) DeleteTable(Tables_, index);
  } catch (const EVexaError&) {
    Tables_ = std::move(previous);
    throw;
  }
  SaveTablesOrRestore(std::move(previous));
}

TStakesRoom::TTableStakeDraft TStakesRoom::TablesStakePrepare(int index) const {
  RequireTablesTab();
  if (index < 0 || static_cast<size_t>(index) >= Tables_.size())
    throw EVexaError(Format(Tr("Запись со индексом %d в файле данных не найдена!"), {index}));
  const int offset = Archive().DrawsOffset();
  // The rule is advanced on a copy inside the draft; this const method leaves Tables_ untouched.
  TTableStakeDraft draft{index, Tables_[static_cast<size_t>(index)], {}};
  // Without a draw the rule would shift a combination of zeros.
  if (draft.Advanced.UseLastDraw == 1 && Archive().Empty()) throw EVexaError(Tr("Архив тиражей пуст!"));
  AdvanceTable(draft.Advanced, Archive(), offset);
  draft.Stake = TableStake(draft.Advanced, Archive().NextDrawNumber(offset), CombsList().Count(), Stats().Config);
  return draft;
}

TStakeInputCheck TStakesRoom::TablesStakeAdd(const TTableStakeDraft& draft, const TManualStakeInput& input) {
  RequireTablesTab();
  TStakeRec stake;
  const TStakeInputCheck check = MakeManualStake(draft.Stake, input, Stats().Config, stake);
  if (!check.Message.empty()) return check;
  // The index is checked again, because rules can be deleted between prepare and add.
  if (draft.Index < 0 || static_cast<size_t>(draft.Index) >= Tables_.size())
    throw EVexaError(Format(Tr("Запись со индексом %d в файле данных не найдена!"), {draft.Index}));
  TOperation op(Ws_, ChangeTables | ChangeStakes | ChangeRatings);
  TTablesArray previous = Tables_;
  // The advanced rule is saved before the stake is appended; a failed save restores the rule and
  // throws, so no stake is added.
  Tables_[static_cast<size_t>(draft.Index)] = draft.Advanced;
  SaveTablesOrRestore(std::move(previous));
  File_.AppendStake(stake, static_cast<int>(input.DrawsCount), false, Relay());
  CheckNow();
  return {};
}

int TStakesRoom::TablesStakeTest(const std::vector<int>& indexes, int n) {
  RequireTablesTab();
  // A non-positive n or an empty selection returns 0 without an error.
  if (n <= 0 || indexes.empty()) return 0;
  // The largest n is the archive count minus one, floored at 0: 50 draws allow 1 to 49, and 1 draw
  // makes any positive n throw.
  const int most = std::max(Archive().Count() - 1, 0);
  if (n > most) throw EVexaError(Format(Tr("Количество тиражей для теста должно быть от 1 до %d!"), {most}));
  std::vector<int> order = indexes;
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  for (int index : order)
    if (index < 0 || static_cast<size_t>(index) >= Tables_.size())
      throw EVexaError(Format(Tr("Запись со индексом %d в файле данных не найдена!"), {index}));

  TOperation op(Ws_, ChangeTables | ChangeStakes | ChangeRatings);
  Ws_.SetStatus(Tr("Создание ставок по регулярным табличным ставкам..."));
  const int saved = Archive().DrawsOffset();
  int appended = 0;
  std::string failure;
  try {
    // Offsets run from n down to 1, each rule advancing and appending one stake per offset; n = 3
    // with 2 rules gives 6 stakes.
    for (int v = n; v >= 1; --v) {
      Archive().SetDrawsOffset(v);
      for (int index : order) {
        TTableRec& rule = Tables_[static_cast<size_t>(index)];
        AdvanceTable(rule, Archive(), v);
        File_.AppendStake(TableStake(rule, Archive().NextDrawNumber(v), CombsList().Count(), Stats().Config), 1, true,
                            Relay());
        ++appended;
      }
    }
  } catch (const EVexaError& e) {
    failure = e.what();
  }
  // The archive's offset is restored whether the loop ended normally or not.
  Archive().SetDrawsOffset(saved);
  // The rules moved on with every stake made, so memory keeps them even when
  // the save fails; the stakes are checked all the same.
  std::string saveFailure;
  try {
    SaveTables(Ws_.DataFile(TablesFileExt), Window().TabTables, Tables_, Relay());
  } catch (const EVexaError& e) {
    saveFailure = e.what();
  }
  // A loop error is thrown before the check, so CheckNow runs only when the loop finished; a save
  // error is thrown only after the check.
  if (!failure.empty()) throw EVexaError(failure);
  CheckNow();
  if (!saveFailure.empty()) throw EVexaError(saveFailure);
  return appended;
}

void TStakesRoom::RequireTablesTab() const {
  if (!Window().TabTables) throw EVexaError(Tr("Вкладка \"Регуляры\" скрыта!"));
}

}  // namespace vexa
