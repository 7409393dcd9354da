#include "tabs/ratings_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "core/i18n.h"
#include "dialogs/graph_window.h"
#include "models/ratings_model.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/qt_user_interface.h"
#include "shell/texts.h"
#include "shell/worker.h"
#include "stakes/ratings.h"
#include "stakes/stake_graphs.h"
#include "tabs/tab_tools.h"
#include "workspace/workspace.h"
#include "workspace/workspace_scripts.h"
#include "workspace/workspace_stakes.h"

namespace vexa::gui {

TRatingsTab::TRatingsTab(TMainWindow& window, TQtUserInterface& ui, QWidget* parent) : QWidget(parent), W_(window) {
  setObjectName(QStringLiteral("tsRating"));
  Model_ = new TRatingsModel(W_.Workspace(), [this] { return !W_.Worker().Running(); }, this);
  View_ = new QTableView(this);
  View_->setObjectName(QStringLiteral("lvRatings"));
  SetupTabList(View_, Model_, TRatingsModel::DefaultWidths, TRatingsModel::ColumnCount, true);
  // The header flips its own arrow on a click; the engine decides the order
  // and the arrow is set back to it (ShowSortOrder), whichever comes first.
  connect(View_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
          [this](int column, Qt::SortOrder) { SortBy(column); });
  connect(View_->selectionModel(), &QItemSelectionModel::selectionChanged, &W_, &TMainWindow::UpdateActions);
  connect(&ui, &TQtUserInterface::DataChanged, this, [this](unsigned what) {
    if ((what & (ChangeRatings | ChangeSettings)) != 0 && !W_.Worker().Running()) Refresh();
  });
  connect(&W_.Worker(), &TWorker::RunningChanged, this, [this](bool running) {
    if (!running) Refresh();
  });
}

void TRatingsTab::RegisterCommands() {
  TCommandTable& t = W_.Commands();
  TWorkspace& ws = W_.Workspace();
  const char* cat = QT_TRANSLATE_NOOP("Korvane", "Ставки");
  AddLongCommand(
      t, "RatingsRefresh", cat, QT_TRANSLATE_NOOP("Korvane", "Обновить рейтинг"), "F5",
      QT_TRANSLATE_NOOP("Korvane", "Обновить рейтинг"), [&ws] { return TLongWork{[&ws] { ws.Stakes().RatingsRefresh(); }}; },
      [&ws] { return ws.Stakes().File().IsOpen(); });
  AddCommand(
      t, "RatingsExport", cat, QT_TRANSLATE_NOOP("Korvane", "Экспорт рейтинга в CSV-файл"), "",
      QT_TRANSLATE_NOOP("Korvane", "Экспорт рейтинга в CSV-файл"), [this] { Export(); },
      [&ws] { return !ws.Stakes().Ratings().Empty(); });
  AddCommand(
      t, "RatingsToScript", cat, QT_TRANSLATE_NOOP("Korvane", "Добавить в сценарий"), "",
      QT_TRANSLATE_NOOP("Korvane", "Добавить в сценарий"),
      [this, &ws] {
        const std::vector<int> rows = W_.SelectedRows(View_);
        const TPartial added = ws.Scripts().FromRatings(rows);
        ShowFailures(&W_, added.Failures);
        W_.Panel(ProgressPanel)
            ->setText(added.Done == 0 ? tr("В сценарий ничего не добавлено")
                                      : tr("В сценарий добавлено строк: %1 (вкладка \"Сценарий\")").arg(added.Done));
      },
      [this] { return W_.HasSelection(View_); });
  auto selected = [this, &ws] { return !ws.Stakes().File().Empty() && W_.HasSelection(View_); };
  auto byOrigin = [this, &ws](bool profit) {
    std::vector<std::string> names;
    for (int row : W_.SelectedRows(View_))
      if (row < ws.Stakes().Ratings().Count()) names.push_back(ws.Stakes().Ratings()[static_cast<size_t>(row)].Name);
    std::vector<TGraphSeries> series;
    if (W_.RunHere([&] { series = StakesGraphByOrigin(ws.Stakes().File(), names, profit); }))
      TStakesGraphWindow::Show(U8(Tr(profit ? StakesGraphProfitsCaption : StakesGraphOverlapCaption)), series, &W_,
                               true);
  };
  AddCommand(
      t, "StakesGraphOverlap", cat, QT_TRANSLATE_NOOP("Korvane", "График совпадений ставок"), "Ctrl+F6",
      Tr(StakesGraphOverlapCaption), [byOrigin] { byOrigin(false); }, selected);
  AddCommand(
      t, "StakesGraphProfits", cat, QT_TRANSLATE_NOOP("Korvane", "График профита ставок"), "Alt+F6",
      Tr(StakesGraphProfitsCaption), [byOrigin] { byOrigin(true); }, selected);
  AddCommand(
      t, "RatingsGraphOverlap", cat, QT_TRANSLATE_NOOP("Korvane", "Количество совпадений"), "",
      QT_TRANSLATE_NOOP("Korvane", "Количество совпадений"),
      [this, &ws] {
        TStakesGraphWindow::Show(tr("Количество совпадений"),
                                 RatingsGraphOverlap(ws.Stakes().Ratings().Items(), W_.SelectedRows(View_)), &W_);
      },
      [this] { return W_.HasSelection(View_); });
  connect(View_, &QTableView::doubleClicked, this, [this] {
    W_.Commands().Trigger(QStringLiteral("RatingsGraphOverlap"));
  });
  for (int mode = 0; mode < RatingModes; ++mode) {
    const std::string id = "RatingsEffMode" + std::to_string(mode);
    AddCommand(t, id.c_str(), cat, Tr(RatingModeCaptions[static_cast<size_t>(mode)]), "",
               Tr(RatingModeCaptions[static_cast<size_t>(mode)]),
               [this, &ws, mode] {
                 W_.RunHere([&] { ws.Stakes().RatingsEffMode(mode); });
                 Refresh();
               },
               {}, [&ws, mode] { return ws.Window().RatingsEffMode == mode; }, "RatingsEffMode");
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(CommandBar(W_, this,
                               {{"RatingsRefresh", QT_TRANSLATE_NOOP("Korvane", "Обновить")},
                                {"StakesGraphOverlap", QT_TRANSLATE_NOOP("Korvane", "Совпадения")},
                                {"StakesGraphProfits", QT_TRANSLATE_NOOP("Korvane", "Профит")},
                                {"RatingsGraphOverlap", QT_TRANSLATE_NOOP("Korvane", "Распределение")},
                                {"RatingsToScript", QT_TRANSLATE_NOOP("Korvane", "В сценарий")},
                                {"RatingsExport", QT_TRANSLATE_NOOP("Korvane", "Экспорт")},
                                {"RatingsEffMode0", QT_TRANSLATE_NOOP("Korvane", "Ожидаемые")},
                                {"RatingsEffMode1", QT_TRANSLATE_NOOP("Korvane", "Абсолютные")},
                                {"RatingsEffMode2", QT_TRANSLATE_NOOP("Korvane", "Относительные")}}));
  layout->addWidget(View_, 1);
  t.SetPopup(View_, {QStringLiteral("StakesGraphOverlap"), QStringLiteral("StakesGraphProfits"),
                     QStringLiteral("RatingsGraphOverlap"), QStringLiteral("|"), QStringLiteral("RatingsRefresh"),
                     QStringLiteral("RatingsToScript"), QStringLiteral("RatingsExport"), QStringLiteral("|"),
                     QStringLiteral("RatingsEffMode0"), QStringLiteral("RatingsEffMode1"),
                     QStringLiteral("RatingsEffMode2")});
  Refresh();
}

void TRatingsTab::Refresh() {
  if (W_.Worker().Running()) return;
  Model_->Refresh();
  ShowSortOrder();
}

void TRatingsTab::ShowSortOrder() {
  const TWorkspace& ws = W_.Workspace();
  const QSignalBlocker block(View_->horizontalHeader());
  View_->horizontalHeader()->setSortIndicator(ws.Stakes().RatingsSortColumn(),
                                              ws.Stakes().RatingsSortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TRatingsTab::SortBy(int column) {
  TWorkspace& ws = W_.Workspace();
  if (W_.Busy() || column >= RatingColumns) {
    Refresh();
    return;
  }
  const bool descending = column == ws.Stakes().RatingsSortColumn() ? !ws.Stakes().RatingsSortDescending() : true;
  W_.RunHere([&] { ws.Stakes().RatingsSort(column, descending); });
  Refresh();
}

void TRatingsTab::Export() {
  const QString file = ChooseFile(this, {true, tr("CSV-файлы (*.csv)|*.csv"), QStringLiteral("csv")});
  if (file.isEmpty()) return;
  TWorkspace& ws = W_.Workspace();
  W_.RunHere([&] { ws.Stakes().RatingsExport(std::filesystem::path(file.toStdString())); });
}

}  // namespace vexa::gui
