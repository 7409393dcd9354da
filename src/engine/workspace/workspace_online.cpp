// The workspace's online services: the systems catalogue with its local
// store and system play, the online script library, and the user identity.
#include <algorithm>
#include <exception>
#include <unordered_set>

#include "core/codec.h"
#include "core/error.h"
#include "core/file_io.h"
#include "core/format.h"
#include "core/i18n.h"
#include "core/settings.h"
#include "update/update.h"
#include "wheels/wheel.h"
#include "workspace/workspace_online.h"
#include "workspace/workspace_combs.h"
#include "workspace/workspace_draws.h"
#include "workspace/workspace_scripts.h"
#include "workspace/workspace_stakes.h"

namespace vexa {
namespace {

// The working script a library download replaced: data folder, base name + this.
constexpr const char* LibraryBackupSuffix = "_backup.lsc";

constexpr const char* QuestionTitle = N_("Подтверждение");
// The one-shot posts wait this long at most, so a dead service cannot hang a command.
constexpr int OnlineConnectTimeoutMs = 10000;
constexpr int OnlineReadTimeoutMs = 30000;

// The guarantee of the system file a play uses: the catalogue's, when the
// file is the current download of a listed system the service verified;
// else its combinations (positions = the order of `numbers`) verified here.
std::string SystemPlayGuaranteeNote(const std::vector<TSystemInfo>& catalogue, const std::filesystem::path& dataDir,
                                    const TByteArray& numbers, const TSystemExpansion& system) {
  const int n = static_cast<int>(numbers.size());
  for (const TSystemInfo& info : catalogue) {
    if (info.IsPlaceholder() || info.Nums != n || info.Guarantee == 0) continue;
    if (SystemFilePath(dataDir, info) != system.File || !SystemFileExists(dataDir, info) ||
        SystemFileOutdated(dataDir, info))
      continue;
    return Tr("Гарантия системы: ") + SystemGuaranteeText(info);
  }
  if (n < WheelMinNums || n > WheelMaxNums) return {};
  std::array<int, MaxNumber + 1> position{};
  for (int i = 0; i < n; ++i) position[numbers[static_cast<size_t>(i)]] = i + 1;
  TWheel wheel;
  wheel.Nums = n;
  for (const TComb& comb : system.Combs) {
    TWheelMask mask = 0;
    for (uint8_t number : comb) mask |= TWheelMask{1} << (position[number] - 1);
    wheel.Combs.push_back(mask);
  }
  return Tr("Гарантия системы не известна; проверено: ") + WheelGuaranteeSummary(VerifyWheel(wheel, 0, 0));
}

// The guarantee the service verifies on saving, for the row added or changed
// here until the next listing brings the service's own value (the same rule).
int32_t SavedSystemGuarantee(const TSystemData& data) {
  if (data.Olap <= 0 || data.Nums < WheelMinNums || data.Nums > WheelMaxNums) return 0;
  const TWheelParse parsed = ParseWheel(data.Combs, data.Nums);
  if (!parsed.Error.empty()) return 0;
  const TWheelReport report = VerifyWheel(parsed.Wheel, data.Olap, 0);
  return report.HoldsWeakest() ? report.Strongest : -1;
}

TSystemInfo PlaceholderSystem() {
  TSystemInfo info;
  info.Id = -1;
  info.Title = Tr(SystemPlaceholderTitle);
  return info;
}

uint64_t PackComb(const TComb& comb) {
  uint64_t key = 0;
  for (uint8_t n : comb) key = key << 8 | n;
  return key;
}

std::string JoinScript(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

}  // namespace

// ---- Identity and services ------------------------------------------------------------

bool TOnlineRoom::HasUserIdentity() const { return !Settings_.UserName.empty() && !Settings_.UserMail.empty(); }

void TOnlineRoom::SetUserIdentity(std::string_view name, std::string_view mail) {
  if (Trim(name).empty()) throw EVexaError(Tr(UserNameMissingMessage));
  if (Trim(mail).empty()) throw EVexaError(Tr(UserMailMissingMessage));
  TOperation op(Ws_, ChangeSettings | ChangeSystems | ChangeLibrary);
  WriteUserIdentity(Ws_.DataFile(SettingsFileExt), Settings_, name, mail);
  // What is "own" follows the e-mail.
  for (TSystemInfo& info : Systems_) MarkSystem(info);
  for (TScriptInfo& info : Library_) {
    info.Own = SameMail(info.AuthorMail, Settings_.UserMail);
    info.Editable = info.Own && info.Compatible;
  }
}

TOnlineService TOnlineRoom::ServiceOf(const std::string& baseUrl, const char* urlKey) {
  TOnlineService service;
  service.BaseUrl = baseUrl;
  while (!service.BaseUrl.empty() && service.BaseUrl.back() == '/') service.BaseUrl.pop_back();
  service.UrlKey = urlKey;
  service.Options.ConnectTimeoutMs = OnlineConnectTimeoutMs;
  service.Options.ReadTimeoutMs = OnlineReadTimeoutMs;
  service.Options.Tls = TlsOptionsOf(Ws_.Draws().Http(), Ws_.DataDir());
  service.Identity.AppVer = ProgramVersion();
  service.Identity.Name = Settings_.UserName;
  service.Identity.Mail = Settings_.UserMail;
  service.Identity.Lcid = InterfaceLanguage();
  if (service.Configured())
    service.Identity.HwdId = HardwareId(EnsureInstallSecret(Ws_.DataFile(SettingsFileExt), Settings_), service.BaseUrl);
  return service;
}

TOnlineService TOnlineRoom::CatalogueService() { return ServiceOf(Settings_.CatalogueUrl, "CatalogueUrl"); }
TOnlineService TOnlineRoom::LibraryService() { return ServiceOf(Settings_.LibraryUrl, "LibraryUrl"); }

void TOnlineRoom::Open() {
  if (Ws_.Switches().QuitsAfterStart()) return;
  if (Window().SystemsEnabled) {
    if (Settings_.CatalogueUrl.empty()) {
      TOperation op(Ws_, ChangeSystems);
      Systems_.assign(1, PlaceholderSystem());
    } else {
      // A start-up step: its failures are shown and the start goes on.
      for (const EVexaError& e : SystemsRefresh()) Ui().Message(TMessageKind::Error, e.Message(), e.Cause());
    }
  }
  if (Window().ScriptLibraryOn && !Settings_.LibraryUrl.empty()) {
    try {
      ScriptLibraryRefresh();
    } catch (const EVexaError& e) {
      Ui().Message(TMessageKind::Error, e.Message(), e.Cause());
    }
  }
}

// ---- Systems catalogue ----------------------------------------------------------------

int TOnlineRoom::SystemIndex(int32_t id) const {
  for (size_t i = 0; i < Systems_.size(); ++i)
    if (Systems_[i].Id == id && !Systems_[i].IsPlaceholder()) return static_cast<int>(i);
  return -1;
}

void TOnlineRoom::MarkSystem(TSystemInfo& info) const {
  info.Own = SameMail(info.AuthorMail, Settings_.UserMail);
  info.Downloaded = SystemFileExists(Ws_.DataDir(), info);
}

TFailures TOnlineRoom::SystemsOn() {
  TOperation op(Ws_, ChangeSystems | ChangeSettings);
  Ws_.SetStatus(Tr("Подождите пожалуйста..."));
  WriteWindowFlag("SystemsEnabled", !Window().SystemsEnabled, Window().SystemsEnabled);
  TFailures failures;
  if (Window().SystemsEnabled)
    failures = SystemsRefresh();
  else
    Systems_.clear();
  Ws_.SetStatus("");
  return failures;
}

TFailures TOnlineRoom::SystemsRefresh() {
  TOperation op(Ws_, ChangeSystems);
  Ws_.SetStatus(Tr("Загрузка списка систем..."));
  Systems_.clear();
  TFailures failures;
  try {
    const TOnlineService service = CatalogueService();
    if (!service.Configured()) Systems_.push_back(PlaceholderSystem());
    const bool hadResult = PostSystemsList(service, [&](const TSystemInfo& row) {
      Systems_.push_back(row);
      TSystemInfo& info = Systems_.back();
      MarkSystem(info);
      // The local copy follows the catalogue.
      if (info.Downloaded && SystemFileOutdated(Ws_.DataDir(), info)) {
        try {
          DownloadSystemRow(static_cast<int>(Systems_.size()) - 1);
        } catch (const EVexaError& e) {
          failures.emplace_back(Format(Tr(SystemDownloadErrorFormat), {info.Id}), e.what());
        }
      }
    });
    if (!hadResult) Systems_.push_back(PlaceholderSystem());
  } catch (const EVexaError& e) {
    failures.emplace_back(Tr(SystemsListErrorMessage), e.what());
  }
  Ws_.SetStatus("");
  return failures;
}

void TOnlineRoom::DownloadSystemRow(int index) {
  const TSystemInfo info = Systems_[static_cast<size_t>(index)];
  Ws_.SetStatus(Format(Tr("Загрузка \"%s\"..."), {info.Title}));
  const std::string combs = PostSystemCombs(CatalogueService(), info.Id);
  StoreSystem(Ws_.DataDir(), info, combs);
  for (TSystemInfo& other : Systems_)
    if (other.Nums == info.Nums) other.Downloaded = SystemFileExists(Ws_.DataDir(), other);
}

TPartial TOnlineRoom::SystemsDownload(const std::vector<int32_t>& ids) {
  std::vector<int> rows;
  for (int32_t id : ids) {
    const int index = SystemIndex(id);
    if (index < 0) throw EVexaError(Format(Tr(SystemDownloadErrorFormat), {id}), Tr("Система не найдена в списке"));
    rows.push_back(index);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  TOperation op(Ws_, ChangeSystems);
  TPartial result;
  for (int index : rows) {
    try {
      DownloadSystemRow(index);
      ++result.Done;
    } catch (const EVexaError& e) {
      result.Failures.emplace_back(Format(Tr(SystemDownloadErrorFormat), {Systems_[static_cast<size_t>(index)].Id}),
                                   e.what());
    }
  }
  Ws_.SetStatus("");
  return result;
}

TSystemData TOnlineRoom::SystemData(int32_t id) {
  const int index = SystemIndex(id);
  if (index < 0) throw EVexaError(Tr(SystemPropErrorMessage), Format(Tr("Система #%d не найдена в списке"), {id}));
  TOperation op(Ws_, 0);
  TSystemData data;
  static_cast<TSystemInfo&>(data) = Systems_[static_cast<size_t>(index)];
  try {
    Ws_.SetStatus(Format(Tr("Загрузка \"%s\"..."), {data.Title}));
    data.Combs = PostSystemCombs(CatalogueService(), id);
  } catch (const EVexaError& e) {
    Ws_.SetStatus("");
    throw EVexaError(Tr(SystemPropErrorMessage), e.what());
  }
  Ws_.SetStatus("");
  return data;
}

TSystemData TOnlineRoom::SystemNew() const {
  TSystemData data;
  data.Id = 0;
  data.Author = Settings_.UserName;
  data.AuthorMail = Settings_.UserMail;
  data.Own = true;
  return data;
}

int TOnlineRoom::SystemsAdd(const TSystemData& data) {
  TOperation op(Ws_, ChangeSystems);
  TSystemData d = data;
  d.Id = 0;
  if (Trim(d.AuthorMail).empty()) d.AuthorMail = Settings_.UserMail;
  Ws_.SetStatus(Format(Tr("Сохранение \"%s\"..."), {d.Title}));
  int32_t id = -1;
  try {
    id = PostSystemPut(CatalogueService(), d, false);
  } catch (const EVexaError& e) {
    Ws_.SetStatus("");
    throw EVexaError(Format(Tr(SystemSaveErrorFormat), {d.Id}), e.what());
  }
  Ws_.SetStatus("");
  if (id < 0) throw EVexaError(Tr(SystemAddErrorMessage), Tr("Сервер не подтвердил сохранение системы"));
  TSystemInfo info = d;
  info.Id = id;
  info.Guarantee = SavedSystemGuarantee(d);
  MarkSystem(info);
  // The placeholder goes once the catalogue holds a system.
  std::erase_if(Systems_, [](const TSystemInfo& s) { return s.IsPlaceholder(); });
  Systems_.push_back(info);
  return static_cast<int>(Systems_.size()) - 1;
}

void TOnlineRoom::SystemsProp(const TSystemData& data) {
  const int index = SystemIndex(data.Id);
  if (index < 0) throw EVexaError(Tr(SystemPropErrorMessage), Format(Tr("Система #%d не найдена в списке"), {data.Id}));
  if (!Systems_[static_cast<size_t>(index)].Own) throw EVexaError(Tr(SystemPropErrorMessage), Tr(SystemNotOwnEditMessage));
  TOperation op(Ws_, ChangeSystems);
  Ws_.SetStatus(Format(Tr("Сохранение \"%s\"..."), {data.Title}));
  int32_t id = -1;
  try {
    id = PostSystemPut(CatalogueService(), data, false);
  } catch (const EVexaError& e) {
    Ws_.SetStatus("");
    throw EVexaError(Format(Tr(SystemSaveErrorFormat), {data.Id}), e.what());
  }
  Ws_.SetStatus("");
  if (id < 0) throw EVexaError(Tr(SystemPropErrorMessage), Tr("Сервер не подтвердил сохранение системы"));
  TSystemInfo info = data;
  info.Id = id;
  info.Guarantee = SavedSystemGuarantee(data);
  MarkSystem(info);
  Systems_[static_cast<size_t>(index)] = info;
}

bool TOnlineRoom::SystemsDel(int32_t id) {
  RequireIdle();
  const int index = SystemIndex(id);
  if (index < 0) throw EVexaError(Tr(SystemDelErrorMessage), Format(Tr("Система #%d не найдена в списке"), {id}));
  const TSystemInfo info = Systems_[static_cast<size_t>(index)];
  if (!info.Own) throw EVexaError(Tr(SystemNotOwnDeleteMessage));
  if (!Ui().Ask(Format(Tr(SystemDeleteQuestionFormat), {info.Title}), Tr(QuestionTitle), true)) return false;
  TOperation op(Ws_, ChangeSystems);
  Ws_.SetStatus(Format(Tr("Удаление \"%s\"..."), {info.Title}));
  TSystemData d;
  static_cast<TSystemInfo&>(d) = info;
  int32_t result = -1;
  try {
    result = PostSystemPut(CatalogueService(), d, true);
  } catch (const EVexaError& e) {
    Ws_.SetStatus("");
    throw EVexaError(Format(Tr(SystemSaveErrorFormat), {id}), e.what());
  }
  Ws_.SetStatus("");
  if (result != 0) return false;
  std::error_code ec;
  std::filesystem::remove(SystemFilePath(Ws_.DataDir(), info), ec);
  Systems_.erase(Systems_.begin() + index);
  return true;
}

// ---- System play -------------------------------------------------------------------------

TOnlineRoom::TSystemPlayDraft TOnlineRoom::SystemPlayPrepare(bool filter) {
  if (CombsList().Count() == 0) throw EVexaError(Tr("Список комбинаций пуст!"));
  if (!StakesFile().IsOpen()) throw EVexaError(Tr(StakesNotOpenMessage));
  TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr("Подождите пожалуйста..."));
  TSystemPlayDraft draft;
  draft.Filter = filter;
  std::array<bool, MaxNumber + 1> seen{};
  for (const TComb& comb : CombsList().Combs()) {
    for (uint8_t n : comb) {
      if (n < 1 || n > MaxNumber || seen[n]) continue;
      seen[n] = true;
      draft.Numbers.push_back(n);
    }
    if (draft.Numbers.size() >= static_cast<size_t>(MaxNumber)) break;
  }
  draft.System = ExpandSystem(draft.Numbers, Ws_.DataDir());
  if (!draft.System.Ok) {
    Ws_.SetStatus("");
    throw EVexaError(draft.System.Message);
  }
  draft.GuaranteeNote = SystemPlayGuaranteeNote(Systems_, Ws_.DataDir(), draft.Numbers, draft.System);
  Ws_.SetStatus("");
  draft.Ok = true;
  draft.Input.DrawNumber = Archive().NextDrawNumber(Archive().DrawsOffset());
  draft.Input.DrawsCount = 1;
  draft.Input.Comment =
      Format(filter ? Tr("Системная игра для %d чисел [комбинации]: %s") : Tr("Системная игра для %d чисел [вся система]: %s"),
             {static_cast<int>(draft.Numbers.size()), draft.System.File.stem().string()});
  return draft;
}

TStakeInputCheck TOnlineRoom::SystemPlay(const TSystemPlayDraft& draft, const TMultiStakeInput& input, int* added) {
  if (added != nullptr) *added = 0;
  if (!draft.Ok) throw EVexaError(Format(Tr(SystemNotFoundFormat), {static_cast<int>(draft.Numbers.size())}));
  const TStakeInputCheck check = CheckMultiStake(input);
  if (!check.Message.empty()) return check;
  TOperation op(Ws_, ChangeStakes | ChangeRatings);
  Ws_.SetStatus(Tr("Создание ставок..."));
  std::unordered_set<uint64_t> inList;
  if (draft.Filter)
    for (const TComb& comb : CombsList().Combs()) inList.insert(PackComb(comb));
  const int32_t combsCount =
      draft.Filter ? CombsList().Count() : static_cast<int32_t>(draft.System.Combs.size());
  int count = 0;
  std::exception_ptr failure;
  for (TComb comb : draft.System.Combs) {
    SortComb(comb);
    if (draft.Filter && inList.count(PackComb(comb)) == 0) continue;
    const TStakeRec stake = NewStake(StakeSystem, static_cast<int32_t>(input.DrawNumber), combsCount,
                                     CombToNumList(comb), input.Comment, Stats().Config);
    try {
      StakesFile().AppendStake(stake, static_cast<int>(input.DrawsCount), true, Relay());
    } catch (const EVexaError&) {
      // The stakes made so far are checked first; the failure still fails the command.
      failure = std::current_exception();
      break;
    }
    ++count;
  }
  if (count > 0) StakesCheckNow();
  Ws_.SetStatus("");
  if (added != nullptr) *added = count;
  if (failure) std::rethrow_exception(failure);
  return {};
}

int TOnlineRoom::PlaySystemDirect(bool filter) {
  const TSystemPlayDraft draft = SystemPlayPrepare(filter);
  int added = 0;
  const TStakeInputCheck check = SystemPlay(draft, draft.Input, &added);
  if (!check.Message.empty()) throw EVexaError(check.Message);
  return added;
}

// ---- Script library -------------------------------------------------------------------------

int TOnlineRoom::LibraryIndex(int32_t id) const {
  for (size_t i = 0; i < Library_.size(); ++i)
    if (Library_[i].Id == id) return static_cast<int>(i);
  return -1;
}

int TOnlineRoom::ScriptLibraryFilterIndex() const {
  const int index = Window().ScriptLibraryFilter;
  return index < 0 || index >= LibraryFilterCount ? LibraryFilterDefaultIndex : index;
}

void TOnlineRoom::ScriptLibraryRefresh(std::optional<int> filterIndex) {
  TOperation op(Ws_, ChangeLibrary);
  if (filterIndex) {
    if (*filterIndex < 0 || *filterIndex >= LibraryFilterCount)
      throw EVexaError(Format(Tr("Недопустимый фильтр сценариев: %d"), {LibraryFilterId(*filterIndex)}));
    Window().ScriptLibraryFilter = *filterIndex;
  }
  Library_.clear();
  if (!Window().ScriptLibraryOn) return;
  Ws_.SetStatus(Tr("Загрузка online-каталога сценариев..."));
  try {
    PostLibraryList(LibraryService(), LibraryFilterId(ScriptLibraryFilterIndex()),
                    [&](const TScriptInfo& info) { Library_.push_back(info); });
  } catch (const EVexaError& e) {
    Ws_.SetStatus("");
    throw EVexaError(Tr(LibraryListErrorMessage), e.what());
  }
  Ws_.SetStatus("");
}

void TOnlineRoom::ScriptLibrary() {
  TOperation op(Ws_, ChangeLibrary | ChangeSettings);
  WriteWindowFlag("ScriptLibraryOn", !Window().ScriptLibraryOn, Window().ScriptLibraryOn);
  ScriptLibraryRefresh();
}

std::string TOnlineRoom::FetchLibraryScript(int32_t id) {
  const int index = LibraryIndex(id);
  if (index < 0) throw EVexaError(Tr(LibraryDownloadErrorMessage), Format(Tr("Сценарий #%d не найден в списке"), {id}));
  if (!Library_[static_cast<size_t>(index)].Compatible)
    throw EVexaError(Tr(LibraryDownloadErrorMessage), Tr(LibraryNotCompatibleMessage));
  Ws_.SetStatus(Tr("Скачивание сценария из online-каталога..."));
  std::string text;
  try {
    text = PostLibraryScript(LibraryService(), id);
  } catch (const EVexaError& e) {
    Ws_.SetStatus("");
    throw EVexaError(Tr(LibraryDownloadErrorMessage), e.what());
  }
  Ws_.SetStatus("");
  if (text.empty()) throw EVexaError(Tr(LibraryDownloadErrorMessage), Tr("Сервер не вернул текст сценария"));
  return text;
}

void TOnlineRoom::ScriptLibraryDownload(int32_t id) {
  TOperation op(Ws_, ChangeScript);
  const std::string text = FetchLibraryScript(id);
  std::vector<std::string> lines;
  SplitLines(text, lines);
  // The replaced script is kept as a script file beside the working one
  // ("Korvane_6x45_backup.lsc", loadable with "Открыть"); when that cannot
  // be written nothing is replaced.
  if (!ScriptList().Lines().empty()) {
    const std::filesystem::path backup = Ws_.DataFile(LibraryBackupSuffix);
    try {
      ScriptList().Save(backup, Relay());
    } catch (const EVexaError& e) {
      throw EVexaError(Tr(LibraryDownloadErrorMessage), e.what());
    }
    Ws_.SetStatus(Format(Tr("Прежний сценарий сохранён в файле \"%s\""), {backup.filename().string()}));
  }
  try {
    ScriptList().Assign(lines);
  } catch (const EVexaError& e) {
    throw EVexaError(Tr(LibraryDownloadErrorMessage), e.what());
  }
}

void TOnlineRoom::ScriptLibraryDownloadTo(int32_t id, const std::filesystem::path& file) {
  TOperation op(Ws_, 0);
  const std::string text = FetchLibraryScript(id);
  std::vector<std::string> lines;
  SplitLines(text, lines);
  for (std::string& line : lines) line = StorableScriptLine(line);
  WriteScriptFile(file, lines);
}

TScriptData TOnlineRoom::ScriptLibraryNewData() const {
  TScriptData data;
  data.Id = -1;
  data.Author = Settings_.UserName;
  data.Language = InterfaceLanguage();
  data.Universal = false;
  data.Public = true;
  return data;
}

bool TOnlineRoom::ScriptLibraryTitleFree(int32_t id, std::string_view title) {
  TOperation op(Ws_, 0);
  try {
    return PostLibraryTitleFree(LibraryService(), id, title);
  } catch (const EVexaError& e) {
    // Not "taken": the question went unanswered.
    throw EVexaError(Tr(LibraryTitleCheckErrorMessage), e.what());
  }
}

TScriptDataCheck TOnlineRoom::ScriptLibraryUpload(const TScriptData& data) { return PublishScript(data, false); }
TScriptDataCheck TOnlineRoom::ScriptLibraryReplace(const TScriptData& data) { return PublishScript(data, true); }

TScriptDataCheck TOnlineRoom::PublishScript(const TScriptData& data, bool replace) {
  RequireIdle();
  TScriptData d = data;
  d.Title = std::string(Trim(d.Title));
  d.Author = std::string(Trim(d.Author));
  int index = -1;
  if (replace) {
    index = LibraryIndex(d.Id);
    if (index < 0) throw EVexaError(Tr(LibraryPublishErrorMessage), Format(Tr("Сценарий #%d не найден в списке"), {d.Id}));
    if (!Library_[static_cast<size_t>(index)].Editable)
      throw EVexaError(Tr(LibraryPublishErrorMessage), Tr(LibraryNotEditableMessage));
  } else {
    d.Id = -1;
  }
  if (ScriptList().Empty()) throw EVexaError(Tr(LibraryPublishErrorMessage), Tr(LibraryEmptyScriptMessage));
  if (d.Title.empty()) return {Tr(LibraryTitleMissingMessage), TScriptField::Title};
  if (Utf8ToCp1251(d.Title).size() > static_cast<size_t>(LibraryTitleMaxLength))
    return {Format(Tr("Название сценария не может быть длиннее %d символов!"), {LibraryTitleMaxLength}),
            TScriptField::Title};
  if (!ScriptLibraryTitleFree(d.Id, d.Title)) return {Tr(LibraryTitleTakenMessage), TScriptField::Title};
  if (d.Author.empty()) return {Tr(LibraryAuthorMissingMessage), TScriptField::Author};
  if (Utf8ToCp1251(d.Author).size() > static_cast<size_t>(LibraryAuthorMaxLength))
    return {Format(Tr("Имя автора не может быть длиннее %d символов!"), {LibraryAuthorMaxLength}), TScriptField::Author};

  TOperation op(Ws_, ChangeLibrary);
  Ws_.SetStatus(Tr("Сохранение сценария в базе данных..."));
  int32_t id = -1;
  try {
    id = PostLibraryPut(LibraryService(), d, JoinScript(ScriptList().Lines()));
  } catch (const EVexaError& e) {
    Ws_.SetStatus("");
    throw EVexaError(Tr(LibrarySaveErrorMessage), e.what());
  }
  Ws_.SetStatus("");
  if (id <= 0) throw EVexaError(Tr(LibrarySaveErrorMessage), Tr("Сервер не подтвердил сохранение сценария"));
  TScriptInfo row = replace ? Library_[static_cast<size_t>(index)] : TScriptInfo{};
  row.Id = id;
  row.ProgramVersion = ProgramVersion();
  row.Created = LocalNow();
  row.Author = d.Author;
  row.Language = d.Language;
  row.Universal = d.Universal;
  row.Public = d.Public;
  row.Title = d.Title;
  row.Descr = d.Descr;
  if (!replace) {
    row.Program = ProgramBaseName;
    row.AuthorMail = Settings_.UserMail;
    row.Own = row.Compatible = row.Editable = true;
    Library_.push_back(row);
  } else {
    Library_[static_cast<size_t>(index)] = row;
  }
  TScriptDataCheck done;
  done.Id = id;
  return done;
}

bool TOnlineRoom::ScriptLibraryDelete(int32_t id) {
  RequireIdle();
  const int index = LibraryIndex(id);
  if (index < 0) throw EVexaError(Tr(LibraryPublishErrorMessage), Format(Tr("Сценарий #%d не найден в списке"), {id}));
  const TScriptInfo info = Library_[static_cast<size_t>(index)];
  if (!info.Editable) throw EVexaError(Tr(LibraryPublishErrorMessage), Tr(LibraryNotEditableMessage));
  if (!Ui().Ask(Format(Tr(LibraryDeleteQuestionFormat), {info.Title}), Tr(QuestionTitle), true)) return false;
  TOperation op(Ws_, ChangeLibrary);
  Ws_.SetStatus(Tr("Удаление сценария из базы данных..."));
  int32_t result = -1;
  try {
    result = PostLibraryDelete(LibraryService(), ScriptDataOf(info));
  } catch (const EVexaError& e) {
    Ws_.SetStatus("");
    throw EVexaError(Tr(LibraryDeleteErrorMessage), e.what());
  }
  Ws_.SetStatus("");
  if (result != 0) throw EVexaError(Tr(LibraryDeleteErrorMessage), Format(Tr("Код возврата: %d"), {result}));
  Library_.erase(Library_.begin() + index);
  return true;
}

void TOnlineRoom::ScriptLibraryRate(int32_t id, int value, std::string_view notes) {
  if (value < -1 || value > 5) throw EVexaError(Tr(LibraryRateErrorMessage), Format(Tr("Недопустимая оценка: %d"), {value}));
  TOperation op(Ws_, ChangeLibrary);
  Ws_.SetStatus(Tr("Отправка оценки на сервер..."));
  try {
    PostLibraryRate(LibraryService(), id, value, notes);
  } catch (const EVexaError& e) {
    Ws_.SetStatus("");
    throw EVexaError(Tr(LibraryRateErrorMessage), e.what());
  }
  Ws_.SetStatus("");
  ScriptLibraryRefresh();
}

TScriptRates TOnlineRoom::ScriptLibraryRates(int32_t id) {
  TOperation op(Ws_, 0);
  Ws_.SetStatus(Tr("Загрузка списка оценок..."));
  try {
    TScriptRates rates = PostLibraryRates(LibraryService(), id);
    Ws_.SetStatus("");
    return rates;
  } catch (const EVexaError& e) {
    Ws_.SetStatus("");
    throw EVexaError(Tr(LibraryRatesErrorMessage), e.what());
  }
}

}  // namespace vexa
