// The addresses of the online services in one place: read, stored, tried.
#include <functional>

#include "acquire/download.h"
#include "core/error.h"
#include "core/format.h"
#include "core/i18n.h"
#include "core/ini_file.h"
#include "core/game.h"
#include "core/settings.h"
#include "online/http.h"
#include "online/script_library.h"
#include "online/systems_catalogue.h"
#include "update/update.h"
#include "workspace/workspace_online.h"
#include "workspace/workspace_draws.h"

namespace vexa {
namespace {

// Copies Trim's result into an owned std::string, so it can be stored in the address fields.
std::string Trimmed(const std::string& s) { return std::string(Trim(s)); }

// One service tried: "<name>: <what answered>" or "<name>: ошибка - <cause>".
std::string Tried(const char* name, const std::string& address, const std::function<std::string()>& attempt) {
  // An empty address is reported without any request being made.
  if (address.empty()) return Format(Tr("%s: адрес не задан"), {name});
  try {
    // The attempt's answer is prefixed with the service name, e.g. "<name>: <answer>".
    return Format("%s: %s", {name, attempt()});
  } catch (const std::exception& e) {
    std::string cause = e.what();
    // Line breaks in the cause become spaces, so each service stays on a single line of the
    // result.
    for (char& c : cause)
      if (c == '\r' || c == '\n') c = ' ';
    return Format(Tr("%s: ошибка - %s"), {name, cause});
  }
}

}  // namespace

TOnlineRoom::TServiceAddresses TOnlineRoom::ServiceAddresses() const {
  TServiceAddresses a;
  // The results address comes from the draws room's HTTP settings and the catalogue and library
  // from this room's settings, while the update address is read from the settings file on every
  // call.
  a.Results = Ws_.Draws().Http().ResultsBaseUrl;
  a.Catalogue = Settings_.CatalogueUrl;
  a.Library = Settings_.LibraryUrl;
  try {
    const TIniFile ini(Ws_.DataFile(SettingsFileExt), SettingsFileMode);
    a.Update = Trimmed(ini.ReadString(UpdateSettingsSection, "ConfigUrl", ""));
  } catch (const std::exception&) {
    // An unreadable file was reported at start-up; the address shows empty.
  }
  return a;
}

void TOnlineRoom::SetServiceAddresses(const TServiceAddresses& addresses) {
  TOperation op(Ws_, ChangeSettings);
  const TServiceAddresses a{Trimmed(addresses.Results), Trimmed(addresses.Catalogue), Trimmed(addresses.Library),
                            Trimmed(addresses.Update)};
  try {
    // All four keys go into one file object that UpdateFile writes; an EVexaError from any step is
    // reframed with ConfigWriteErrorFormat, and the addresses in memory stay as they were.
    TIniFile ini(Ws_.DataFile(SettingsFileExt), SettingsFileMode);
    ini.WriteString(HttpSection, "ResultsBaseUrl", a.Results);
    ini.WriteString(OnlineSection, "CatalogueUrl", a.Catalogue);
    ini.WriteString(OnlineSection, "LibraryUrl", a.Library);
    ini.WriteString(UpdateSettingsSection, "ConfigUrl", a.Update);
    // A file that holds the installation secret stays readable by its owner only.
    if (!Trim(ini.ReadString(OnlineSection, "InstallSecret", "")).empty())
      ini.UpdateFile(SettingsFileMode);
    else
      ini.UpdateFile();
  } catch (const EVexaError& e) {
    throw EVexaError(Format(Tr(ConfigWriteErrorFormat), {std::string(e.what())}));
  }
  // Memory is changed only after the file was written, so the file and memory keep the same
  // addresses.
  HttpSettings().ResultsBaseUrl = a.Results;
  Settings_.CatalogueUrl = a.Catalogue;
  Settings_.LibraryUrl = a.Library;
}

std::vector<std::string> TOnlineRoom::CheckServiceAddresses(const TServiceAddresses& addresses) {
  TWorkspace::TBusy busy(Ws_);
  const TServiceAddresses a{Trimmed(addresses.Results), Trimmed(addresses.Catalogue), Trimmed(addresses.Library),
                            Trimmed(addresses.Update)};
  // The checks use the main connect and read timeouts and the TLS options of the draws room's HTTP
  // settings and the data folder.
  THttpOptions http;
  http.ConnectTimeoutMs = MainConnectTimeoutMs;
  http.ReadTimeoutMs = MainReadTimeoutMs;
  http.Tls = TlsOptionsOf(Ws_.Draws().Http(), Ws_.DataDir());
  std::vector<std::string> lines;
  // The current status text is saved before the checks and put back after all four.
  const std::string status = Ws_.StatusText();
  Ws_.SetStatus(Tr("Проверка адресов служб..."));
  // One line per service is added, in this order: results site, catalogue, library, update server.
  lines.push_back(Tried(Tr("Сайт результатов тиражей"), a.Results, [&] {
    // This month's page, as the download reads it.
    const int month = TodayYmd() / 100;
    const std::string page = HttpGetText(MonthPageUrl(a.Results, month), http);
    const int draws = static_cast<int>(ReadMonthPage(page, 0).size());
    return Format(Tr("страница \"%s\" прочитана, тиражей на ней: %d"), {MonthPageName(month), draws});
  }));
  lines.push_back(Tried(Tr("Каталог систем"), a.Catalogue, [&] {
    int rows = 0;
    // The catalogue and library answers are counted row by row through the callbacks; only the
    // count is reported.
    PostSystemsList(ServiceOf(a.Catalogue, "CatalogueUrl"), [&rows](const TSystemInfo&) { ++rows; });
    return Format(Tr("отвечает, систем в каталоге: %d"), {rows});
  }));
  lines.push_back(Tried(Tr("Библиотека сценариев"), a.Library, [&] {
    int rows = 0;
    PostLibraryList(ServiceOf(a.Library, "LibraryUrl"), LibraryFilterId(LibraryFilterDefaultIndex),
                    [&rows](const TScriptInfo&) { ++rows; });
    return Format(Tr("отвечает, сценариев в библиотеке: %d"), {rows});
  }));
  lines.push_back(Tried(Tr("Сервер обновлений"), a.Update, [&] {
    // The update check only fetches the configuration text and reports its size in bytes; it does
    // not parse it.
    const std::string config = HttpGetText(a.Update, http);
    return Format(Tr("файл конфигурации получен (%d байт)"), {static_cast<int>(config.size())});
  }));
  Ws_.SetStatus(status);
  return lines;
}

}  // namespace vexa
