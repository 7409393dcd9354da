#include "tabs/card_tab.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "models/view_grid_models.h"
#include "shell/main_window.h"
#include "shell/texts.h"
#include "tabs/tab_tools.h"
#include "tabs/view_tabs.h"
#include "views/view_refresh.h"
#include "workspace/workspace.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_views.h"

namespace vexa::gui {
namespace {

// Fills a cell in its card colour and writes its number centred, 2 pixels
// below the top; a cell never goes through the style's item painting,
// which would cost more than the grid of a screenful allows.
class TCardDelegate : public QStyledItemDelegate {
 public:
  TCardDelegate(const TCardModel& model, QObject* parent) : QStyledItemDelegate(parent), Model_(model) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0 || (option.state & QStyle::State_HasFocus) != 0;
    QColor fill;
    if (selected) {
      fill = option.palette.color(QPalette::Highlight);
    } else {
      fill = Model_.CellFill(index.row(), index.column());
      if (!fill.isValid()) fill = option.palette.color(QPalette::Base);
    }
    painter->fillRect(option.rect, fill);
    const QString& text = Model_.CellString(index.row(), index.column());
    if (text.isEmpty()) return;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, text);
  }

 private:
  const TCardModel& Model_;
};

}  // namespace

TCardTab::TCardTab(TMainWindow& window, QWidget* parent)
    : QWidget(parent), W_(window), Model_(new TCardModel(this)), View_(new QTableView(this)) {
  setObjectName(QStringLiteral("tsCard"));
  View_->setObjectName(QStringLiteral("sgCard"));
  View_->setModel(Model_);
  View_->setItemDelegate(new TCardDelegate(*Model_, View_));
  View_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  View_->setSelectionBehavior(QAbstractItemView::SelectItems);
  View_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  View_->setWordWrap(false);
  View_->setCornerButtonEnabled(false);
  for (QHeaderView* h : {View_->horizontalHeader(), View_->verticalHeader()}) {
    h->setSectionResizeMode(QHeaderView::Fixed);
    // The minimum first: the style's own would keep the cells wider.
    h->setMinimumSectionSize(CardCellSize);
    h->setDefaultSectionSize(CardCellSize);
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::AlignCenter);
    // Two digits fit an 18-pixel cell, though not with the style's padding: never "1…".
    h->setTextElideMode(Qt::ElideNone);
  }
  // Column 0 (the draw number) as wide as the draws list's first column.
  View_->verticalHeader()->setFixedWidth(W_.DrawsView()->columnWidth(0));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(CommandBar(W_, this,
                               {{"CardFilter_Include", QT_TRANSLATE_NOOP("Korvane", "Оставить выделенные")},
                                {"CardFilter_Exclude", QT_TRANSLATE_NOOP("Korvane", "Удалить выделенные")}}));
  layout->addWidget(View_, 1);
  connect(View_->selectionModel(), &QItemSelectionModel::selectionChanged, &W_, &TMainWindow::UpdateActions);
}

void TCardTab::RegisterCommands() {
  TWorkspace& ws = W_.Workspace();
  TCommandTable& t = W_.Commands();
  const char* filters = QT_TRANSLATE_NOOP("Korvane", "Фильтры");
  AddLongCommand(
      t, "CardFilter_Include", filters, QT_TRANSLATE_NOOP("Korvane", "Оставить выделенные"), "",
      QT_TRANSLATE_NOOP("Korvane", "Оставить в списке комбинации, имеющие выделенные номера"),
      [this] { return Filter(false); }, [this] { return FilterEnabled(); });
  AddLongCommand(
      t, "CardFilter_Exclude", filters, QT_TRANSLATE_NOOP("Korvane", "Удалить выделенные"), "",
      QT_TRANSLATE_NOOP("Korvane", "Удалить из списка комбинации, имеющие выделенные номера"),
      [this] { return Filter(true); },
      [this] { return FilterEnabled(); });
  const char* view = QT_TRANSLATE_NOOP("Korvane", "Вид");
  AddCommand(
      t, "ViewColorCard", view, QT_TRANSLATE_NOOP("Korvane", "Выделять каналы в карте тиражей"), "",
      QT_TRANSLATE_NOOP("Korvane", "Выделять каналы в карте тиражей"),
      [this, &ws] {
        ws.Views().ViewColorCard();
        Refresh(false);
      },
      [this] { return Shown(); }, [&ws] { return ws.Window().ColorCard; });
  AddCommand(
      t, "ViewColorCardSequences", view, QT_TRANSLATE_NOOP("Korvane", "Выделять последовательности в карте тиражей"),
      "", QT_TRANSLATE_NOOP("Korvane", "Выделять последовательности в карте тиражей"),
      [this, &ws] {
        ws.Views().ViewColorCardSequences();
        Refresh(false);
      },
      [this] { return Shown(); }, [&ws] { return ws.Window().ColorCardSequences; });
  AddCommand(
      t, "TabCard", view, QT_TRANSLATE_NOOP("Korvane", "Вкладка \"Карта\""), "",
      QT_TRANSLATE_NOOP("Korvane", "Вкладка \"Карта\""),
      [this, &ws] {
        ws.Views().TabCard();
        ApplyVisibility();
        if (Shown()) W_.RightPages()->setCurrentWidget(this);
      },
      {}, [this] { return Shown(); });
  t.SetPopup(View_, {QStringLiteral("CardFilter_Include"), QStringLiteral("CardFilter_Exclude"), QStringLiteral("|"),
                     QStringLiteral("CardXlsExport"), QStringLiteral("|"), QStringLiteral("ViewColorCard"),
                     QStringLiteral("ViewColorCardSequences")});
}

bool TCardTab::Shown() const { return W_.Workspace().Window().TabCard; }

bool TCardTab::FilterEnabled() const {
  TGridRect rect;
  return Shown() && W_.Workspace().Combs().List().Count() > 0 && SelectedGridRect(View_->selectionModel(), rect) &&
         GridFilterEnabled(rect);
}

void TCardTab::ApplyVisibility() {
  ShowRightTab(W_, this, Shown());
  if (Shown()) Refresh(true);
}

void TCardTab::Refresh(bool force) {
  if (!Shown() || W_.Busy()) return;
  TWorkspace& ws = W_.Workspace();
  Model_->SetOptions(ws.Views().CardColorOptions());
  if (force || !TViewRefresh::CardCurrent(Model_->Card(), ws.Archive().Count())) {
    TDrawsCard card;
    if (W_.RunHere([&] { card = ws.Views().BuildCard(); })) Model_->SetCard(std::move(card));
  }
  View_->viewport()->update();
}

TLongWork TCardTab::Filter(bool del) {
  TGridRect rect;
  if (!SelectedGridRect(View_->selectionModel(), rect)) return {};
  TWorkspace& ws = W_.Workspace();
  // The worker filters over a copy: the grid keeps painting its own.
  auto card = std::make_shared<TDrawsCard>(Model_->Card());
  return {[&ws, card, rect, del] {
    if (del)
      ws.Views().CardFilter_Exclude(*card, rect);
    else
      ws.Views().CardFilter_Include(*card, rect);
  }};
}

}  // namespace vexa::gui
