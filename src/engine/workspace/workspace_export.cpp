// The spreadsheet export of the main window's tables.
#include <memory>

#include "core/error.h"
#include "core/file_io.h"
#include "core/i18n.h"
#include "workspace/workspace_export.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_draws.h"
#include "workspace/workspace_stakes.h"
#include "workspace/workspace_stats.h"
#include "workspace/workspace_views.h"

namespace vexa {
namespace {

// Default list column widths in pixels, as the window starts with them.
constexpr int DrawsNumberWidth = 54;
constexpr int DrawsNumWidth = 24;
constexpr int DrawsSumWidth = 30;
constexpr int DrawsDateWidth = 100;
constexpr int CombsRowWidth = 80;
constexpr int CombsNumWidth = 30;
constexpr int CombsSumWidth = 40;
constexpr int StatValueWidth = 120;
constexpr int StatColumnWidth = 80;
constexpr int RatingNameWidth = 150;
constexpr int RatingColumnWidth = 60;
constexpr int CardColumnWidth = 18;

TExportColumn Column(std::string caption, int width, int alignment = ExportAlignLeft) {
  return TExportColumn{std::move(caption), alignment, width};
}

}  // namespace

TExportTable TExportRoom::DrawsTable() const {
  TExportTable t;
  t.ControlName = "lvDraws";
  t.TabCaption = Tr("Архив тиражей");
  t.Columns.push_back(Column(Tr("Тираж"), DrawsNumberWidth));
  for (int k = 1; k <= MainCount; ++k) t.Columns.push_back(Column(std::to_string(k), DrawsNumWidth));
  t.Columns.push_back(Column("E1", DrawsNumWidth));
  t.Columns.push_back(Column("E2", DrawsNumWidth));
  t.Columns.push_back(Column("S", DrawsSumWidth));
  t.Columns.push_back(Column(Tr("Дата тиража"), DrawsDateWidth));
  t.RowCount = Archive().Count();
  const bool sorted = Ws_.Draws().Sorted();
  const TDrawsArchive* archive = &Archive();
  t.Cell = [archive, sorted](int64_t row, int column) -> std::string {
    const TDraw d = archive->RowDraw(static_cast<int>(row), sorted);
    if (column == 0) return std::to_string(d.Number);
    if (column <= MainCount) return std::to_string(d.Nums[static_cast<size_t>(column - 1)]);
    if (column <= MainCount + SuppCount) return std::to_string(d.Supp[static_cast<size_t>(column - MainCount - 1)]);
    if (column == MainCount + SuppCount + 1) {
      int sum = 0;
      for (uint8_t n : d.Nums) sum += n;
      return std::to_string(sum);
    }
    if (column == MainCount + SuppCount + 2) return DrawDateText(d);
    return {};
  };
  return t;
}

TExportTable TExportRoom::CombsTable() const {
  TExportTable t;
  t.ControlName = "lvCombs";
  t.TabCaption = Tr("Комбинации");
  t.Columns.push_back(Column(Tr("№ п.п."), CombsRowWidth));
  for (int k = 1; k <= MainCount; ++k) t.Columns.push_back(Column(std::to_string(k), CombsNumWidth));
  t.Columns.push_back(Column("S", CombsSumWidth));
  t.RowCount = CombsList().Count();
  const TCombsList* combs = &CombsList();
  t.Cell = [combs](int64_t row, int column) -> std::string {
    if (column == 0) return std::to_string(row + 1);
    const TComb& c = (*combs)[static_cast<int>(row)];
    if (column <= MainCount) return std::to_string(c[static_cast<size_t>(column - 1)]);
    if (column == MainCount + 1) {
      int sum = 0;
      for (auto n : c) sum += n;
      return std::to_string(sum);
    }
    return {};
  };
  return t;
}

TExportTable TExportRoom::StatsTable(int methodIndex, int windowLength) {
  auto rows = std::make_shared<TStatRows>(Ws_.Statistics().Recalculate(methodIndex, windowLength, Window().PrefetchsEnabled));
  TExportTable t;
  t.ControlName = "lvDrawsStat";
  t.TabCaption = Tr("Статистика");
  for (int c = 0; c < StatColumnCount; ++c) {
    int width = c == scValue ? StatValueWidth : StatColumnWidth;
    if (!rows->Comparison && (c == scExpected || c == scDeviation || c == scDeviationPercent)) width = 0;
    t.Columns.push_back(Column(Tr(StatColumnCaptions[static_cast<size_t>(c)]), width));
  }
  t.RowCount = static_cast<int64_t>(rows->Rows.size());
  t.Cell = [rows](int64_t row, int column) -> std::string {
    if (column < 0 || column >= StatColumnCount) return {};
    return rows->Rows[static_cast<size_t>(row)].Texts[static_cast<size_t>(column)];
  };
  return t;
}

TExportTable TExportRoom::RatingsTable() const {
  TExportTable t;
  t.ControlName = "lvRatings";
  t.TabCaption = Tr("Рейтинг");
  for (size_t c = 0; c < RatingColumnCaptions.size(); ++c)
    t.Columns.push_back(Column(Tr(RatingColumnCaptions[c]), c == 0 ? RatingNameWidth : RatingColumnWidth));
  t.RowCount = Ws_.Stakes().Ratings().Count();
  const TRatings* ratings = &Ws_.Stakes().Ratings();
  const int mode = Window().RatingsEffMode;
  t.Cell = [ratings, mode](int64_t row, int column) -> std::string {
    const TListRow texts = RatingRow(ratings->Items()[static_cast<size_t>(row)], mode);
    return column >= 0 && column < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(column)] : std::string();
  };
  return t;
}

TExportTable TExportRoom::StakesTable() const {
  TExportTable t;
  t.ControlName = "sgStakes";
  t.TabCaption = Tr("Ставки");
  t.Kind = TExportKind::Grid;
  for (int c = 0; c < StakeGridColumns; ++c)
    t.Columns.push_back(Column(Tr(StakeGridCaptions[static_cast<size_t>(c)]), StakeGridWidths[static_cast<size_t>(c)]));
  t.RowCount = StakesFile().Count() + 1;
  // The grid's cell callback reads the file a chunk at a time.
  struct TChunk {
    int First = -1;
    std::vector<std::array<std::string, StakeGridColumns>> Cells;
  };
  auto chunk = std::make_shared<TChunk>();
  const TStakesFile* stakes = &StakesFile();
  t.Cell = [chunk, stakes](int64_t row, int column) -> std::string {
    if (row == 0) return column >= 0 && column < StakeGridColumns ? Tr(StakeGridCaptions[static_cast<size_t>(column)]) : "";
    constexpr int Size = 4096;
    const int index = static_cast<int>(row - 1);
    if (chunk->First < 0 || index < chunk->First || index >= chunk->First + static_cast<int>(chunk->Cells.size())) {
      chunk->First = index / Size * Size;
      chunk->Cells.clear();
      for (const TStakeRec& s : stakes->ReadStakes(chunk->First, Size)) chunk->Cells.push_back(StakeGridCells(s));
    }
    const size_t at = static_cast<size_t>(index - chunk->First);
    if (at >= chunk->Cells.size() || column < 0 || column >= StakeGridColumns) return {};
    return chunk->Cells[at][static_cast<size_t>(column)];
  };
  return t;
}

namespace {

// A card or layout grid as a table of its cell texts; row 0 holds the captions.
template <typename Grid>
TExportTable GridTable(Grid grid, const char* control, const char* caption, int firstWidth, int width) {
  auto shared = std::make_shared<Grid>(std::move(grid));
  TExportTable t;
  t.ControlName = control;
  t.TabCaption = caption;
  t.Kind = TExportKind::Grid;
  for (int c = 0; c < shared->ColumnCount(); ++c)
    t.Columns.push_back(Column(shared->CellText(0, c), c == 0 ? firstWidth : width));
  t.RowCount = shared->RowCount();
  t.Cell = [shared](int64_t row, int column) { return shared->CellText(static_cast<int>(row), column); };
  return t;
}

}  // namespace

TExportTable TExportRoom::CardTable() {
  return GridTable(Ws_.Views().BuildCard(), "sgCard", Tr("Карта"), DrawsNumberWidth, CardColumnWidth);
}

TExportTable TExportRoom::LayoutTable(int length) {
  return GridTable(Ws_.Views().BuildLayout(length > 0 ? length : Window().LayoutLen), "sgLayout", Tr("Схема"), LayoutFirstColumnWidth,
                   LayoutColumnWidth);
}

TExportParams TExportRoom::ParamsFor(const TExportTable& table, bool allowSave) {
  TExportParams params = InitialExportParams(table, allowSave);
  if (allowSave) {
    const TIniFile ini(Ws_.DataFile(SettingsFileExt));
    ReadExportParams(ini, table.SectionName(), params, TExportLoadMode::Restore, Relay());
  }
  RestoreCheckedFirst(params.Fields);
  return params;
}

void TExportRoom::StoreParams(const TExportTable& table, const TExportParams& params) {
  TOperation op(Ws_, ChangeSettings);
  SaveExportParams(Ws_.DataFile(SettingsFileExt), table.SectionName(), params, true);
}

void TExportRoom::LoadParamsFile(const std::filesystem::path& file, const TExportTable& table,
                                 TExportParams& params) {
  LoadExportParams(file, table.SectionName(), params, Relay());
}

void TExportRoom::SaveParamsFile(const std::filesystem::path& file, const TExportTable& table,
                                 const TExportParams& params) {
  SaveExportParams(file, table.SectionName(), params, false);
}

TExportResult TExportRoom::ToXlsx(const TExportTable& table, const TExportParams& params,
                                  const std::filesystem::path& file, const std::string& header) {
  TWorkspace::TBusy busy(Ws_);
  // A kill during the export leaves its temporary file; the note lets the
  // next start find it. Without the note the export still goes ahead.
  try {
    NotePendingWrite(Ws_.DataDir(), ProgramBaseName, file);
  } catch (const EVexaError&) {
  }
  TExportResult result;
  try {
    result = WriteXlsxExport(file, table, params, header, Relay());
  } catch (...) {
    ForgetPendingWrite(Ws_.DataDir(), ProgramBaseName);
    throw;
  }
  ForgetPendingWrite(Ws_.DataDir(), ProgramBaseName);
  return result;
}

}  // namespace vexa
