#include "tabs/tables_tab.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "core/error.h"
#include "core/i18n.h"
#include "dialogs/stake_dialogs.h"
#include "dialogs/table_dialog.h"
#include "dialogs/test_count_dialog.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/qt_user_interface.h"
#include "shell/texts.h"
#include "shell/worker.h"
#include "stakes/tables.h"
#include "tabs/tab_tools.h"
#include "workspace/workspace.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_stakes.h"

namespace vexa::gui {
namespace {

const int TableWidths[TableColumns] = {200, 140, 50, 140, 60};

}  // namespace

int TTablesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(Rows_.size()); }
int TTablesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : TableColumns; }

QVariant TTablesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount()) return {};
  return Rows_[static_cast<size_t>(index.row())].value(index.column());
}

QVariant TTablesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= TableColumns) return {};
  return U8(Tr(TableColumnCaptions[static_cast<size_t>(section)]));
}

void TTablesModel::Refresh(const TWorkspace& ws) {
  beginResetModel();
  Rows_.clear();
  for (const TTableRec& t : ws.Stakes().Tables()) {
    QStringList cells;
    for (const std::string& c : TableRow(t)) cells << U8(c);
    Rows_.push_back(std::move(cells));
  }
  endResetModel();
}

TTablesTab::TTablesTab(TMainWindow& window, TQtUserInterface& ui, QWidget* parent) : QWidget(parent), W_(window) {
  setObjectName(QStringLiteral("tsTables"));
  Model_ = new TTablesModel(this);
  View_ = new QTableView(this);
  View_->setObjectName(QStringLiteral("lvTables"));
  SetupTabList(View_, Model_, TableWidths, TableColumns);
  connect(View_->selectionModel(), &QItemSelectionModel::selectionChanged, &W_, &TMainWindow::UpdateActions);
  connect(View_->selectionModel(), &QItemSelectionModel::currentChanged, &W_, &TMainWindow::UpdateActions);
  connect(&ui, &TQtUserInterface::DataChanged, this, [this](unsigned what) {
    if ((what & (ChangeTables | ChangeSettings)) != 0 && !W_.Worker().Running()) Refresh();
  });
  connect(&W_.Worker(), &TWorker::RunningChanged, this, [this](bool running) {
    if (!running) Refresh();
  });
}

void TTablesTab::RegisterCommands() {
  TCommandTable& t = W_.Commands();
  TWorkspace& ws = W_.Workspace();
  const char* cat = QT_TRANSLATE_NOOP("Korvane", "Регуляры");
  auto shown = [&ws] { return ws.Window().TabTables; };
  AddCommand(
      t, "TablesAdd", cat, QT_TRANSLATE_NOOP("Korvane", "Добавить регулярную ставку"), "",
      QT_TRANSLATE_NOOP("Korvane", "Добавить регулярную ставку"), [this] { Add(); }, shown);
  AddCommand(
      t, "TablesDel", cat, QT_TRANSLATE_NOOP("Korvane", "Удалить регулярную ставку"), "",
      QT_TRANSLATE_NOOP("Korvane", "Удалить регулярную ставку"),
      [this, &ws] {
        const std::vector<int> rows = W_.SelectedRows(View_);
        ws.Stakes().TablesDel(rows);
        View_->clearSelection();
        Refresh();
      },
      [this, shown] { return shown() && W_.HasSelection(View_); });
  AddLongCommand(
      t, "TablesStakeAdd", cat, QT_TRANSLATE_NOOP("Korvane", "Сделать ставку по регуляру"), "",
      QT_TRANSLATE_NOOP("Korvane", "Сделать ставку по регуляру"), [this] { return StakeAdd(); },
      [this, shown] { return shown() && FocusedRow(View_) >= 0; });
  AddLongCommand(
      t, "TablesStakeTest", cat, QT_TRANSLATE_NOOP("Korvane", "Тест регуляров"), "",
      QT_TRANSLATE_NOOP("Korvane", "Тест регуляров"), [this] { return StakeTest(); },
      [this, shown] { return shown() && W_.HasSelection(View_); });
  AddCommand(
      t, "TabTables", QT_TRANSLATE_NOOP("Korvane", "Вид"), QT_TRANSLATE_NOOP("Korvane", "Вкладка \"Регуляры\""), "",
      QT_TRANSLATE_NOOP("Korvane", "Вкладка \"Регуляры\""),
      [this, &ws] {
        ws.Stakes().TabTables();
        ApplyVisibility();
        if (ws.Window().TabTables) W_.RightPages()->setCurrentWidget(this);
      },
      {}, shown);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(CommandBar(W_, this,
                               {{"TablesAdd", QT_TRANSLATE_NOOP("Korvane", "Добавить")},
                                {"TablesDel", QT_TRANSLATE_NOOP("Korvane", "Удалить")},
                                {"TablesStakeAdd", QT_TRANSLATE_NOOP("Korvane", "Ставка")},
                                {"TablesStakeTest", QT_TRANSLATE_NOOP("Korvane", "Тест")}}));
  layout->addWidget(View_, 1);
  t.SetPopup(View_, {QStringLiteral("TablesAdd"), QStringLiteral("TablesDel"), QStringLiteral("|"),
                     QStringLiteral("TablesStakeAdd"), QStringLiteral("TablesStakeTest")});
}

void TTablesTab::Refresh() {
  if (W_.Worker().Running()) return;
  Model_->Refresh(W_.Workspace());
}

void TTablesTab::ApplyVisibility() {
  QTabWidget* pages = W_.RightPages();
  const int index = pages->indexOf(this);
  if (index >= 0) pages->setTabVisible(index, W_.Workspace().Window().TabTables);
  Refresh();
}

void TTablesTab::Add() {
  TWorkspace& ws = W_.Workspace();
  const std::vector<int> rows = W_.SelectedRows(W_.CombsView());
  TCombsArray selected;
  for (int r : rows) selected.push_back(ws.Combs().List()[r]);
  QString start;
  if (selected.size() == 1) {
    QStringList words;
    for (uint8_t n : selected[0]) words << QString::number(n);
    start = words.join(QLatin1Char(';'));
  }
  TTableDialog dialog(start, static_cast<int>(selected.size()),
                      [this, &ws, &selected, &rows](const TTableInput& in) {
                        TTableInputCheck check;
                        if (!W_.RunHere([&] { check = ws.Stakes().TablesAdd(in, selected, rows); })) check.Message.clear();
                        return check;
                      },
                      this);
  dialog.exec();
  Refresh();
}

TLongWork TTablesTab::StakeAdd() {
  TWorkspace& ws = W_.Workspace();
  const int index = FocusedRow(View_);
  TStakesRoom::TTableStakeDraft draft;
  if (!W_.RunHere([&] { draft = ws.Stakes().TablesStakePrepare(index); })) return {};
  // The dialog only checks its input; the rule moves on and the stake is added and checked on the worker.
  TStakeDialog dialog(draft.Stake,
                      [this, &ws, &draft](const TManualStakeInput& in) {
                        TStakeInputCheck check;
                        if (!W_.RunHere([&] { check = ws.Stakes().AddCheck(draft.Stake, in); })) check.Message.clear();
                        return check;
                      },
                      this);
  if (dialog.exec() != QDialog::Accepted) return {};
  const TManualStakeInput input = dialog.Read();
  auto check = std::make_shared<TStakeInputCheck>();
  return {[&ws, draft, input, check] {
            *check = ws.Stakes().TablesStakeAdd(draft, input);
          },
          [this, check] {
            ShowCheckRefusal(&W_, check->Message);
            Refresh();
          }};
}

TLongWork TTablesTab::StakeTest() {
  TWorkspace& ws = W_.Workspace();
  const int n = TTestCountDialog::Ask(ws.Archive().Count() - 1, this);
  if (n == 0) return {};
  const std::vector<int> rows = W_.SelectedRows(View_);
  return {[&ws, rows, n] { ws.Stakes().TablesStakeTest(rows, n); }};
}

}  // namespace vexa::gui
