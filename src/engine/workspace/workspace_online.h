// The online room: the addresses of the services, the user identity, the
// systems catalogue with its local store and system play, and the online
// script library. Requests run on the caller's thread (the window's worker)
// inside an operation. Failures: each operation throws EVexaError with its
// command's message and the cause, unless its comment says the failures are
// shown through the user interface. Settings: section Online of the
// settings file (online/online_settings.h).
// Reached as ws.Online() (workspace/workspace.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "online/online_service.h"
#include "online/online_settings.h"
#include "online/script_library.h"
#include "online/systems_catalogue.h"
#include "scripts/systems.h"
#include "stakes/stakes_check.h"
#include "workspace/workspace_room.h"

namespace vexa {

class TOnlineRoom : public TRoomBase {
 public:
  explicit TOnlineRoom(TWorkspace& ws) : TRoomBase(ws) {}

  const TOnlineSettings& Settings() const { return Settings_; }
  // Both the name and the e-mail are set (the window asks for them once,
  // before the first publish).
  bool HasUserIdentity() const;
  // Stores both, trimmed; an empty one throws (UserNameMissingMessage,
  // UserMailMissingMessage) and nothing is stored.
  void SetUserIdentity(std::string_view name, std::string_view mail);
  static constexpr const char* UserNameMissingMessage = N_("Имя пользователя должно быть указано обязательно!");
  static constexpr const char* UserMailMissingMessage = N_("Адрес электронной почты должен быть указан обязательно!");
  // The addresses of the services (workspace_services.cpp): the results
  // site ([HTTP] ResultsBaseUrl), the systems catalogue and the script
  // library ([Online] CatalogueUrl, LibraryUrl), the update server's
  // configuration ([Update] ConfigUrl); "" where none is set.
  struct TServiceAddresses {
    std::string Results, Catalogue, Library, Update;
    bool operator==(const TServiceAddresses&) const = default;
  };
  TServiceAddresses ServiceAddresses() const;
  // Stores the four, trimmed, in one write of the settings file and uses
  // them from now on. Throws ConfigWriteErrorFormat; nothing changes then.
  void SetServiceAddresses(const TServiceAddresses& addresses);
  // Tries each address (network: on the worker); one line per service
  // saying what answered there or why it failed. Never throws for a service.
  std::vector<std::string> CheckServiceAddresses(const TServiceAddresses& addresses);

  // Start-up step after the data: unless loadonly, fullrecreate or
  // fullrefresh, the systems list when the tab is shown, then the library
  // list when its panel is shown. A service without an address is skipped
  // without a message (the systems list gets its placeholder row).
  void Open();

  // The catalogue list as the last refresh left it (rows of the tab).
  const std::vector<TSystemInfo>& Systems() const { return Systems_; }
  // Toggles the tab (SystemsEnabled, stored at once): shown reloads the
  // list, hidden empties it. Returns the failures of the reload.
  [[nodiscard]] TFailures SystemsOn();
  // Reloads the list; outdated local systems are downloaded again. No
  // "<result>" gives the placeholder row. It goes on past failures and
  // returns them for the caller to show (a re-download
  // SystemDownloadErrorFormat, the list SystemsListErrorMessage, which ends
  // it with the rows read so far).
  [[nodiscard]] TFailures SystemsRefresh();
  // Downloads these systems of the list, in the list's order; a failure
  // (SystemDownloadErrorFormat) is returned and the others go on. An id not
  // in the list throws before anything. Done: how many were stored.
  [[nodiscard]] TPartial SystemsDownload(const std::vector<int32_t>& ids);
  // A system of the list with its combinations (the properties dialog);
  // throws SystemPropErrorMessage.
  TSystemData SystemData(int32_t id);
  // A new own system: author and mail from the user identity.
  TSystemData SystemNew() const;
  // Publishes a new system (id 0 is sent); returns its row in Systems().
  // Throws SystemSaveErrorFormat / SystemAddErrorMessage.
  int SystemsAdd(const TSystemData& data);
  // Saves an own system and replaces its row; someone else's throws
  // SystemNotOwnEditMessage. The local file is not touched.
  void SystemsProp(const TSystemData& data);
  // Someone else's system throws SystemNotOwnDeleteMessage; then asks
  // SystemDeleteQuestionFormat (No is the default). Deleted: the row and
  // the local file go. False when the user said No or the service did not
  // confirm.
  bool SystemsDel(int32_t id);

  // System play: the distinct numbers of the list are the player's N
  // numbers, expanded by the local system for N into stakes of kind 4.
  struct TSystemPlayDraft {
    bool Ok = false;  // made by SystemPlayPrepare (which throws when there is no system)
    bool Filter = false;
    TByteArray Numbers;
    TSystemExpansion System;
    TMultiStakeInput Input;  // the multi-stake dialog's start values
    // Shown before the stakes are made: the catalogue's verified guarantee
    // of this system, or, when it is unknown, the file's combinations
    // verified now ("Гарантия системы не известна; проверено: 3 если 3; ...").
    std::string GuaranteeNote;
  };
  // Steps up to the dialog: numbers, expansion, next draw, count 1 and the
  // comment "Системная игра для %d чисел [вся система]: %s" (or
  // "[комбинации]" with filter). Throws for an empty list, no stakes file,
  // or no usable local system for N (the expansion's Message).
  TSystemPlayDraft SystemPlayPrepare(bool filter);
  // The dialog's OK: one stake per expanded combination (sorted; with
  // filter only those in the list), stopping at the first that cannot be
  // added; then the stakes check. added: how many were appended. A stake
  // that cannot be added throws its error after that check.
  TStakeInputCheck SystemPlay(const TSystemPlayDraft& draft, const TMultiStakeInput& input, int* added = nullptr);
  // Both steps with the dialog's start values (the command line).
  int SystemStakeAll() { return PlaySystemDirect(false); }
  int SystemStakeFilter() { return PlaySystemDirect(true); }

  // The library list as the last refresh left it.
  const std::vector<TScriptInfo>& Library() const { return Library_; }
  // The filter item in effect (ScriptLibraryFilter, 0..7).
  int ScriptLibraryFilterIndex() const;
  // Reloads the list with filter item `filterIndex` (kept as
  // ScriptLibraryFilter, written at exit), or the one in effect. Empties it
  // while the panel is hidden. A failure throws LibraryListErrorMessage and
  // the rows read so far stay.
  void ScriptLibraryRefresh(std::optional<int> filterIndex = {});
  // Toggles the panel (ScriptLibraryOn, stored at once) and reloads.
  void ScriptLibrary();
  // The script replaces the current one as when opening a script file. A
  // script that is not compatible, or a failure, throws
  // LibraryDownloadErrorMessage and the current script stays.
  void ScriptLibraryDownload(int32_t id);
  // The same script written to a script file instead.
  void ScriptLibraryDownloadTo(int32_t id, const std::filesystem::path& file);
  // Publishing starts from this record: the user's name, the built-in
  // language, not universal, public.
  TScriptData ScriptLibraryNewData() const;
  // The dialog's OK: title and author trimmed, the checks in order (title,
  // the title check against the service, author); a refusal comes back
  // with the field to focus and nothing is sent. Then publishes the
  // current script (an empty one throws LibraryEmptyScriptMessage) and adds
  // or updates the row. A failed request throws LibrarySaveErrorMessage
  // (LibraryTitleCheckErrorMessage when the title check itself failed).
  TScriptDataCheck ScriptLibraryUpload(const TScriptData& data);
  // The same for a row of the list (data.Id): only an editable one.
  TScriptDataCheck ScriptLibraryReplace(const TScriptData& data);
  // The title check alone; a check that gets no answer throws
  // LibraryTitleCheckErrorMessage with the cause.
  bool ScriptLibraryTitleFree(int32_t id, std::string_view title);
  // Asks LibraryDeleteQuestionFormat (No is the default); only an
  // editable row. False when not deleted.
  bool ScriptLibraryDelete(int32_t id);
  // value 1..5 a rating, 0 removes it, -1 hides the script; then reloads
  // the list. Throws LibraryRateErrorMessage.
  void ScriptLibraryRate(int32_t id, int value, std::string_view notes);
  void ScriptLibraryHide(int32_t id) { ScriptLibraryRate(id, -1, {}); }
  void ScriptLibraryRate0(int32_t id) { ScriptLibraryRate(id, 0, {}); }
  // Throws LibraryRatesErrorMessage.
  TScriptRates ScriptLibraryRates(int32_t id);

  // Start-up (the door): the online settings of the configuration.
  void Configured(TDoorKey, const TOnlineSettings& settings) { Settings_ = settings; }

 private:
  TOnlineService CatalogueService();
  TOnlineService LibraryService();
  TOnlineService ServiceOf(const std::string& baseUrl, const char* urlKey);
  int SystemIndex(int32_t id) const;
  int LibraryIndex(int32_t id) const;
  void MarkSystem(TSystemInfo& info) const;
  // Stores one system of the list; throws the cause.
  void DownloadSystemRow(int index);
  int PlaySystemDirect(bool filter);
  TScriptDataCheck PublishScript(const TScriptData& data, bool replace);
  std::string FetchLibraryScript(int32_t id);
  TOnlineSettings Settings_;
  std::vector<TSystemInfo> Systems_;
  std::vector<TScriptInfo> Library_;
};

}  // namespace vexa
