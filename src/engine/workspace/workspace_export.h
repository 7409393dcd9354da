// The export room: the seven tables as the window shows them, for the
// spreadsheet export. The window may put its own column widths and
// selection into the table; the `vexa` command takes them as they come.
// Parameters are stored in the settings file, section
// TExportTable::SectionName().
// Reached as ws.Export() (workspace/workspace.h).
#pragma once

#include <filesystem>
#include <string>

#include "export/export_params.h"
#include "export/export_table.h"
#include "export/xlsx_export.h"
#include "workspace/workspace_room.h"

namespace vexa {

class TExportRoom : public TRoomBase {
 public:
  explicit TExportRoom(TWorkspace& ws) : TRoomBase(ws) {}

  TExportTable DrawsTable() const;
  TExportTable CombsTable() const;
  // The statistics list of method i (Statistics().Recalculate, windowLength 0: DrawsStatLen).
  TExportTable StatsTable(int methodIndex, int windowLength = 0);
  TExportTable RatingsTable() const;
  TExportTable StakesTable() const;
  TExportTable CardTable();
  TExportTable LayoutTable(int length);  // length 0: LayoutLen
  // Opening the parameters dialog: the initial values, then, with
  // allowSave, those stored in the settings file (restore mode).
  TExportParams ParamsFor(const TExportTable& table, bool allowSave = true);
  // The dialog's OK with saving allowed: stores the parameters with
  // RestoreParameters. Throws ExportSaveErrorFormat.
  void StoreParams(const TExportTable& table, const TExportParams& params);
  // "Загрузить из файла" / "Сохранить в файле": an ".exp" file, file mode.
  void LoadParamsFile(const std::filesystem::path& file, const TExportTable& table, TExportParams& params);
  void SaveParamsFile(const std::filesystem::path& file, const TExportTable& table,
                      const TExportParams& params);
  // Writes the workbook (WriteXlsxExport); header: an optional line above the title.
  TExportResult ToXlsx(const TExportTable& table, const TExportParams& params,
                       const std::filesystem::path& file, const std::string& header = {});
  // The workbook an export of the window writes: "<data folder>/Excel/<sheet>
  // <yyyy-mm-dd hh-mm-ss>.xlsx" (workspace_update.cpp), a new name each time.
  std::filesystem::path WorkbookFile(const TExportParams& params) const;
};

}  // namespace vexa
