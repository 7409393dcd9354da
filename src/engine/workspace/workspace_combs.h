// The combinations room: the list of combinations with its undo copy, and
// the commands that make, read, write and filter it.
// Reached as ws.Combs() (workspace/workspace.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "combs/combs_list.h"
#include "core/game.h"
#include "core/records.h"
#include "core/settings.h"
#include "workspace/workspace_room.h"

namespace vexa {

class TCombsRoom : public TRoomBase {
 public:
  explicit TCombsRoom(TWorkspace& ws) : TRoomBase(ws) {}

  // ---- Combinations -------------------------------------------------------------
  const TCombsList& List() const { return List_; }
  // Start-up step: room for all combinations in the list and its undo copy,
  // then the list from the default generation parameters. Every front end
  // runs it before a command that works on the list, so that such a command
  // starts from the list the program has after start-up.
  void Init();
  // The four below throw EVexaError with the list's message (GenerateErrorFormat,
  // CombsReadErrorFormat, CombsWriteErrorFormat, a bad pasted line), and the
  // list is as it was.
  // A new list from `params`; with makeDefault they become the defaults and
  // are written to the settings file first. The list is made even when they
  // cannot be stored; that write error is thrown after it.
  void Gen(const TGenerateParams& params, bool makeDefault = false);
  // Replaces the list with a ".lcv" file; on a read error the previous list
  // stays (with its log). No undo afterwards.
  void Open(const std::filesystem::path& file);
  void Save(const std::filesystem::path& file);
  std::string Copy(const std::vector<int>& rows) const { return List_.CopyText(rows); }
  // False when the text has no lines (nothing changes).
  bool Paste(std::string_view text);
  void DelSelected(const std::vector<int>& rows);
  // Drops the n newest draws of the analysis window from the list.
  void DelExists(int n);
  void Undo();
  // Shows and returns the draws where the combination came.
  std::vector<std::string> FindInDraws(const TComb& comb);
  // Shows and returns the number of distinct numbers in the list.
  int CheckNums();
  // Keeps / deletes the combinations having one of these values of method i
  // (copies of the selected rows of the statistics list). With no rows the
  // list stays as it is (the undo copy is saved all the same).
  void StatFilter_Include(int methodIndex, const TStatDrawArray& rows) { StatFilter(methodIndex, rows, false); }
  void StatFilter_Exclude(int methodIndex, const TStatDrawArray& rows) { StatFilter(methodIndex, rows, true); }

 private:
  // Other rooms come through TRoomBase.
  friend class TRoomBase;
  void StatFilter(int methodIndex, const TStatDrawArray& rows, bool del);
  TCombsList List_{Relay()};
};

// The combinations list for the other rooms (TRoomBase).
inline TCombsList& TRoomBase::CombsList() const { return Ws_.Combs().List_; }

}  // namespace vexa
