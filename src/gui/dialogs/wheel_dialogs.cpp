#include "dialogs/wheel_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

#include "shell/texts.h"

namespace vexa::gui {

TWheelCreateDialog::TWheelCreateDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormWheelCreate"));
  setWindowTitle(tr("Создать систему"));
  Nums_ = new QSpinBox(this);
  Nums_->setRange(WheelMinNums, WheelMaxNums);
  Nums_->setValue(15);
  Block_ = new QSpinBox(this);
  Block_->setRange(2, WheelMaxBlock);
  Block_->setValue(4);
  Seconds_ = new QSpinBox(this);
  Seconds_->setRange(1, 3600);
  Seconds_->setValue(60);
  Seconds_->setSuffix(tr(" с"));
  Progress_ = new QLabel(this);
  Progress_->setMinimumWidth(360);
  Progress_->setWordWrap(true);
  Progress_->setText(
      tr("Система тем лучше, чем меньше в ней комбинаций: поиск идёт до предела "
         "времени или до лучшего известного размера."));
  auto* form = new QFormLayout;
  form->addRow(tr("Числа:"), Nums_);
  form->addRow(tr("Блок:"), Block_);
  form->addRow(tr("Время поиска:"), Seconds_);
  Start_ = new QPushButton(tr("Создать"), this);
  Stop_ = new QPushButton(tr("Стоп"), this);
  Stop_->setEnabled(false);
  Stop_->setToolTip(tr("Остановить поиск и взять лучшую найденную систему"));
  Close_ = new QPushButton(tr("Отмена"), this);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(Start_, QDialogButtonBox::ActionRole);
  buttons->addButton(Stop_, QDialogButtonBox::ActionRole);
  buttons->addButton(Close_, QDialogButtonBox::RejectRole);
  Start_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(Progress_);
  layout->addWidget(buttons);
  connect(Start_, &QPushButton::clicked, this, [this] { StartSearch(); });
  connect(Stop_, &QPushButton::clicked, this, [this] {
    StopFlag_ = true;
    Stop_->setEnabled(false);
  });
  connect(Close_, &QPushButton::clicked, this, [this] { reject(); });
}

TWheelCreateDialog::~TWheelCreateDialog() {
  StopFlag_ = true;
  Join();
}

int TWheelCreateDialog::Block() const { return Block_->value(); }

void TWheelCreateDialog::Join() {
  if (Thread_.joinable()) Thread_.join();
}

void TWheelCreateDialog::reject() {
  // Closing while the search runs stops it; nothing is kept.
  StopFlag_ = true;
  Join();
  QDialog::reject();
}

void TWheelCreateDialog::StartSearch() {
  Join();
  Finished_ = false;
  StopFlag_ = false;
  for (QWidget* w : {static_cast<QWidget*>(Nums_), static_cast<QWidget*>(Block_), static_cast<QWidget*>(Seconds_),
                     static_cast<QWidget*>(Start_)})
    w->setEnabled(false);
  Stop_->setEnabled(true);
  Progress_->setText(tr("Начальная система..."));
  TWheelGenOptions options;
  options.Nums = Nums_->value();
  options.Block = Block_->value();
  options.Seconds = Seconds_->value();
  options.Seed = 1;
  QPointer<TWheelCreateDialog> self(this);
  Thread_ = std::thread([this, self, options] {
    TWheelGenHooks hooks;
    hooks.Stop = [this] { return StopFlag_.load(); };
    hooks.Status = [self](const TWheelGenStatus& s) {
      QMetaObject::invokeMethod(
          self, [self, s] { if (self) self->ShowStatus(s); }, Qt::QueuedConnection);
    };
    TWheel wheel;
    QString error;
    try {
      wheel = GenerateWheel(options, hooks);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    QMetaObject::invokeMethod(
        self, [self, wheel, error] { if (self) self->Finish(wheel, error); }, Qt::QueuedConnection);
  });
}

void TWheelCreateDialog::ShowStatus(const TWheelGenStatus& s) {
  if (Finished_) return;
  Progress_->setText(tr("Найдена система из %1 комбинаций; ищем из %2, не покрыто сочетаний: %3. "
                        "Прошло %4 с.")
                         .arg(s.Best)
                         .arg(s.Trying)
                         .arg(s.Uncovered)
                         .arg(static_cast<int>(s.Seconds)));
}

void TWheelCreateDialog::Finish(const TWheel& wheel, const QString& error) {
  Finished_ = true;
  Join();
  Stop_->setEnabled(false);
  if (!error.isEmpty()) {
    Progress_->setText(error);
    for (QWidget* w : {static_cast<QWidget*>(Nums_), static_cast<QWidget*>(Block_),
                       static_cast<QWidget*>(Seconds_), static_cast<QWidget*>(Start_)})
      w->setEnabled(true);
    return;
  }
  Wheel_ = wheel;
  accept();
}

QString GuaranteeText(const TWheelReport& report, int block) {
  const int m = report.StrongestFor(block);
  return m ? Korvane::tr("%1 если %2").arg(block).arg(m) : Korvane::tr("нет");
}

TWheelReportDialog::TWheelReportDialog(const QString& name, const TWheelReport& report, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TFormWheelReport"));
  setWindowTitle(tr("Проверка системы"));
  QString text = tr("%1\nЧисел: %2, комбинаций: %3, блок: %4.\n")
                     .arg(name)
                     .arg(report.Nums)
                     .arg(report.Combinations)
                     .arg(report.Block);
  if (report.Block > 0) {
    text += report.Covers() ? tr("Все %1 сочетаний по %2 покрыты: гарантия %3.")
                                  .arg(report.BlockSets)
                                  .arg(report.Block)
                                  .arg(GuaranteeText(report, report.Block))
                            : tr("Не покрыто %1 из %2 сочетаний по %3 (например, %4); гарантия %5.")
                                  .arg(report.Uncovered)
                                  .arg(report.BlockSets)
                                  .arg(report.Block)
                                  .arg(report.UncoveredExamples.empty()
                                           ? QString()
                                           : QString::fromStdString(WheelCombText(report.UncoveredExamples.front())))
                                  .arg(GuaranteeText(report, report.Block));
  }
  QStringList all;
  for (int t = 1; t <= WheelMaxBlock; ++t)
    all << (report.StrongestFor(t) ? GuaranteeText(report, t) : tr("%1: нет").arg(t));
  text += tr("\nГарантии: ") + all.join(QStringLiteral(", "));
  Summary_ = new QLabel(text, this);
  Summary_->setWordWrap(true);
  Table_ = new QTableWidget(this);
  Table_->setObjectName(QStringLiteral("lvGuarantee"));
  QStringList headers = {tr("Выпало"), tr("Минимум"), tr("Максимум")};
  for (int j = 0; j <= WheelLength; ++j) headers << QStringLiteral("%1").arg(j);
  Table_->setColumnCount(static_cast<int>(headers.size()));
  Table_->setHorizontalHeaderLabels(headers);
  Table_->verticalHeader()->setVisible(false);
  Table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const int first = report.Block > 0 ? report.Block : 1;
  Table_->setRowCount(WheelLength - first + 1);
  for (int m = first; m <= WheelLength; ++m) {
    const TWheelGuaranteeRow& row = report.Row(m);
    const int r = m - first;
    auto put = [&](int column, const QString& value) {
      auto* item = new QTableWidgetItem(value);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Table_->setItem(r, column, item);
    };
    put(0, QString::number(m));
    put(1, QString::number(row.Least));
    put(2, QString::number(row.Most));
    for (int j = 0; j <= m; ++j) put(3 + j, QString::number(row.Spread[static_cast<size_t>(j)]));
  }
  Table_->resizeColumnsToContents();
  Table_->resizeRowsToContents();
  // As large as its cells: three to six rows need no scroll bars, and the
  // window then has no empty area under them.
  Table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int frame = 2 * Table_->frameWidth();
  Table_->setFixedSize(frame + Table_->horizontalHeader()->length(),
                       frame + Table_->horizontalHeader()->sizeHint().height() + Table_->verticalHeader()->length());
  Table_->setToolTip(
      tr("Для каждого количества выпавших чисел среди выбранных: наименьшее и "
         "наибольшее совпадение лучшей комбинации и сколько выпадений даёт каждое"));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(tr("Закрыть окно"), QDialogButtonBox::RejectRole);
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Summary_);
  layout->addWidget(Table_);
  layout->addWidget(buttons);
  // The summary wraps at the table's width at least; the window follows
  // its content.
  Summary_->setMinimumWidth(Table_->width());
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace vexa::gui
