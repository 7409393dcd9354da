// The draws room: the archive's commands (offset, sorted display, demo,
// entry, import and export), the results download and the proxy. Holds the
// proxy, the HTTP settings and the connection the download goes through.
// Reached as ws.Draws() (workspace/workspace.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "acquire/download.h"
#include "core/game.h"
#include "core/settings.h"
#include "online/http_settings.h"
#include "online/proxy.h"
#include "workspace/workspace_room.h"

namespace vexa {

class TDrawsRoom : public TRoomBase {
 public:
  explicit TDrawsRoom(TWorkspace& ws);

  const TProxy& Proxy() const { return Proxy_; }

  // ---- Draws ------------------------------------------------------------------
  // The spin "Смещение назад:": 0 or a draw of the archive, else throws.
  void SetOffset(int offset);
  int Offset() const { return Archive().DrawsOffset(); }
  // The sorted display of draws in effect (the setting or this run's override).
  bool Sorted() const { return Ws_.RunOverrides().SortedDraws.value_or(Window().SortedDraws); }
  // Replaces the archive with `count` generated sample draws (seeded);
  // refuses a non-empty archive unless `force`.
  void Demo(int count, uint64_t seed, bool force);
  // Toggles the sorted display of the draws and stores the setting at once.
  void ToggleSorted();
  // The draw dialog's result (see MakeEnteredDraw for its checks).
  void Add(const TDraw& draw);
  // row: 0-based row of the draws list, 0 the newest draw.
  void Edit(int row, const TDraw& draw);
  // The draws with these numbers; a number not found deletes nothing.
  void Del(const std::vector<int>& numbers);
  // Returns the draws added; a stop (EStopped) adds none.
  int Import(const std::filesystem::path& file);
  int Export(const std::filesystem::path& file);

  // ---- Results download and proxy ------------------------------------------------
  const THttpSettings& Http() const { return Http_; }
  // New draws from the results site (options.BaseUrl, else the HTTP setting),
  // month by month; then the stakes check. Throws when no site is configured;
  // a failing month is asked about and shown, and ends the run with
  // Completed false. The wait window's texts (proxy attempts) come as
  // progress with the wait text first and the detail after "\r\r".
  TDownloadResult Download(TDownloadOptions options = {});
  // The results site is set: only then does the start-up offer the download.
  bool ResultsSiteSet() const { return !Http_.ResultsBaseUrl.empty(); }
  // The download without a results site: where to set it, in plain words.
  static constexpr const char* NoResultsSiteMessage = N_("Не задан адрес сайта результатов тиражей!");
  static constexpr const char* NoResultsSiteHint =
      N_("Укажите адрес в окне \"Параметры системы\" (меню \"Файл\" - \"Параметры\"), на странице \"Адреса служб\", "
      "или командой: vexa config set HTTP ResultsBaseUrl АДРЕС");
  // The proxy dialog's OK; throws ConfigWriteErrorFormat when the settings
  // file could not be written.
  void EditProxy(const TProxy& values);

  static constexpr const char* DrawsFileFilter = N_("Файлы тиражей (*.csv)|*.csv");

  // Start-up (the door): the proxy and HTTP settings of the configuration,
  // then the connection's TLS options and proxy list made from them.
  void Configured(TDoorKey, const TProxy& proxy, const THttpSettings& http);
  void ConnectionPrepare(TDoorKey);

 private:
  // Other rooms come through TRoomBase.
  friend class TRoomBase;
  TProxy Proxy_;
  THttpSettings Http_;
  TMainConnection Connection_{Proxy_, Ws_.DataFile(SettingsFileExt), Relay()};
};

// The HTTP settings for the other rooms (TRoomBase).
inline THttpSettings& TRoomBase::HttpSettings() const { return Ws_.Draws().Http_; }

}  // namespace vexa
