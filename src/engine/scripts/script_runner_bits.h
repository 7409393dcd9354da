// The runner's state of a line whose list starts from the full set: the
// list as one bit per combination. Private to the script runner's files.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "scripts/bit_list.h"
#include "scripts/comb_index.h"
#include "scripts/script_runner.h"

namespace vexa {

// What the filters of a run learn: the answers and the methods' groups. They
// depend only on their keys, so the threads that filter passes ahead share
// them, each part under its lock.
struct TFilterMemory {
  std::mutex CacheMutex;
  TMatchCache Cache;
  // Per method (by index) of the run: its groups once built (null when it
  // has none), and how many selections it has met that the cache had not.
  struct TIndexSlot {
    std::shared_ptr<const TCombClasses> Classes;
    int Misses = 0;
    bool Tried = false;
    uint64_t LastUse = 0;
  };
  // Held while a method's groups are built: a second thread waits for them
  // instead of building them again.
  std::mutex IndexMutex;
  std::unordered_map<int, TIndexSlot> Indexes;
  uint64_t IndexUses = 0;
  // A missing full-set file is made by one thread; the others then read it.
  std::mutex FullSetMutex;

  void Clear() {
    std::scoped_lock lock(CacheMutex, IndexMutex);
    Cache.Clear();
    Indexes.clear();
    IndexUses = 0;
  }
};

struct TScriptRunner::TBits {
  std::shared_ptr<const TFullCombs> All;  // made on first use
  TBitList List;
  TBitList Undo;
  TBitList Excl;
  bool Active = false;  // the line's list lives in List
  bool Synced = false;  // and the combinations list holds the same
  int ExclOffset = -1;
  int ExclN = -1;
  std::shared_ptr<TFilterMemory> Memory = std::make_shared<TFilterMemory>();
  std::vector<TComb> Scratch;
};

// What the filtering of one variant gives off, in order, when it runs ahead
// on a worker: the calling thread applies it when the variant's turn comes.
struct TAheadOutput {
  enum class TKind : uint8_t { Log, Status, ClearList, ListOp, Method, Sort, DrawsLen, Cdl, Progress, Message };
  TKind Kind = TKind::Log;
  std::string Text;    // Log, Status, ListOp's name, Message
  std::string Params;  // ListOp's description, Message's cause
  int Number = 0;      // ListOp's count, the method, the sort column, the window length, the message kind
  bool Flag = false;   // ListOp: deleted; Cdl: overridden
  TCdl Cdl{};
  TProgress Progress;

  static TAheadOutput Make(TKind kind, std::string text = {}, std::string params = {}, int number = 0,
                           bool flag = false) {
    TAheadOutput o;
    o.Kind = kind;
    o.Text = std::move(text);
    o.Params = std::move(params);
    o.Number = number;
    o.Flag = flag;
    return o;
  }
};

struct TAheadVariant {
  std::vector<TAheadOutput> Start;    // making the start list
  std::vector<TAheadOutput> Filters;  // its count, then the filters
  TBitList List;                      // the list after the filters (or at the error)
  bool Failed = false;
  std::string Error;  // what the filters threw
};

// A worker runner's view of what it records into.
struct TAheadRecord {
  std::vector<TAheadOutput>* Out = nullptr;
  const std::atomic<bool>* Cancel = nullptr;
  bool LogOn = false;
  TCdl SavedCdl{};
  TCdl Cdl{};
  int Threads = 1;  // for the groups' builds
  void Add(TAheadOutput output) {
    if (Out != nullptr) Out->push_back(std::move(output));
  }
};

}  // namespace vexa
