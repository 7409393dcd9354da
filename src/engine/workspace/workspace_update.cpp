// The window's self-update and the file name of its spreadsheet exports.
#include <ctime>

#include "core/error.h"
#include "core/ini_file.h"
#include "core/settings.h"
#include "core/format.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/languages.h"
#include "online/http_settings.h"
#include "workspace/workspace_update.h"
#include "workspace/workspace_draws.h"
#include "workspace/workspace_export.h"

namespace vexa {

// Builds the file name for spreadsheet exports and runs the program's update check. WorkbookFile
// makes the export folder under the data directory and returns a name, stamped with local time,
// that no file has yet. Check takes the configuration address from its argument or else from
// ConfigAddress, fills the update environment from the running program file and the workspace's
// HTTP and key settings, and hands it to TUpdater. Failures before the hand-off return
// UpdateError, or UpdateNothing for a silent check that has no address.
std::filesystem::path TExportRoom::WorkbookFile(const TExportParams& params) const {
  const std::filesystem::path folder = Ws_.DataDir() / "Excel";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder that cannot be created throws before any name is built.
  if (ec) throw EVexaError(Tr(ExportErrorText), Format(Tr("Ошибка создания папки \"%s\"!"), {folder.string()}));
  std::string name = CleanSheetName(params.SheetName);
  // A sheet name that cleans to nothing falls back to "Export".
  if (name.empty()) name = "Export";
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  // The stamp uses local time; if the name is taken, " (2)", " (3)" and so on are added after the
  // stamp until a free name is found.
  std::strftime(stamp, sizeof stamp, " %Y-%m-%d %H-%M-%S", &tm);
  std::filesystem::path file = folder / (name + stamp + ".xlsx");
  for (int n = 2; std::filesystem::exists(file, ec); ++n)
    file = folder / (name + stamp + " (" + std::to_string(n) + ").xlsx");
  return file;
}

std::string TUpdateRoom::ConfigAddress() const {
  const TIniFile ini(Ws_.DataFile(SettingsFileExt), SettingsFileMode);
  const std::string configUrl = ini.ReadString(UpdateSettingsSection, "ConfigUrl", "");
  const std::string address(Trim(configUrl));
  if (!address.empty()) return address;
  const std::string mainSite = ini.ReadString("WEB", "MainSite", "");
  std::string site(Trim(mainSite));
  if (site.empty()) return {};
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site + UpdateConfigPath;
}

int TUpdateRoom::Check(const std::filesystem::path& programFile, bool silent, int languageId,
                       const std::function<bool(const TUpdateOffer&)>& confirm,
                                const std::string& configAddress) {
  TWorkspace::TBusy busy(Ws_);
  const std::string address = configAddress.empty() ? ConfigAddress() : configAddress;
  if (address.empty()) {
    if (silent) return UpdateNothing;
    Relay().Message(TMessageKind::Error, Tr("Ошибка поиска обновлений!"),
                       Tr("Адрес сервера обновлений не задан (раздел [Update], ключ ConfigUrl файла настроек)"));
    return UpdateError;
  }
  TUpdateEnvironment env;
  env.ProgramFolder = programFile.parent_path();
  env.ProgramFileName = programFile.filename().string();
  env.RunningFile = programFile;
  env.RunningVersion = ProgramVersion();
  const TLanguage* language = LanguageOf(languageId != 0 ? languageId : InterfaceLanguage());
  // A languageId of 0 means the interface language; an unknown language falls back to the
  // abbreviation "RUS".
  env.LanguageAbbreviation = language != nullptr ? language->Abbr : "RUS";
  env.Tls = TlsOptionsOf(Ws_.Draws().Http(), Ws_.DataDir());
  try {
    // If the trusted keys cannot be read, the check stops with UpdateError, and the error is shown
    // only when the check is not silent.
    env.TrustedKeysPem = TrustedUpdateKeys(Ws_.DataFile(SettingsFileExt));
  } catch (const std::exception& e) {
    if (!silent) Relay().Message(TMessageKind::Error, Tr("Ошибка поиска обновлений!"), e.what());
    return UpdateError;
  }
  TUpdater updater(std::move(env), Relay());
  return updater.CheckForUpdates(address, silent, languageId, confirm);
}

void TUpdateRoom::AutoSelfUpdate() {
  TOperation op(Ws_, ChangeSettings);
  WriteWindowFlag("AutoUpdates", !Window().AutoUpdates, Window().AutoUpdates);
}

}  // namespace vexa
