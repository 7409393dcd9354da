// The update room: the self-update check and its switch.
// Reached as ws.Update() (workspace/workspace.h).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "update/update.h"
#include "workspace/workspace_room.h"

namespace vexa {

class TUpdateRoom : public TRoomBase {
 public:
  explicit TUpdateRoom(TWorkspace& ws) : TRoomBase(ws) {}

  // The configuration's address: [Update] ConfigUrl of the settings file,
  // else the project site (WEB MainSite) + UpdateConfigPath; "" for none.
  std::string ConfigAddress() const;
  // CheckForUpdates (TUpdater) for the running program file, with the
  // certificate policy of section HTTP; configAddress overrides
  // ConfigAddress. Without an address a silent check does nothing
  // (UpdateNothing), else the search error. confirm is called on this thread.
  int Check(const std::filesystem::path& programFile, bool silent, int languageId,
            const std::function<bool(const TUpdateOffer&)>& confirm,
                      const std::string& configAddress = {});
  // Toggles AutoUpdates and writes it to the window settings file at once.
  void AutoSelfUpdate();
};

}  // namespace vexa
