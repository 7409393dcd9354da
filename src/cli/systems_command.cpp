// vexa systems / online: the systems catalogue, the local systems, system
// play, and the user identity the online services see.
#include <array>
#include <ostream>

#include "cli/cli.h"
#include "core/error.h"
#include "core/file_io.h"
#include "core/format.h"
#include "core/game.h"
#include "core/i18n.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_online.h"

namespace vexa::cli {
namespace {



std::string Option(TArgs& args, const std::string& name, bool required, const char* usage) {
  bool found = false;
  std::string value = args.TakeOption(name, found);
  if (required && !found) throw EUsageError(usage);
  return value;
}

void NoMoreWords(const TArgs& args, const char* command) {
  if (!args.Positional().empty()) throw EUsageError(Format(Tr("лишние параметры команды %s"), {command}));
}

int32_t IdOf(const std::string& text) { return TArgs::ToInt(text, "ID"); }

// The catalogue list as the tab loads it; its failures are printed and end the command.
void Refresh(TContext& ctx, TWorkspace& ws) {
  if (PrintFailures(ctx, ws.Online().SystemsRefresh())) throw EReported();
}

void RequireIdentity(const TWorkspace& ws) {
  if (!ws.Online().HasUserIdentity())
    throw EVexaError(Tr("Не задано имя пользователя и адрес электронной почты!"),
                     "vexa online identity NAME MAIL");
}

int SystemsList(TContext& ctx, TArgs& args) {
  NoMoreWords(args, "systems list");
  auto ws = OpenWorkspace(ctx);
  // The rows read before a failure are listed all the same.
  const bool ok = !PrintFailures(ctx, ws->Online().SystemsRefresh());
  PrintCells(ctx.Out, "ID", SystemColumnTitles());
  for (const TSystemInfo& info : ws->Online().Systems()) PrintCells(ctx.Out, std::to_string(info.Id), SystemViewRow(info));
  return ok ? ExitOk : ExitFailed;
}

int SystemsDownload(TContext& ctx, TArgs& args) {
  const auto words = args.Positional();
  if (words.empty()) throw EUsageError("systems download ID...");
  std::vector<int32_t> ids;
  for (const std::string& w : words) ids.push_back(IdOf(w));
  auto ws = OpenWorkspace(ctx);
  Refresh(ctx, *ws);
  const TPartial stored = ws->Online().SystemsDownload(ids);
  PrintFailures(ctx, stored.Failures);
  ctx.Out << "ID\tФайл\n";
  for (int32_t id : ids)
    for (const TSystemInfo& info : ws->Online().Systems())
      if (info.Id == id && info.Downloaded)
        ctx.Out << id << '\t' << SystemFilePath(ws->DataDir(), info).filename().string() << '\n';
  return stored.Done == static_cast<int>(ids.size()) ? ExitOk : ExitFailed;
}

int SystemsShow(TContext& ctx, TArgs& args) {
  const auto words = args.Positional();
  if (words.size() != 1) throw EUsageError("systems show ID");
  auto ws = OpenWorkspace(ctx);
  Refresh(ctx, *ws);
  const TSystemData data = ws->Online().SystemData(IdOf(words[0]));
  const TSystemForm form = SystemFormOf(data);
  // The field names are the keys scripts read: the same in every language.
  const auto field = [&](const char* nameTab, const std::string& value) { ctx.Out << nameTab << TsvCell(value) << '\n'; };
  ctx.Out << "Поле\tЗначение\n";
  field("Наименование\t", form.Title);
  field("Автор\t", form.Author);
  field("Числа\t", form.Nums);
  field("Длина\t", "6");
  field("Блок\t", form.Olap);
  field("Комбинаций\t", form.CSize);
  field("Создана\t", form.Created);
  field("Загрузок\t", form.Downloads);
  field("Последняя\t", form.LastDownload);
  field("Ссылка\t", form.Url);
  field("Своя\t", data.Own ? "да" : "нет");
  std::vector<std::string> lines;
  SplitLines(data.Descr, lines);
  for (const std::string& line : lines) field("Описание\t", line);
  SplitLines(data.Combs, lines);
  for (const std::string& line : lines) field("Комбинация\t", line);
  return ExitOk;
}

int SystemsPublish(TContext& ctx, TArgs& args) {
  const char* usage = "systems publish FILE --title TEXT --descr TEXT --block T [--url U] [--nums N]";
  TSystemForm form;
  form.Title = Option(args, "--title", true, usage);
  form.Descr = Option(args, "--descr", true, usage);
  form.Olap = Option(args, "--block", true, usage);
  form.Url = Option(args, "--url", false, usage);
  const std::string nums = Option(args, "--nums", false, usage);
  const auto words = args.Positional();
  if (words.size() != 1) throw EUsageError(usage);
  auto ws = OpenWorkspace(ctx);
  RequireIdentity(*ws);
  // The dialog's box: normalised as when leaving it, N from the values unless given.
  const TNormalisedCombs combs = NormaliseSystemCombs(ReadWholeFile(words[0], 16u << 20));
  form.Combs = combs.Text;
  form.Nums = nums.empty() ? std::to_string(combs.Nums) : nums;
  const TSystemData fresh = ws->Online().SystemNew();
  form.Author = fresh.Author;
  TSystemData data;
  const TSystemFormCheck check = AcceptSystemForm(form, fresh, data);
  if (!check.Message.empty()) throw EVexaError(check.Message);
  const int row = ws->Online().SystemsAdd(data);
  ctx.Out << "ID\n" << ws->Online().Systems()[static_cast<size_t>(row)].Id << '\n';
  return ExitOk;
}

int SystemsDelete(TContext& ctx, TArgs& args) {
  const auto words = args.Positional();
  if (words.size() != 1) throw EUsageError("systems delete ID");
  TConfirmedUi ui(ctx.Ui);
  TContext confirmed{ctx.DataDir, ctx.Out, ctx.Err, ui};
  auto ws = OpenWorkspace(confirmed);
  Refresh(ctx, *ws);
  if (!ws->Online().SystemsDel(IdOf(words[0]))) throw EVexaError(Tr(SystemDelErrorMessage), Tr("Сервер не подтвердил удаление"));
  ctx.Out << Format(Tr("Удалена система #%s"), {words[0]}) << '\n';
  return ExitOk;
}

int SystemsPlay(TContext& ctx, TArgs& args) {
  const char* usage = "systems play [--filter] [--combs FILE.lcv] [--draw N] [--draws K] [--comment TEXT]";
  const bool filter = args.TakeFlag("--filter");
  const std::string combsFile = Option(args, "--combs", false, usage);
  const std::string draw = Option(args, "--draw", false, usage);
  const std::string draws = Option(args, "--draws", false, usage);
  bool hasComment = false;
  const std::string comment = args.TakeOption("--comment", hasComment);
  NoMoreWords(args, "systems play");
  auto ws = OpenWorkspace(ctx, true);
  if (!combsFile.empty()) ws->Combs().Open(combsFile);
  const TOnlineRoom::TSystemPlayDraft draft = ws->Online().SystemPlayPrepare(filter);
  TMultiStakeInput input = draft.Input;
  if (!draw.empty()) input.DrawNumber = TArgs::ToInt(draw, "--draw");
  if (!draws.empty()) input.DrawsCount = TArgs::ToInt(draws, "--draws");
  if (hasComment) input.Comment = comment;
  int added = 0;
  const TStakeInputCheck check = ws->Online().SystemPlay(draft, input, &added);
  if (!check.Message.empty()) throw EVexaError(check.Message);
  ctx.Out << "Система\tЧисел\tСтавок\n"
          << draft.System.File.stem().string() << '\t' << draft.Numbers.size() << '\t' << added << '\n';
  return ExitOk;
}

int OnlineIdentity(TContext& ctx, TArgs& args) {
  const auto words = args.Positional();
  if (words.size() != 0 && words.size() != 2) throw EUsageError("online identity [NAME MAIL]");
  auto ws = OpenWorkspace(ctx);
  if (words.size() == 2) ws->Online().SetUserIdentity(words[0], words[1]);
  ctx.Out << "Ключ\tЗначение\n"
          << "UserName\t" << ws->Online().Settings().UserName << '\n'
          << "UserMail\t" << ws->Online().Settings().UserMail << '\n';
  return ExitOk;
}

int OnlineShow(TContext& ctx, TArgs& args) {
  NoMoreWords(args, "online show");
  auto ws = OpenWorkspace(ctx);
  ctx.Out << "Ключ\tЗначение\n"
          << "CatalogueUrl\t" << ws->Online().Settings().CatalogueUrl << '\n'
          << "LibraryUrl\t" << ws->Online().Settings().LibraryUrl << '\n'
          << "UserName\t" << ws->Online().Settings().UserName << '\n'
          << "UserMail\t" << ws->Online().Settings().UserMail << '\n';
  return ExitOk;
}

}  // namespace

const TCommandGroup SystemsCommands{
    "systems",
    {
        {"list", "", N_("каталог систем (CatalogueUrl): ID и колонки вкладки \"Системы\""), SystemsList},
        {"download", "ID...", N_("загружает системы в папку Systems (одна система на N чисел)"), SystemsDownload},
        {"show", "ID", N_("свойства системы и её комбинации"), SystemsShow},
        {"publish", "FILE --title TEXT --descr TEXT --block T [--url U] [--nums N]",
         N_("публикует свою систему из файла комбинаций (6 позиций в строке)"), SystemsPublish},
        {"delete", "ID", N_("удаляет свою систему из каталога и её файл"), SystemsDelete},
        {"play", "[--filter] [--combs FILE.lcv] [--draw N] [--draws K] [--comment TEXT]",
         N_("системная игра по списку комбинаций: ставки из загруженной системы\n"
            "(--filter: только комбинации, которые есть в списке)"),
         SystemsPlay},
        {"generate", "--nums N --block T [--seconds S] [--seed S] [-o FILE]",
         N_("создаёт систему на N чисел с блоком T (2..5) из как можно меньшего числа комбинаций;\n"
            "ход поиска в stderr, Ctrl+C оставляет лучшую найденную; по умолчанию 60 с, --seconds 0 без предела"),
         RunSystemsGenerate},
        {"verify", "FILE [--nums N] [--block T]",
         N_("проверяет систему: непокрытые сочетания, гарантии \"T если M\" и таблица совпадений;\n"
            "код 1, когда блок T не выполняется (без --block: наибольший выполненный)"),
         RunSystemsVerify},
    }};

const TCommandGroup OnlineCommands{
    "online",
    {
        {"show", "", N_("адреса online-сервисов и пользователь (раздел Online)"), OnlineShow},
        {"identity", "[NAME MAIL]", N_("имя и e-mail пользователя для online-сервисов"), OnlineIdentity},
    }};

}  // namespace vexa::cli
