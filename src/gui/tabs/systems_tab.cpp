#include "tabs/systems_tab.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "core/error.h"
#include "core/file_io.h"
#include "core/i18n.h"
#include "dialogs/stake_dialogs.h"
#include "dialogs/system_dialog.h"
#include "dialogs/wheel_dialogs.h"
#include "models/systems_model.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/qt_user_interface.h"
#include "shell/texts.h"
#include "shell/worker.h"
#include "tabs/online_tools.h"
#include "tabs/tab_tools.h"
#include "workspace/workspace.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_online.h"
#include "workspace/workspace_stakes.h"

namespace vexa::gui {

TSystemsTab::TSystemsTab(TMainWindow& window, TQtUserInterface& ui, QWidget* parent) : QWidget(parent), W_(window) {
  setObjectName(QStringLiteral("tsSystems"));
  Model_ = new TSystemsModel(this);
  View_ = new QTableView(this);
  View_->setObjectName(QStringLiteral("lvSystems"));
  SetupTabList(View_, Model_, TSystemsModel::DefaultWidths, TSystemsModel::ColumnCount);
  View_->horizontalHeader()->setSortIndicatorShown(true);
  View_->horizontalHeader()->setSectionsClickable(true);
  Model_->SetSort(TSystemsModel::NumsColumn, false);
  View_->horizontalHeader()->setSortIndicator(TSystemsModel::NumsColumn, Qt::AscendingOrder);
  connect(View_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    const bool descending = column == Model_->SortColumn() ? !Model_->SortDescending() : false;
    Model_->SetSort(column, descending);
    View_->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  });
  connect(View_, &QTableView::doubleClicked, this, [this] {
    W_.Commands().Trigger(QStringLiteral("SystemsProp"));
    W_.UpdateActions();
  });
  connect(View_->selectionModel(), &QItemSelectionModel::selectionChanged, &W_, &TMainWindow::UpdateActions);
  connect(View_->selectionModel(), &QItemSelectionModel::currentChanged, &W_, &TMainWindow::UpdateActions);
  connect(&ui, &TQtUserInterface::DataChanged, this, [this](unsigned what) {
    if ((what & (ChangeSystems | ChangeSettings)) != 0 && !W_.Worker().Running()) Refresh();
  });
  connect(&W_.Worker(), &TWorker::RunningChanged, this, [this](bool running) {
    if (!running) Refresh();
  });
}

bool TSystemsTab::Shown() const { return W_.Workspace().Window().SystemsEnabled; }

void TSystemsTab::RegisterCommands() {
  TCommandTable& t = W_.Commands();
  TWorkspace& ws = W_.Workspace();
  const char* cat = QT_TRANSLATE_NOOP("Korvane", "Системы");
  auto shown = [this] { return Shown(); };
  auto selected = [this] { return Shown() && !SelectedIds().empty(); };
  AddLongCommand(
      t, "SystemsOn", cat, QT_TRANSLATE_NOOP("Korvane", "Системная игра"), "Ctrl+J",
      QT_TRANSLATE_NOOP("Korvane", "Включить или выключить список систем"),
      [this, &ws] {
        auto failures = std::make_shared<TFailures>();
        return TLongWork{[&ws, failures] { *failures = ws.Online().SystemsOn(); },
                         [this, &ws, failures] {
                           ShowFailures(&W_, *failures);
                           ApplyVisibility();
                           if (ws.Window().SystemsEnabled) W_.RightPages()->setCurrentWidget(this);
                         }};
      },
      {}, shown);
  AddLongCommand(
      t, "SystemsRefresh", cat, QT_TRANSLATE_NOOP("Korvane", "Обновить"), "",
      QT_TRANSLATE_NOOP("Korvane", "Обновить список систем"), [this] { return Reload(); }, shown);
  AddLongCommand(
      t, "SystemsDownload", cat, QT_TRANSLATE_NOOP("Korvane", "Загрузить"), "",
      QT_TRANSLATE_NOOP("Korvane", "Загрузить выделенные системы на компьютер"), [this] { return Download(); },
      selected);
  AddCommand(
      t, "SystemsAdd", cat, QT_TRANSLATE_NOOP("Korvane", "Добавить"), "",
      QT_TRANSLATE_NOOP("Korvane", "Опубликовать новую систему"), [this] { Add(); }, shown);
  AddCommand(
      t, "SystemsCreate", cat, QT_TRANSLATE_NOOP("Korvane", "Создать систему…"), "",
      QT_TRANSLATE_NOOP("Korvane", "Создать свою систему из как можно меньшего числа комбинаций"), [this] { Create(); },
      shown);
  AddLongCommand(
      t, "SystemsVerify", cat, QT_TRANSLATE_NOOP("Korvane", "Проверить систему"), "",
      QT_TRANSLATE_NOOP("Korvane", "Таблица гарантий выделенной системы (или системы из файла)"),
      [this] { return Verify(); },
      shown);
  AddLongCommand(
      t, "SystemsProp", cat, QT_TRANSLATE_NOOP("Korvane", "Свойства"), "",
      QT_TRANSLATE_NOOP("Korvane", "Свойства выделенной системы"), [this] { return Properties(); },
      [this] { return Shown() && FocusedRow(View_) >= 0 && Model_->IdAt(FocusedRow(View_)) != -1; });
  AddLongCommand(
      t, "SystemsDel", cat, QT_TRANSLATE_NOOP("Korvane", "Удалить"), "",
      QT_TRANSLATE_NOOP("Korvane", "Удалить выделенную систему из каталога"), [this] { return Delete(); },
      // Enabled for any system: someone else's gets the engine's refusal
      // instead of a grey button without a reason.
      [this] { return Shown() && Model_->IdAt(FocusedRow(View_)) != -1; });
  auto playable = [&ws] { return ws.Window().SystemsEnabled && ws.Combs().List().Count() > 0 && ws.Stakes().File().IsOpen(); };
  AddLongCommand(
      t, "SystemStakeAll", QT_TRANSLATE_NOOP("Korvane", "Ставки"),
      QT_TRANSLATE_NOOP("Korvane", "Cистемная игра по списку системы"), "Ctrl+Alt+J",
      QT_TRANSLATE_NOOP("Korvane", "Cистемная игра по списку системы"), [this] { return Play(false); }, playable);
  AddLongCommand(
      t, "SystemStakeFilter", QT_TRANSLATE_NOOP("Korvane", "Ставки"),
      QT_TRANSLATE_NOOP("Korvane", "Cистемная игра по списку комбинаций"), "Alt+J",
      QT_TRANSLATE_NOOP("Korvane", "Cистемная игра по списку комбинаций"), [this] { return Play(true); }, playable);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  QWidget* bar = CommandBar(W_, this,
                            {{"SystemsRefresh", QT_TRANSLATE_NOOP("Korvane", "Обновить")},
                             {"SystemsDownload", QT_TRANSLATE_NOOP("Korvane", "Загрузить")},
                             {"SystemsAdd", QT_TRANSLATE_NOOP("Korvane", "Добавить")},
                             {"SystemsProp", QT_TRANSLATE_NOOP("Korvane", "Свойства")},
                             {"SystemsDel", QT_TRANSLATE_NOOP("Korvane", "Удалить")},
                             {"SystemsCreate", QT_TRANSLATE_NOOP("Korvane", "Создать систему…")},
                             {"SystemsVerify", QT_TRANSLATE_NOOP("Korvane", "Проверить систему")}});
  bar->setObjectName(QStringLiteral("pnlSystems"));
  layout->addWidget(bar);
  layout->addWidget(View_, 1);
  t.SetPopup(View_, {QStringLiteral("SystemsDownload"), QStringLiteral("|"), QStringLiteral("SystemsRefresh"),
                     QStringLiteral("|"), QStringLiteral("SystemsAdd"), QStringLiteral("SystemsProp"),
                     QStringLiteral("SystemsDel"), QStringLiteral("|"), QStringLiteral("SystemsCreate"),
                     QStringLiteral("SystemsVerify"), QStringLiteral("|"), QStringLiteral("SystemStakeAll"),
                     QStringLiteral("SystemStakeFilter")});
  KeepListColumns(W_, "lvSystems", View_, Model_, {5, 8});
  Refresh();
}

std::vector<int32_t> TSystemsTab::SelectedIds() const {
  std::vector<int32_t> ids;
  for (int row : W_.SelectedRows(View_)) {
    const int32_t id = Model_->IdAt(row);
    if (id != -1) ids.push_back(id);
  }
  return ids;
}

void TSystemsTab::SelectIds(const std::vector<int32_t>& ids, int32_t focus) {
  QItemSelectionModel* sm = View_->selectionModel();
  const QSignalBlocker block(sm);
  sm->clearSelection();
  const int focusRow = Model_->ViewRowOf(focus);
  if (focusRow >= 0)
    sm->setCurrentIndex(Model_->index(focusRow, 0), QItemSelectionModel::NoUpdate);
  for (int32_t id : ids) {
    const int row = Model_->ViewRowOf(id);
    if (row >= 0) sm->select(Model_->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  if (focusRow >= 0) View_->scrollTo(Model_->index(focusRow, 0));
  View_->viewport()->update();
}

void TSystemsTab::Refresh() {
  if (W_.Worker().Running()) return;
  const std::vector<int32_t> ids = SelectedIds();
  const int32_t focus = Model_->IdAt(FocusedRow(View_));
  Model_->SetSystems(W_.Workspace().Online().Systems());
  SelectIds(ids, focus);
  W_.UpdateActions();
}

void TSystemsTab::ApplyVisibility() {
  const bool shown = Shown();
  QTabWidget* pages = W_.RightPages();
  const int index = pages->indexOf(this);
  if (index >= 0) pages->setTabVisible(index, shown);
  for (const char* id : {"SystemStakeAll", "SystemStakeFilter"})
    if (QAction* a = W_.Commands().Action(QString::fromLatin1(id))) a->setVisible(shown);
  Refresh();
}

TLongWork TSystemsTab::Reload() {
  TWorkspace& ws = W_.Workspace();
  auto failures = std::make_shared<TFailures>();
  return {[&ws, failures] { *failures = ws.Online().SystemsRefresh(); },
          [this, failures] { ShowFailures(&W_, *failures); }};
}

TLongWork TSystemsTab::Download() {
  TWorkspace& ws = W_.Workspace();
  const std::vector<int32_t> ids = SelectedIds();
  const int32_t focus = Model_->IdAt(FocusedRow(View_));
  auto failures = std::make_shared<TFailures>();
  return {[&ws, ids, failures] { *failures = ws.Online().SystemsDownload(ids).Failures; },
             [this, &ws, ids, focus, failures] {
               ShowFailures(&W_, *failures);
               // Downloaded rows leave the selection, except the focused one.
               std::vector<int32_t> keep;
               for (int32_t id : ids) {
                 const int row = Model_->ViewRowOf(id);
                 const int index = Model_->SystemIndex(row);
                 const bool done = index >= 0 && index < static_cast<int>(ws.Online().Systems().size()) &&
                                   ws.Online().Systems()[static_cast<size_t>(index)].Downloaded;
                 if (!done || id == focus) keep.push_back(id);
               }
               SelectIds(keep, focus);
               W_.UpdateActions();
             }};
}

void TSystemsTab::Add() {
  if (!EnsureUserIdentity(W_, this)) return;
  AddFrom(W_.Workspace().Online().SystemNew());
}

void TSystemsTab::AddFrom(const TSystemData& data) {
  TWorkspace& ws = W_.Workspace();
  auto row = std::make_shared<int>(-1);
  // A failed request was shown; the dialog closes.
  TSystemDialog dialog(SystemFormOf(data), true,
                       [this, &ws, data, row](const TSystemForm& form, const TSystemDialog::TAnswer& answer) {
                         TSystemData result;
                         TSystemFormCheck check = AcceptSystemForm(form, data, result);
                         if (!check.Message.empty()) return answer(check);
                         W_.RunLong([&ws, result, row] { *row = ws.Online().SystemsAdd(result); }, [answer] { answer({}); });
                       },
                       this);
  if (dialog.exec() != QDialog::Accepted || *row < 0) return;
  Refresh();
  if (*row < static_cast<int>(ws.Online().Systems().size())) {
    const int32_t id = ws.Online().Systems()[static_cast<size_t>(*row)].Id;
    SelectIds({id}, id);
  }
}

void TSystemsTab::Create() {
  if (!EnsureUserIdentity(W_, this)) return;
  TWheelCreateDialog create(this);
  if (create.exec() != QDialog::Accepted) return;
  const TWheel& wheel = create.Wheel();
  const int block = create.Block();
  TSystemData data = W_.Workspace().Online().SystemNew();
  data.Nums = wheel.Nums;
  data.Olap = block;
  data.CSize = static_cast<int32_t>(wheel.Combs.size());
  data.Combs = WheelText(wheel);
  while (!data.Combs.empty() && (data.Combs.back() == '\n' || data.Combs.back() == '\r')) data.Combs.pop_back();
  data.Title = tr("Система на %1 чисел, блок %2").arg(wheel.Nums).arg(block).toStdString();
  data.Descr = tr("%1 комбинаций. Если %2 из выпавших чисел среди %3 выбранных, хотя бы одна комбинация угадает "
                  "не меньше %2 (проверено программой).")
                   .arg(wheel.Combs.size())
                   .arg(block)
                   .arg(wheel.Nums)
                   .toStdString();
  AddFrom(data);
}

// The system (from the catalogue or a file) and its table on the worker;
// the report on the UI thread.
TLongWork TSystemsTab::Verify() {
  TWorkspace& ws = W_.Workspace();
  const int32_t id = Model_->IdAt(FocusedRow(View_));
  struct TVerify {
    std::string Text;
    std::string Title;
    int Nums = 0;
    int Block = -1;
    bool Read = false;
    TWheelParse Parsed;
    TWheelReport Report;
  };
  auto v = std::make_shared<TVerify>();
  auto name = std::make_shared<QString>();
  std::string path;
  if (id == -1) {
    const QString file = ChooseFile(this, {false, tr("Системы (*.dat;*.txt)|*.dat;*.txt"), QStringLiteral("dat")});
    if (file.isEmpty()) return {};
    *name = file;
    path = file.toStdString();
  }
  return {[&ws, id, path, v] {
            if (id != -1) {
              const TSystemData data = ws.Online().SystemData(id);
              v->Text = data.Combs;
              v->Title = data.Title;
              v->Nums = data.Nums;
              v->Block = data.Olap;
            } else {
              v->Text = ReadWholeFile(path, 64u << 20);
            }
            v->Read = true;
            v->Parsed = ParseWheel(v->Text, v->Nums);
            const TWheelParse& parsed = v->Parsed;
            if (!parsed.Error.empty() || parsed.Wheel.Nums < WheelMinNums || parsed.Wheel.Nums > WheelMaxNums) return;
            if (v->Block < 0) v->Block = VerifyWheel(parsed.Wheel, 0).CoveredBlock();
            v->Report = VerifyWheel(parsed.Wheel, v->Block);
          },
          [this, id, v, name] {
            if (!v->Read) return;
            if (id != -1) *name = FromEngine(v->Title);
            const TWheelParse& parsed = v->Parsed;
            if (!parsed.Error.empty() || parsed.Wheel.Nums < WheelMinNums || parsed.Wheel.Nums > WheelMaxNums) {
              ShowError(this, FromEngine(MessageBoxText(tr("Ошибка чтения системы!").toStdString(),
                                                        parsed.Error.empty() ? Tr(WheelNumsErrorMessage) : parsed.Error)));
              return;
            }
            TWheelReportDialog dialog(*name, v->Report, this);
            dialog.exec();
          }};
}

// The system on the worker, its dialog on the UI thread, a change on the
// worker again.
TLongWork TSystemsTab::Properties() {
  TWorkspace& ws = W_.Workspace();
  const int32_t id = Model_->IdAt(FocusedRow(View_));
  if (id == -1) return {};
  auto data = std::make_shared<TSystemData>();
  auto read = std::make_shared<bool>(false);
  return {[&ws, id, data, read] {
            *data = ws.Online().SystemData(id);
            *read = true;
          },
          [this, &ws, data, read] {
            if (!*read) return;
            TSystemDialog dialog(
                SystemFormOf(*data), data->Own,
                [this, &ws, data](const TSystemForm& form, const TSystemDialog::TAnswer& answer) {
                  TSystemData result;
                  TSystemFormCheck check = AcceptSystemForm(form, *data, result);
                  if (!check.Message.empty()) return answer(check);
                  W_.RunLong([&ws, result] { ws.Online().SystemsProp(result); }, [answer] { answer({}); });
                },
                this);
            dialog.exec();
            Refresh();
          }};
}

TLongWork TSystemsTab::Delete() {
  TWorkspace& ws = W_.Workspace();
  const int32_t id = Model_->IdAt(FocusedRow(View_));
  if (id == -1) return {};
  // The ownership rule and the question are the engine's.
  return {[&ws, id] { ws.Online().SystemsDel(id); }};
}

// The draft on the worker, the dialog on the UI thread, the stakes on the
// worker again.
TLongWork TSystemsTab::Play(bool filter) {
  TWorkspace& ws = W_.Workspace();
  auto draft = std::make_shared<TOnlineRoom::TSystemPlayDraft>();
  return {[&ws, filter, draft] { *draft = ws.Online().SystemPlayPrepare(filter); },
             [this, &ws, draft] {
               if (!draft->Ok) return;  // the draft's failure is in the error box
               TMultiStakeDialog dialog(static_cast<int32_t>(draft->Input.DrawNumber), &W_);
               dialog.DrawNumberEdit()->setValue(static_cast<int>(draft->Input.DrawNumber));
               dialog.DrawsCountEdit()->setValue(static_cast<int>(draft->Input.DrawsCount));
               dialog.CommentEdit()->setText(FromEngine(draft->Input.Comment));
               dialog.SetNote(FromEngine(draft->GuaranteeNote));
               if (dialog.exec() != QDialog::Accepted) return;
               const TMultiStakeInput input = dialog.Read();
               auto check = std::make_shared<TStakeInputCheck>();
               W_.RunLong(
                   [&ws, draft, input, check] {
                     *check = ws.Online().SystemPlay(*draft, input);
                   },
                   [this, check] { ShowCheckRefusal(&W_, check->Message); });
             }};
}

}  // namespace vexa::gui
