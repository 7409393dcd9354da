// The statistics tab's commands: recalculation and options, the keep and
// delete filters, the favourites, the method help, the information dialog
// of a draw or a combination and the shredding formulas.
#include <QCoreApplication>
#include <QDir>
#include <QTableView>

#include "dialogs/favourites_dialog.h"
#include "dialogs/help_dialog.h"
#include "dialogs/info_dialog.h"
#include "dialogs/shredding_dialog.h"
#include "models/stat_model.h"
#include "shell/command_table.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/progress_window.h"
#include "shell/texts.h"
#include "tabs/stat_tab.h"
#include "workspace/workspace.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_draws.h"
#include "workspace/workspace_stats.h"

namespace vexa::gui {
namespace {

// The guide and the method pages: beside the program, then the install
// folder of the data files, then beside the build's program folder.
std::filesystem::path FindHelpFolder() {
  const QString app = QCoreApplication::applicationDirPath();
  const QString candidates[] = {app + QStringLiteral("/help"), app + QStringLiteral("/../share/korvane_6x45/help"),
                                app + QStringLiteral("/../help")};
  for (const QString& c : candidates)
    if (QDir(c).exists(QStringLiteral("index.html"))) return QDir(c).canonicalPath().toStdString();
  return {};
}

void ShowInfo(TMainWindow& w, const TComb& numbers, const std::function<TStatInfo()>& read) {
  TWorkspace& ws = w.Workspace();
  TStatInfo info;
  {
    const TWorkspace::TBusy busy(ws);
    if (!w.RunHere([&] { info = read(); })) return;
  }
  TInfoDialog dialog(numbers, std::move(info), ws.Stats().Config.MatrixCols, ws.Stats().Config.ChannelSize, &w);
  dialog.exec();
}

}  // namespace

void RegisterStatCommands(TMainWindow& w, TStatTab& tab) {
  TWorkspace& ws = w.Workspace();
  TCommandTable& t = w.Commands();
  if (ws.Stats().HelpFile.empty()) ws.Statistics().SetHelpFolder(FindHelpFolder());
  auto add = [&t](const char* id, const char* category, const char* caption, const char* key, const char* hint,
                  std::function<void()> handler, std::function<bool()> enabled = {},
                  std::function<bool()> checked = {}) {
    AddCommand(t, id, category, caption, key, hint, std::move(handler), std::move(enabled), std::move(checked));
  };
  auto addLong = [&t](const char* id, const char* category, const char* caption, const char* key, const char* hint,
                      std::function<TLongWork()> prepare, std::function<bool()> enabled = {},
                      std::function<bool()> checked = {}) {
    AddLongCommand(t, id, category, caption, key, hint, std::move(prepare), std::move(enabled), std::move(checked));
  };
  auto rebuilt = [&w, &tab] {
    tab.FillMethods(false);
    w.RefreshAll();
    tab.Recalculate(true);
  };
  const char* stat = QT_TRANSLATE_NOOP("Korvane", "Статистика");
  add(
      "DrawsStatCalc", stat, QT_TRANSLATE_NOOP("Korvane", "Обновить"), "",
      QT_TRANSLATE_NOOP("Korvane", "Пересчитать статистику по выбранным параметрам"), [&tab] { tab.Recalculate(true); },
      [&tab] { return tab.CanCalculate(); });
  addLong(
      "DrawsStatePrefetchsEnabled", stat,
      QT_TRANSLATE_NOOP("Korvane", "Использовать сравнение с полным набором комбинаций"), "",
      QT_TRANSLATE_NOOP("Korvane",
                        "Использовать режим сравнения статистики с распределением по полному набору комбинаций"),
      [&w, &ws, &tab]() -> TLongWork {
        ws.Statistics().DrawsStatePrefetchsEnabled();
        tab.ApplyComparisonColumns();
        if (!ws.Window().PrefetchsEnabled) {
          tab.Recalculate(true);
          return {};
        }
        // The missing full-set files first, on the worker, counted in the
        // progress window; a stop keeps the files made so far.
        return ProgressWork(
            w, w.Ui(), Korvane::tr("Файлы полного набора комбинаций"),
            [&ws] {
              try {
                ws.Statistics().RefreshFullSetFiles(false, 0);
              } catch (const EStopped&) {
              }
            },
            [&tab] { tab.Recalculate(true); });
      },
      {}, [&ws] { return ws.Window().PrefetchsEnabled; });
  add(
      "DrawsStatShowTotalLine", stat, QT_TRANSLATE_NOOP("Korvane", "График идеального распределения"), "",
      QT_TRANSLATE_NOOP("Korvane",
                        "Пропорциональный график распределения значений по всем возможным комбинациям лотереи"),
      [&w, &ws, &tab] {
        ws.Statistics().DrawsStatShowTotalLine();
        tab.Recalculate(true);
      },
      [&ws] { return ws.Window().PrefetchsEnabled; }, [&ws] { return ws.Window().ShowTotalLine; });
  addLong(
      "StatFilter_Include", stat, QT_TRANSLATE_NOOP("Korvane", "Оставить выделенные"), "F7",
      QT_TRANSLATE_NOOP("Korvane", "Оставить в списке комбинации, имеющие выделенные значения статистики"),
      [&tab] { return tab.Filter(false); },
      [&ws, &tab] { return ws.Combs().List().Count() > 0 && tab.HasSelection() && tab.MethodIndex() >= 0; });
  addLong(
      "StatFilter_Exclude", stat, QT_TRANSLATE_NOOP("Korvane", "Удалить выделенные"), "Ctrl+F7",
      QT_TRANSLATE_NOOP("Korvane", "Удалить из списка комбинации, имеющие выделенные значения статистики"),
      [&tab] { return tab.Filter(true); },
      [&ws, &tab] { return ws.Combs().List().Count() > 0 && tab.HasSelection() && tab.MethodIndex() >= 0; });
  add("FiltersManager", stat, QT_TRANSLATE_NOOP("Korvane", "Избранные статистики"), "F7",
      QT_TRANSLATE_NOOP("Korvane", "Настройка списка избранных видов статистики (фильтров)"), [&w, &ws, rebuilt] {
        TFavouritesDialog dialog(ws, &w);
        if (dialog.exec() != QDialog::Accepted) return;
        // The lists are rebuilt even when the favourites file could not be written.
        try {
          ws.Statistics().FavouritesApply(dialog.Result());
        } catch (...) {
          rebuilt();
          throw;
        }
        rebuilt();
      });
  add("FiltersReset", stat, QT_TRANSLATE_NOOP("Korvane", "Все доступные статистики"), "Ctrl+F7",
      QT_TRANSLATE_NOOP("Korvane", "Отображать все доступные виды статистики (фильтры)"), [&w, &ws, rebuilt] {
        if (!AskCareful(&w, Korvane::tr("Вы действительно хотите сбросить список избранных фильтров?"),
                        Korvane::tr("Подтверждение")))
          return;
        try {
          ws.Statistics().FiltersReset();
        } catch (...) {
          rebuilt();
          throw;
        }
        rebuilt();
      });
  add(
      "FiltersInfo", stat, QT_TRANSLATE_NOOP("Korvane", "Описание статистики"), "F8",
      QT_TRANSLATE_NOOP("Korvane", "Сведения о выбранном методе расчета статистики"),
      [&w, &ws, &tab] {
        THelpDialog dialog(QString::fromStdString(ws.Statistics().HelpPage(tab.MethodIndex())), &w);
        dialog.exec();
      },
      [&tab] { return tab.MethodIndex() >= 0; });
  add(
      "DrawsInfo", QT_TRANSLATE_NOOP("Korvane", "Архив тиражей"), QT_TRANSLATE_NOOP("Korvane", "Сведения о тираже"), "",
      QT_TRANSLATE_NOOP("Korvane", "Подробная информация о выделенном тираже"),
      [&w, &ws] {
        const std::vector<int> rows = w.SelectedRows(w.DrawsView());
        if (rows.empty()) return;
        const TDraw draw = ws.Archive().RowDraw(rows.front(), ws.Draws().Sorted());
        ShowInfo(w, draw.Nums, [&ws, number = draw.Number] { return ws.Statistics().DrawInfo(number); });
      },
      [&w] { return w.HasSelection(w.DrawsView()); });
  add(
      "CombsInfo", QT_TRANSLATE_NOOP("Korvane", "Комбинации"), QT_TRANSLATE_NOOP("Korvane", "Сведения о комбинации"),
      "", QT_TRANSLATE_NOOP("Korvane", "Подробная информация о выделенной комбинации"),
      [&w, &ws] {
        const std::vector<int> rows = w.SelectedRows(w.CombsView());
        if (rows.empty() || rows.front() >= ws.Combs().List().Count()) return;
        const TComb comb = ws.Combs().List()[rows.front()];
        ShowInfo(w, comb, [&ws, comb] { return ws.Statistics().CombInfo(comb); });
      },
      [&w, &ws] { return ws.Combs().List().Count() > 0 && w.HasSelection(w.CombsView()); });
  // Group 12's full-set files may be counted again: on the worker.
  AddLongCommand(t, "EditShredding", QT_TRANSLATE_NOOP("Korvane", "Файл"), QT_TRANSLATE_NOOP("Korvane", "Формулы шинковки"), "",
      QT_TRANSLATE_NOOP("Korvane", "Редактирование формул для методов шинковки"), [&w, &ws, rebuilt]() -> TLongWork {
        TShreddingDialog dialog(ws.Stats().Shredding, &w);
        if (dialog.exec() != QDialog::Accepted) return {};
        return {[&ws, s = dialog.Result()] { ws.Statistics().EditShredding(s); }, rebuilt};
      });

  t.SetPopup(tab.View(), QStringList{QStringLiteral("StatFilter_Include"), QStringLiteral("StatFilter_Exclude"),
                                     QStringLiteral("|"), QStringLiteral("DrawsStatCalc"),
                                     QStringLiteral("DrawsStatExportToExcel"), QStringLiteral("|"),
                                     QStringLiteral("DrawsStatePrefetchsEnabled"),
                                     QStringLiteral("DrawsStatShowTotalLine")});
}

}  // namespace vexa::gui
