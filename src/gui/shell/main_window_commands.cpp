// The command table of the main window and its menus.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenuBar>
#include <QMimeData>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

#include "dialogs/about_dialog.h"
#include "dialogs/config_dialog.h"
#include "dialogs/help_dialog.h"
#include "dialogs/proxy_dialog.h"
#include "shell/command_table.h"
#include "shell/export_commands.h"
#include "shell/interface_language.h"
#include "shell/language_menu.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/texts.h"
#include "shell/update_commands.h"
#include "tabs/stat_tab.h"
#include "workspace/workspace.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_draws.h"
#include "workspace/workspace_window.h"

namespace vexa::gui {

void TMainWindow::BuildCommands() {
  TCommandTable& t = *Commands_;
  auto add = [&t](const char* id, const char* category, const char* caption, const char* key, const char* hint,
                  std::function<void()> handler, std::function<bool()> enabled = {}, std::function<bool()> checked = {},
                  const char* group = "") {
    AddCommand(t, id, category, caption, key, hint, std::move(handler), std::move(enabled), std::move(checked), group);
  };
  auto addLong = [&t](const char* id, const char* category, const char* caption, const char* key, const char* hint,
                      std::function<TLongWork()> prepare, std::function<bool()> enabled = {}) {
    AddLongCommand(t, id, category, caption, key, hint, std::move(prepare), std::move(enabled));
  };
  auto archiveFull = [this] { return !Ws_.Archive().Empty(); };
  auto combsFull = [this] { return Ws_.Combs().List().Count() > 0; };
  auto drawSelected = [this] { return HasSelection(DrawsView_); };
  auto combSelected = [this] { return Ws_.Combs().List().Count() > 0 && HasSelection(CombsView_); };
  auto url = [this](std::string TWindowRoom::TWebPages::*field) {
    return std::pair{[this, field] { OpenUrl(Ws_.WindowState().WebPages().*field); },
                     [this, field] { return !(Ws_.WindowState().WebPages().*field).empty(); }};
  };

  // "Архив тиражей"
  const char* draws = QT_TRANSLATE_NOOP("Korvane", "Архив тиражей");
  addLong("DrawsDownload", draws, QT_TRANSLATE_NOOP("Korvane", "Загрузка"), "F3",
      QT_TRANSLATE_NOOP("Korvane", "Загрузить новые тиражи с сайта лотереи"), [this] { return DrawsDownload(); });
  add("DrawsAdd", draws, QT_TRANSLATE_NOOP("Korvane", "Добавить"), "", QT_TRANSLATE_NOOP("Korvane", "Добавить тираж"),
      [this] { DrawsAdd(); });
  add(
      "DrawsEdit", draws, QT_TRANSLATE_NOOP("Korvane", "Изменить"), "",
      QT_TRANSLATE_NOOP("Korvane", "Изменить выделенный тираж"), [this] { DrawsEdit(); }, drawSelected);
  add(
      "DrawsDel", draws, QT_TRANSLATE_NOOP("Korvane", "Удалить"), "",
      QT_TRANSLATE_NOOP("Korvane", "Удалить выделенные тиражи"), [this] { DrawsDel(); }, drawSelected);
  addLong("DrawsImport", draws, QT_TRANSLATE_NOOP("Korvane", "Импорт из CSV-файла"), "",
      QT_TRANSLATE_NOOP("Korvane", "Импорт тиражей из CSV-файла"), [this] { return DrawsImport(); });
  addLong(
      "DrawsExport", draws, QT_TRANSLATE_NOOP("Korvane", "Экспорт в CSV-файл"), "",
      QT_TRANSLATE_NOOP("Korvane", "Экспорт тиражей в CSV-файл"), [this] { return DrawsExport(); }, archiveFull);
  add(
      "DrawsSorted", draws, QT_TRANSLATE_NOOP("Korvane", "Упорядочить MIN->MAX"), "",
      QT_TRANSLATE_NOOP("Korvane", "Упорядочить числа внутри тиража от меньшего к большему"),
      [this] {
        Ws_.Draws().ToggleSorted();
        RefreshAll();
        RefreshViews(true);
      },
      {}, [this] { return Ws_.Draws().Sorted(); });
  const char* autoHints[3] = {QT_TRANSLATE_NOOP("Korvane", "Спросить пользователя"),
                              QT_TRANSLATE_NOOP("Korvane", "Загружать новые тиражи без вопроса"),
                              QT_TRANSLATE_NOOP("Korvane", "Не загружать тиражи при запуске")};
  const char* autoCaptions[3] = {QT_TRANSLATE_NOOP("Korvane", "По запросу (по умолчанию)"),
                                 QT_TRANSLATE_NOOP("Korvane", "Автоматически"),
                                 QT_TRANSLATE_NOOP("Korvane", "Отключено")};
  for (int mode = 0; mode < 3; ++mode) {
    const QByteArray id = "AutoDownload" + QByteArray::number(mode);
    add(id.constData(), draws, autoCaptions[mode], "", autoHints[mode],
        [this, mode] { Ws_.WindowState().AutoDownload(mode); },
        {},
        [this, mode] {
          const int v = Ws_.Window().DownloadDrawsOnStart;
          return mode == 2 ? v != 0 && v != 1 : v == mode;
        },
        "AutoDownload");
  }

  // "Файл"
  const char* file = QT_TRANSLATE_NOOP("Korvane", "Файл");
  add("ExitProgram", file, QT_TRANSLATE_NOOP("Korvane", "Выход"), "Alt+F4",
      QT_TRANSLATE_NOOP("Korvane", "Выход из программы"), [this] { close(); });
  add("EditConfig", file, QT_TRANSLATE_NOOP("Korvane", "Параметры"), "",
      QT_TRANSLATE_NOOP("Korvane", "Параметры системы"), [this] { EditConfig(); });
  add("EditProxy", file, QT_TRANSLATE_NOOP("Korvane", "Параметры proxy-сервера"), "",
      QT_TRANSLATE_NOOP("Korvane", "Параметры proxy-сервера"), [this] { EditProxy(); });

  // "Комбинации"
  const char* combs = QT_TRANSLATE_NOOP("Korvane", "Комбинации");
  addLong("CombsGen", combs, QT_TRANSLATE_NOOP("Korvane", "Генерировать"), "F2",
      QT_TRANSLATE_NOOP("Korvane", "Создать новый список комбинаций"), [this] { return CombsGen(); });
  addLong("CombsOpen", combs, QT_TRANSLATE_NOOP("Korvane", "Открыть"), "Ctrl+O",
      QT_TRANSLATE_NOOP("Korvane", "Загрузить список комбинаций из файла"), [this] { return CombsOpen(); });
  addLong(
      "CombsSave", combs, QT_TRANSLATE_NOOP("Korvane", "Сохранить"), "Ctrl+S",
      QT_TRANSLATE_NOOP("Korvane", "Сохранить список комбинаций в файл"), [this] { return CombsSave(); }, combsFull);
  addLong(
      "CombsUndo", combs, QT_TRANSLATE_NOOP("Korvane", "Отменить"), "Ctrl+Z",
      QT_TRANSLATE_NOOP("Korvane", "Отменить последнее изменение списка комбинаций"), [this] { return CombsUndo(); },
      [this] { return Ws_.Combs().List().UndoCount() > 0; });
  addLong(
      "CombsDelExists", combs, QT_TRANSLATE_NOOP("Korvane", "Исключить тиражи"), "Ctrl+E",
      QT_TRANSLATE_NOOP("Korvane", "Удалить N последних тиражей из списка комбинаций"), [this] { return CombsDelExists(); },
      [this] { return Ws_.Combs().List().Count() > 0 && !Ws_.Archive().Empty() && Ws_.Window().DrawsExclude > 0; });
  addLong(
      "CombsDelSelected", combs, QT_TRANSLATE_NOOP("Korvane", "Удалить выделенные"), "Ctrl+Del",
      QT_TRANSLATE_NOOP("Korvane", "Удалить выделенные комбинации из списка"), [this] { return CombsDelSelected(); },
      combSelected);
  addLong("CombsCheckNums", combs, QT_TRANSLATE_NOOP("Korvane", "Количество уникальных номеров"), "",
      QT_TRANSLATE_NOOP("Korvane", "Количество уникальных номеров в списке комбинаций"), [this] { return CombsCheckNums(); });
  addLong(
      "CombsFindInDraws", combs, QT_TRANSLATE_NOOP("Korvane", "Проверить по архиву тиражей"), "Ctrl+F",
      QT_TRANSLATE_NOOP("Korvane", "Найти выделенную комбинацию в архиве тиражей"), [this] { return CombsFindInDraws(); },
      combSelected);
  addLong(
      "CombsCopy", combs, QT_TRANSLATE_NOOP("Korvane", "Копировать в буфер"), "Ctrl+C",
      QT_TRANSLATE_NOOP("Korvane", "Копировать выделенные комбинации в буфер обмена"), [this] { return CombsCopy(); },
      combsFull);
  addLong(
      "CombsPaste", combs, QT_TRANSLATE_NOOP("Korvane", "Вставить из буфера"), "Ctrl+V",
      QT_TRANSLATE_NOOP("Korvane", "Вставить список комбинаций из буфера обмена"), [this] { return CombsPaste(); },
      [] {
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        return m != nullptr && m->hasText();
      });
  add(
      "CombsSelectAll", combs, QT_TRANSLATE_NOOP("Korvane", "Выделить все"), "Ctrl+A",
      QT_TRANSLATE_NOOP("Korvane", "Выделить все комбинации списка"), [this] { CombsView_->selectAll(); }, combsFull);

  // "Справка"
  const char* help = QT_TRANSLATE_NOOP("Korvane", "Справка");
  add(
      "GetHelp", help, QT_TRANSLATE_NOOP("Korvane", "Справка"), "F1",
      QT_TRANSLATE_NOOP("Korvane", "Открыть справочную систему"),
      [this] {
        const QString file = QString::fromUtf8(Ws_.Stats().HelpFile.c_str());
        if (!OpenHelpFile(file, this)) ShowError(this, tr("Не удалось открыть адрес \"%1\"!").arg(file));
      },
      [this] { return !Ws_.Stats().HelpFile.empty(); });
  add("About", help, QT_TRANSLATE_NOOP("Korvane", "О программе"), "", QT_TRANSLATE_NOOP("Korvane", "О программе"),
      [this] {
        TAboutDialog dialog(Ws_.WindowState().WebPages(), this);
        dialog.exec();
      });
  {
    auto [run, on] = url(&TWindowRoom::TWebPages::LotoSite);
    add("OpenLotoSite", help, QT_TRANSLATE_NOOP("Korvane", "Сайт лотереи"), "",
        QT_TRANSLATE_NOOP("Korvane", "Открыть страницу результатов тиражей"), run, on);
  }
  struct TPage {
    const char* Id;
    const char* Caption;
    std::string TWindowRoom::TWebPages::*Field;
  };
  const TPage pages[] = {
      {"urlMainSite", QT_TRANSLATE_NOOP("Korvane", "Официальный сайт проекта"), &TWindowRoom::TWebPages::MainSite},
      {"urlAuthSite", QT_TRANSLATE_NOOP("Korvane", "Страница автора"), &TWindowRoom::TWebPages::AuthorSite},
      {"urlBlog", QT_TRANSLATE_NOOP("Korvane", "Наш блог"), &TWindowRoom::TWebPages::Blog},
      {"urlYT", QT_TRANSLATE_NOOP("Korvane", "Наш видеоблог"), &TWindowRoom::TWebPages::VideoBlog},
      {"urlVK", QT_TRANSLATE_NOOP("Korvane", "Страница в соцсети \"В контакте\""), &TWindowRoom::TWebPages::Vk},
      {"urlOK", QT_TRANSLATE_NOOP("Korvane", "Страница в соцсети \"Однокласники\""), &TWindowRoom::TWebPages::Ok},
      {"urlAuthText", QT_TRANSLATE_NOOP("Korvane", "Статьи для начинающих"), &TWindowRoom::TWebPages::Articles},
      {"urlTG", QT_TRANSLATE_NOOP("Korvane", "Канал в Telegram"), &TWindowRoom::TWebPages::Telegram}};
  for (const TPage& p : pages) {
    auto [run, on] = url(p.Field);
    add(p.Id, help, p.Caption, "", p.Caption, run, on);
  }

  // "Вид"
  const char* view = QT_TRANSLATE_NOOP("Korvane", "Вид");
  add(
      "ViewColorDraws", view, QT_TRANSLATE_NOOP("Korvane", "Выделять каналы в списке тиражей"), "",
      QT_TRANSLATE_NOOP("Korvane", "Выделять каналы в списке тиражей"),
      [this] {
        Ws_.WindowState().ViewColorDraws();
        RefreshAll();
      },
      {}, [this] { return Ws_.Window().ColorDraws; });
  add(
      "ViewColorCombs", view, QT_TRANSLATE_NOOP("Korvane", "Выделять каналы в списке комбинаций"), "",
      QT_TRANSLATE_NOOP("Korvane", "Выделять каналы в списке комбинаций"),
      [this] {
        Ws_.WindowState().ViewColorCombs();
        RefreshAll();
      },
      {}, [this] { return Ws_.Window().ColorCombs; });
  // "Неделя" is never shown; the command only keeps it hidden.
  add(
      "TabWeek", view, QT_TRANSLATE_NOOP("Korvane", "Вкладка \"Неделя\""), "",
      QT_TRANSLATE_NOOP("Korvane", "Вкладка \"Неделя\""), [this] { Ws_.WindowState().TabWeek(); }, {},
      [] { return false; });

  RegisterStatCommands(*this, *StatTab_);
  RegisterExportCommands(*this, Ui_);
  RegisterUpdateCommands(*this);
}

void TMainWindow::BuildMenus() {
  TCommandTable& t = *Commands_;
  QMenuBar* bar = menuBar();
  auto list = [](std::initializer_list<const char*> items) {
    TMenuList out;
    for (const char* i : items) out.push_back(QString::fromUtf8(i));
    return out;
  };
  QMenu* fileMenu =
      t.AddMainMenu(bar, tr("Файл"), list({"|", "EditConfig", "EditShredding", "EditProxy", "|", "ExitProgram"}));
  // "Язык интерфейса": the built-in language and those whose module lies beside the program.
  QMenu* languages = new QMenu(tr("Язык интерфейса"), fileMenu);
  languages->setObjectName(QStringLiteral("mnLanguage"));
  FillLanguageMenu(languages, *this);
  fileMenu->insertMenu(fileMenu->actions().constFirst(), languages);

  t.AddMainMenu(
      bar, tr("Архив тиражей"),
      list({"DrawsInfo", "|", "DrawsDownload", QT_TRANSLATE_NOOP("Korvane", "[Автозагрузка при запуске программы"),
            "AutoDownload0", "AutoDownload1", "AutoDownload2", "]", "|", "DrawsImport", "DrawsExport", "DrawsXlsExport",
            "|", "DrawsAdd", "DrawsEdit", "DrawsDel", "|", "DrawsSorted"}));
  t.AddMainMenu(bar, tr("Комбинации"),
                list({"CombsInfo", "CombsCheckNums", "CombsFindInDraws", "|", "CombsGen", "CombsDelExists",
                      "CombsDelSelected", "|", "CombsCopy", "CombsPaste", "CombsSelectAll", "|", "CombsOpen",
                      "CombsSave", "|", "CombsUndo", "|", "CombsXlsExport"}));
  // Menus of the later tabs appear once their commands exist.
  const std::pair<const char*, TMenuList> later[] = {
      {QT_TRANSLATE_NOOP("Korvane", "Статистика"),
       list({"FiltersManager", "FiltersReset", "FiltersInfo", "|", "DrawsStatExportToExcel", "|", "AnalyzeRepeats",
             "TotalSumCombs"})},
      {QT_TRANSLATE_NOOP("Korvane", "Ставки"), list({"StakeAdd",
                                                     "StakeAddRandom",
                                                     "StakeAddSelected",
                                                     "StakeAddAll",
                                                     "SystemStakeFilter",
                                                     "SystemStakeAll",
                                                     "|",
                                                     "StakeDel",
                                                     "StakeFilter",
                                                     "StakeClear",
                                                     "|",
                                                     "StakesGraphDraws",
                                                     "|",
                                                     "StakesXlsExport",
                                                     "|",
                                                     "StakesCheckManual",
                                                     "|",
                                                     "LogStakes",
                                                     "LogStakesDelete",
                                                     "StakesScroll",
                                                     "StakesCheckLine"})},
      {QT_TRANSLATE_NOOP("Korvane", "Рейтинг"),
       list({"StakesGraphOverlap", "StakesGraphProfits", "RatingsGraphOverlap",
             QT_TRANSLATE_NOOP("Korvane", "[Эффективность (столбцы E0..n)"), "RatingsEffMode0", "RatingsEffMode1",
             "RatingsEffMode2", "]", "|", "RatingsRefresh", "|", "RatingsToScript", "|", "RatingsExport",
             "RatingsXlsExport"})},
      {QT_TRANSLATE_NOOP("Korvane", "Регуляры"),
       list({"TablesAdd", "TablesDel", "|", "TablesStakeAdd", "TablesStakeTest"})},
      {QT_TRANSLATE_NOOP("Korvane", "Системы"),
       list({"SystemsOn", "|", "SystemsDownload", "|", "SystemsRefresh", "|", "SystemsAdd", "SystemsProp", "SystemsDel",
             "|", "SystemsCreate", "SystemsVerify"})},
      {QT_TRANSLATE_NOOP("Korvane", "Сценарий"), list({"ScriptOpen",
                                                       "ScriptSave",
                                                       "|",
                                                       QT_TRANSLATE_NOOP("Korvane", "[Online-каталог сценариев"),
                                                       "ScriptLibrary",
                                                       "|",
                                                       "ScriptLibraryDownload",
                                                       "ScriptLibraryView",
                                                       "|",
                                                       "ScriptLibraryUpload",
                                                       "ScriptLibraryReplace",
                                                       "ScriptLibraryDelete",
                                                       "|",
                                                       QT_TRANSLATE_NOOP("Korvane", "[Оценить"),
                                                       "ScriptLibraryRate1",
                                                       "ScriptLibraryRate2",
                                                       "ScriptLibraryRate3",
                                                       "ScriptLibraryRate4",
                                                       "ScriptLibraryRate5",
                                                       "|",
                                                       "ScriptLibraryHide",
                                                       "|",
                                                       "ScriptLibraryRate0",
                                                       "]",
                                                       "ScriptLibraryRates",
                                                       "|",
                                                       "ScriptLibraryRefresh",
                                                       "]",
                                                       "|",
                                                       "ScriptAdd",
                                                       "ScriptEmpty",
                                                       "ScriptLoad",
                                                       "ScriptClone",
                                                       "ScriptEdit",
                                                       "ScriptDel",
                                                       "ScriptClr",
                                                       "|",
                                                       "ScriptUp",
                                                       "ScriptDown",
                                                       "|",
                                                       "ScriptRun",
                                                       "ScriptTest",
                                                       "ScriptStop",
                                                       "|",
                                                       "LogToggle",
                                                       "LogsDelete",
                                                       "StakesCheckLine"})}};
  for (const auto& [title, items] : later) {
    bool any = false;
    for (const QString& id : items) any = any || t.Find(id) != nullptr;
    if (any) t.AddMainMenu(bar, Korvane::tr(title), items);
  }
  t.AddMainMenu(bar, tr("Вид"),
                list({"TabGraps", "TabCard", "TabLayout", "TabWeek", "TabTables", "SystemsOn", "|", "ViewColorDraws",
                      "ViewColorCombs", "ViewColorCard", "ViewColorCardSequences", "ViewShemaGradient"}));
  t.AddMainMenu(bar, tr("Справка"),
                list({"GetHelp", "About", "|", "AutoSelfUpdate", "CheckUpdate", "|", "OpenLotoSite", "|", "urlMainSite",
                      "urlBlog", "urlYT", "urlAuthText", "urlVK", "urlOK", "urlAuthSite", "urlTG"}));

  // The tabs' buttons show the hints of their commands.
  for (QToolButton* b : findChildren<QToolButton*>()) {
    if (QAction* a = t.Action(b->property("command").toString())) {
      b->setStatusTip(a->statusTip());
      b->setToolTip(a->toolTip());
    }
  }

  t.SetPopup(DrawsView_, list({"DrawsInfo", "|", "DrawsDownload", "|", "DrawsAdd", "DrawsEdit", "DrawsDel", "|",
                               "DrawsImport", "DrawsExport", "|", "DrawsSorted", "ViewColorDraws"}));
  t.SetPopup(CombsView_, list({"CombsDelSelected", "StakeAddSelected", "|", "CombsInfo", "CombsFindInDraws", "|",
                               "CombsCopy", "CombsPaste", "CombsSelectAll", "|", "CombsUndo", "|", "ViewColorCombs"}));
}

void TMainWindow::OpenUrl(const std::string& url) {
  const QString text = QString::fromUtf8(url.c_str());
  const QUrl target = QUrl::fromUserInput(text);
  if (!QDesktopServices::openUrl(target)) ShowError(this, tr("Не удалось открыть адрес \"%1\"!").arg(text));
}

void TMainWindow::EditConfig() {
  TConfigDialog dialog(Ws_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  RefreshAll();
  RefreshViews(true);
}

void TMainWindow::EditProxy() {
  TProxyDialog dialog(Ws_.Draws().Proxy(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  Ws_.Draws().EditProxy(dialog.Result());
}

}  // namespace vexa::gui
