// The base of the ten rooms and their one way into the workspace. A room
// reaches the door's machinery (operations, the relay, the core data, the
// start-up counters) only through the protected members below, and another
// room only through that room's public operations or one of the accessors
// named here, each defined beside the room it opens (workspace_<room>.h).
// The door befriends this class alone; a room befriends it where it opens a
// part to the others, never another room or the door: no room touches another
// room's data by accident. The start-up's steps in a room take a TDoorKey.
#pragma once

#include <random>

#include "core/draws_archive.h"
#include "core/settings.h"
#include "core/user_interface.h"
#include "stats/stat_list.h"
#include "workspace/workspace.h"

namespace vexa {

class TCombsList;
class TStakesFile;
class TScriptList;
struct THttpSettings;

// The start-up's steps in a room (taking what the door read, opening the
// room's files) are public but take this key, which only the door can make.
class TDoorKey {
  friend class TWorkspace;
  TDoorKey() = default;
};

class TRoomBase {
 protected:
  explicit TRoomBase(TWorkspace& ws) : Ws_(ws) {}
  ~TRoomBase() = default;
  TRoomBase(const TRoomBase&) = delete;
  TRoomBase& operator=(const TRoomBase&) = delete;

  // The door's public face, and through it the other rooms' operations.
  TWorkspace& Ws_;

  // ---- The door's machinery ---------------------------------------------------------
  // An operation that changes data: `TOperation op(Ws_, changes);`.
  using TOperation = TWorkspace::TOperation;
  // The core data, writable (the door's accessors of the same name are const).
  TDrawsArchive& Archive() const { return Ws_.Archive_; }
  TStatList& Stats() const { return Ws_.Stats_; }
  TMainWindowSettings& Window() const { return Ws_.Window_; }
  // Everything a room says goes through the relay (it keeps the status
  // text); Ui() is the front end itself.
  TUserInterface& Relay() const { return Ws_.Relay_; }
  TUserInterface& Ui() const { return Ws_.Ui_; }
  // Start-up steps: one more failure reported; the program must close.
  void CountFailure() const { ++Ws_.Failures_; }
  void SetMustQuit() const { Ws_.MustQuit_ = true; }
  void RequireIdle() const { Ws_.RequireIdle(); }
  // Writes one switch of the window settings file, then keeps it in `field`.
  void WriteWindowFlag(const char* key, bool value, bool& field) const { Ws_.WriteWindowFlag(key, value, field); }
  // The window settings with this run's overrides applied.
  TMainWindowSettings RunSettings() const { return Ws_.RunSettings(); }

  // ---- What one room works on in another ---------------------------------------------
  // The combinations list, writable (workspace_combs.h).
  inline TCombsList& CombsList() const;
  // The stakes file, writable, and its check (workspace_stakes.h).
  inline TStakesFile& StakesFile() const;
  inline int StakesCheckNow() const;
  // Runs after every download, also a failed one.
  inline void StakesAfterDownload() const;
  // The script list and the random generator of RAND (workspace_scripts.h).
  inline TScriptList& ScriptList() const;
  inline std::mt19937_64& ScriptRandom() const;
  // The HTTP settings of the draws room, writable (workspace_draws.h).
  inline THttpSettings& HttpSettings() const;
};

}  // namespace vexa
