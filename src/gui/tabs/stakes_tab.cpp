#include "tabs/stakes_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "core/error.h"
#include "core/i18n.h"
#include "dialogs/graph_window.h"
#include "dialogs/stake_dialogs.h"
#include "models/draws_model.h"
#include "models/stakes_model.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/qt_user_interface.h"
#include "shell/texts.h"
#include "shell/worker.h"
#include "stakes/stake_graphs.h"
#include "tabs/tab_tools.h"
#include "workspace/workspace.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_draws.h"
#include "workspace/workspace_stakes.h"

namespace vexa::gui {
namespace {

// Columns 2 and 4: each number apart, three pixels between, the matched
// ones bold and blue.
class TNumbersDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QVariant nums = index.data(TStakesModel::NumbersRole);
    if (!nums.isValid()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QVariantList list = nums.toList();
    const QVariantList matched = index.data(TStakesModel::MatchedRole).toList();
    QFont bold = opt.font;
    bold.setBold(true);
    const QFontMetrics normalFm(opt.font), boldFm(bold);
    int width = 0;
    for (const QVariant& n : list) {
      const QString t = QString::number(n.toInt());
      width += (matched.contains(n) ? boldFm : normalFm).horizontalAdvance(t) + 3;
    }
    int x = opt.rect.left() + std::max(2, (opt.rect.width() - width + 3) / 2);
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    painter->save();
    for (const QVariant& n : list) {
      const bool hit = matched.contains(n);
      const QString t = QString::number(n.toInt());
      painter->setFont(hit ? bold : opt.font);
      painter->setPen(hit ? FromBgr(0xFF0000)
                          : opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
      const int w = (hit ? boldFm : normalFm).horizontalAdvance(t);
      painter->drawText(QRect(x, opt.rect.top(), w, opt.rect.height()), Qt::AlignVCenter | Qt::AlignLeft, t);
      x += w + 3;
    }
    painter->restore();
  }
};

}  // namespace

TStakesTab::TStakesTab(TMainWindow& window, TQtUserInterface& ui, QWidget* parent) : QWidget(parent), W_(window) {
  setObjectName(QStringLiteral("tsStakes"));
  TWorkspace& ws = W_.Workspace();
  Model_ = new TStakesModel(ws.Stakes().File(), [this] { return !W_.Worker().Running(); }, this);
  View_ = new QTableView(this);
  View_->setObjectName(QStringLiteral("sgStakes"));
  SetupTabList(View_, Model_, StakeGridWidths.data(), TStakesModel::ColumnCount);
  View_->setShowGrid(true);
  View_->horizontalHeader()->setStretchLastSection(true);
  View_->setItemDelegateForColumn(2, new TNumbersDelegate(View_));
  View_->setItemDelegateForColumn(4, new TNumbersDelegate(View_));
  connect(View_->selectionModel(), &QItemSelectionModel::selectionChanged, &W_, &TMainWindow::UpdateActions);
  connect(&ui, &TQtUserInterface::DataChanged, this, [this](unsigned what) {
    if ((what & ChangeStakes) != 0 && !W_.Worker().Running()) Refresh();
  });
  connect(&W_.Worker(), &TWorker::RunningChanged, this, [this](bool running) {
    if (!running) Refresh();
  });
  // A double click on the combinations list stakes the clicked combination.
  connect(W_.CombsView(), &QTableView::doubleClicked, this, [this] {
    W_.Commands().Trigger(QStringLiteral("StakeAdd"));
    W_.UpdateActions();
  });
}

void TStakesTab::RegisterCommands() {
  TCommandTable& t = W_.Commands();
  TWorkspace& ws = W_.Workspace();
  const char* cat = QT_TRANSLATE_NOOP("Korvane", "Ставки");
  auto open = [&ws] { return ws.Stakes().File().IsOpen(); };
  auto combs = [&ws] { return ws.Stakes().File().IsOpen() && ws.Combs().List().Count() > 0; };
  auto full = [&ws] { return !ws.Stakes().File().Empty(); };
  AddLongCommand(
      t, "StakeAdd", cat, QT_TRANSLATE_NOOP("Korvane", "Сделать ставку"), "F4",
      QT_TRANSLATE_NOOP("Korvane", "Добавить текущую комбинацию в список ставок с возможностью ручного ввода"),
      [this] { return Add(false); }, open);
  AddLongCommand(
      t, "StakeAddRandom", cat, QT_TRANSLATE_NOOP("Korvane", "Сделать случайную ставку"), "Ctrl+F4",
      QT_TRANSLATE_NOOP("Korvane", "Сделать случайную ставку"), [this] { return Add(true); }, combs);
  AddLongCommand(
      t, "StakeAddSelected", cat, QT_TRANSLATE_NOOP("Korvane", "Сделать ставки для выделенных комбинаций"), "Alt+F4",
      QT_TRANSLATE_NOOP("Korvane", "Сделать ставки для выделенных комбинаций"), [this] { return AddMulti(true); },
      [this, &ws] { return ws.Stakes().File().IsOpen() && ws.Combs().List().Count() > 0 && W_.HasSelection(W_.CombsView()); });
  AddLongCommand(
      t, "StakeAddAll", cat, QT_TRANSLATE_NOOP("Korvane", "Сделать ставки для всех комбинаций"), "Ctrl+Alt+F4",
      QT_TRANSLATE_NOOP("Korvane", "Сделать ставки для всех комбинаций"), [this] { return AddMulti(false); }, combs);
  AddLongCommand(
      t, "StakeDel", cat, QT_TRANSLATE_NOOP("Korvane", "Удалить ставку"), "Ctrl+Del",
      QT_TRANSLATE_NOOP("Korvane", "Удалить выделенные ставки"), [this] { return Delete(); },
      [this, &ws] { return !ws.Stakes().File().Empty() && W_.HasSelection(View_); });
  AddLongCommand(
      t, "StakeFilter", cat, QT_TRANSLATE_NOOP("Korvane", "Удалить по условию"), "Alt+D",
      QT_TRANSLATE_NOOP("Korvane", "Удалить ставки по условию"), [this] { return DeleteWhere(); }, full);
  AddLongCommand(
      t, "StakeClear", cat, QT_TRANSLATE_NOOP("Korvane", "Удалить все ставки"), "Ctrl+Shift+Del",
      QT_TRANSLATE_NOOP("Korvane", "Удалить все ставки"), [&ws] { return TLongWork{[&ws] { ws.Stakes().Clear(); }}; },
      full);
  AddLongCommand(
      t, "StakesCheckManual", cat, QT_TRANSLATE_NOOP("Korvane", "Проверить ставки"), "Ctrl+F5",
      QT_TRANSLATE_NOOP("Korvane", "Проверить ставки"), [&ws] { return TLongWork{[&ws] { ws.Stakes().Check(); }}; },
      full);
  AddCommand(
      t, "StakesGraphDraws", cat, QT_TRANSLATE_NOOP("Korvane", "Суммарный профит по тиражам"), "F6",
      Tr(StakesGraphDrawsCaption),
      [this, &ws] {
        TStakesGraphWindow::Show(U8(Tr(StakesGraphDrawsCaption)), StakesGraphDraws(ws.Stakes().File()), &W_, true);
      },
      full);
  AddCommand(
      t, "LogStakes", cat, QT_TRANSLATE_NOOP("Korvane", "Журналы ставок"), "",
      QT_TRANSLATE_NOOP("Korvane", "Журналы ставок"), [&ws] { ws.Stakes().LogStakes(); }, {},
      [&ws] { return ws.Window().StakesLogEnabled; });
  AddCommand(t, "LogStakesDelete", cat, QT_TRANSLATE_NOOP("Korvane", "Удалить журналы ставок"), "",
             QT_TRANSLATE_NOOP("Korvane", "Удалить журналы ставок"),
             [&ws] { ws.Stakes().LogStakesDelete(); });
  AddCommand(
      t, "StakesScroll", cat, QT_TRANSLATE_NOOP("Korvane", "Прокручивать список при добавлении"), "",
      QT_TRANSLATE_NOOP("Korvane", "Прокручивать список при добавлении"),
      [&ws] { ws.Stakes().StakesScroll(); }, {}, [&ws] { return ws.Window().StakesScrollEnabled; });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(CommandBar(W_, this,
                               {{"StakeAdd", QT_TRANSLATE_NOOP("Korvane", "Ставка")},
                                {"StakeAddRandom", QT_TRANSLATE_NOOP("Korvane", "Случайная")},
                                {"StakeAddSelected", QT_TRANSLATE_NOOP("Korvane", "Выделенные")},
                                {"StakeAddAll", QT_TRANSLATE_NOOP("Korvane", "Все")},
                                {"StakeDel", QT_TRANSLATE_NOOP("Korvane", "Удалить")},
                                {"StakeFilter", QT_TRANSLATE_NOOP("Korvane", "По условию")},
                                {"StakeClear", QT_TRANSLATE_NOOP("Korvane", "Удалить все")},
                                {"StakesCheckManual", QT_TRANSLATE_NOOP("Korvane", "Проверить")},
                                {"StakesGraphDraws", QT_TRANSLATE_NOOP("Korvane", "График")}}));
  layout->addWidget(View_, 1);
  t.SetPopup(View_, {QStringLiteral("StakeAdd"), QStringLiteral("StakeAddSelected"), QStringLiteral("|"),
                     QStringLiteral("StakeDel"), QStringLiteral("StakeFilter"), QStringLiteral("StakeClear"),
                     QStringLiteral("|"), QStringLiteral("StakesCheckManual")});
}

void TStakesTab::Refresh() {
  const int before = Model_->rowCount();
  Model_->Refresh();
  const int after = Model_->rowCount();
  if (after > before && W_.Workspace().Window().StakesScrollEnabled) View_->scrollToBottom();
  // Read the rows on screen now: while the next operation runs the grid reads nothing.
  const int top = View_->rowAt(0);
  Model_->Record(top >= 0 ? top : (after > before ? after - 1 : 0));
}

TLongWork TStakesTab::Add(bool random) {
  TWorkspace& ws = W_.Workspace();
  const TComb* comb = nullptr;
  if (!random && ws.Combs().List().Count() > 0 && W_.CombsView()->currentIndex().isValid())
    comb = &ws.Combs().List()[W_.CombsView()->currentIndex().row()];
  TStakeRec prefilled;
  if (!W_.RunHere([&] { prefilled = random ? ws.Stakes().PrefillRandom() : ws.Stakes().Prefill(comb); })) return {};
  // The dialog only checks its input; the stake and its check run on the worker.
  TStakeDialog dialog(prefilled,
                      [this, &ws, prefilled](const TManualStakeInput& in) {
                        TStakeInputCheck check;
                        if (!W_.RunHere([&] { check = ws.Stakes().AddCheck(prefilled, in); }))
                          check.Message.clear();
                        return check;
                      },
                      this);
  if (dialog.exec() != QDialog::Accepted) return {};
  const TManualStakeInput input = dialog.Read();
  auto check = std::make_shared<TStakeInputCheck>();
  return {[&ws, prefilled, input, check] {
            *check = ws.Stakes().Add(prefilled, input);
          },
          [this, check] { ShowCheckRefusal(&W_, check->Message); }};
}

TLongWork TStakesTab::AddMulti(bool selected) {
  TWorkspace& ws = W_.Workspace();
  TMultiStakeDialog dialog(ws.Archive().NextDrawNumber(ws.Draws().Offset()), this);
  if (dialog.exec() != QDialog::Accepted) return {};
  std::vector<int> rows;
  if (selected) {
    rows = W_.SelectedRows(W_.CombsView());
    W_.CombsView()->clearSelection();
  }
  const TMultiStakeInput input = dialog.Read();
  auto check = std::make_shared<TStakeInputCheck>();
  return {[&ws, selected, rows = std::move(rows), input, check] {
            *check = selected ? ws.Stakes().AddRows(rows, input) : ws.Stakes().AddAll(input);
          },
          [this, check] { ShowCheckRefusal(&W_, check->Message); }};
}

TLongWork TStakesTab::Delete() {
  TWorkspace& ws = W_.Workspace();
  const std::vector<int> rows = W_.SelectedRows(View_);
  View_->clearSelection();
  return {[&ws, rows] { ws.Stakes().Del(rows); }};
}

TLongWork TStakesTab::DeleteWhere() {
  TWorkspace& ws = W_.Workspace();
  TStakeFilterDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return {};
  const TStakeCondition condition = dialog.Condition();
  const int value = dialog.Value();
  return {[&ws, condition, value] { ws.Stakes().Filter(condition, value); }};
}

}  // namespace vexa::gui
