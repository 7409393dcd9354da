// The script runner's passes filtered ahead: workers filter the variants of
// the next passes, the caller's thread applies them in order.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/error.h"
#include "core/format.h"
#include "core/i18n.h"
#include "scripts/script_runner.h"
#include "scripts/script_runner_bits.h"

namespace vexa {
namespace {

// Variants filtered ahead and not yet taken, at most (each holds its 1 MB list).
constexpr size_t AheadVariants = 16;
constexpr int MostAheadWorkers = 4;

// What a worker's filters tell the user: recorded with the variant.
class TAheadUi final : public TUserInterface {
 public:
  explicit TAheadUi(TAheadRecord& record) : Record_(record) {}
  void Progress(const TProgress& progress) override {
    if (Record_.Out == nullptr) return;
    TAheadOutput o = TAheadOutput::Make(TAheadOutput::TKind::Progress);
    o.Progress = progress;
    Record_.Add(std::move(o));
  }
  void ShowMessage(TMessageKind kind, std::string_view text, std::string_view cause) override {
    if (Record_.Out != nullptr)
      Record_.Add(TAheadOutput::Make(TAheadOutput::TKind::Message, std::string(text), std::string(cause),
                                     static_cast<int>(kind)));
  }
  // No question can wait for an answer on a worker: the default one.
  bool Ask(std::string_view, std::string_view, bool noIsDefault) override { return !noIsDefault; }
  bool StopRequested() override { return Record_.Cancel->load(std::memory_order_relaxed); }

 private:
  TAheadRecord& Record_;
};

}  // namespace

struct TScriptRunner::TAhead {
  TAhead(TScriptRunner& main, const std::vector<std::string>& lines, int n, int workers)
      : Main_(main), Lines_(lines), Count_(n), Workers_(workers), Passes_(static_cast<size_t>(n)),
        Archive_(main.Host_.Archive), Settings_(main.Host_.Settings), View_(main.Host_.StatView) {
    TBits& bits = *Main_.Bits_;
    if (!bits.All) bits.All = std::make_shared<const TFullCombs>();
    Record_.LogOn = Main_.LogOn();
    Record_.SavedCdl = Main_.Host_.Stats.Config.Cdl;
    Record_.Cdl = Record_.SavedCdl;
    Record_.Threads = Main_.Host_.Combs.WalkOptions().Threads;
    Record_.Cancel = &Cancel_;
    try {
      for (int w = 0; w < workers; ++w) Threads_.emplace_back([this] { Work(); });
    } catch (...) {
      Join();
      throw;
    }
  }

  ~TAhead() { Join(); }

  // The next variant of `pass` (passes counted from 0), or null when the
  // caller stopped while waiting or the worker did not make it (the caller
  // then filters it itself).
  std::unique_ptr<TAheadVariant> Take(int pass, int variant) {
    std::unique_lock lock(Mutex_);
    if (pass > Current_) {
      Current_ = pass;
      Changed_.notify_all();
    }
    TPass& p = Passes_[static_cast<size_t>(pass)];
    while (p.Ready.empty() && !p.Done) {
      if (Changed_.wait_for(lock, std::chrono::milliseconds(50)) == std::cv_status::timeout) {
        // The user's stop is polled on this thread.
        lock.unlock();
        const bool stopped = Main_.Stopped();
        lock.lock();
        if (stopped) return nullptr;
      }
    }
    if (p.Ready.empty() || p.Taken != variant) return nullptr;
    std::unique_ptr<TAheadVariant> v = std::move(p.Ready.front());
    p.Ready.pop_front();
    ++p.Taken;
    --Buffered_;
    Changed_.notify_all();
    return v;
  }

  // A list the caller is done with, for a worker's next variant.
  void Recycle(TBitList list) {
    std::lock_guard lock(Mutex_);
    if (Pool_.size() < static_cast<size_t>(Workers_)) Pool_.push_back(std::move(list));
  }

 private:
  void Join() {
    {
      std::lock_guard lock(Mutex_);
      Cancel_ = true;
    }
    Changed_.notify_all();
    for (std::thread& t : Threads_) t.join();
    Threads_.clear();
  }

  struct TPass {
    std::deque<std::unique_ptr<TAheadVariant>> Ready;
    int Taken = 0;
    bool Done = false;
  };

  void Work() {
    try {
      WorkPasses();
    } catch (...) {
      // A worker that could not start: when none is left, the caller
      // filters what is missing itself.
      std::lock_guard lock(Mutex_);
      if (++Failed_ == Workers_)
        for (TPass& p : Passes_) p.Done = true;
    }
    Changed_.notify_all();
  }

  void WorkPasses() {
    // The worker's own archive (its offset), settings and view; the methods,
    // the full set, the answers and groups are the caller's.
    TDrawsArchive archive = Archive_;
    TMainWindowSettings settings = Settings_;
    TStatViewState view = View_;
    TAheadRecord record = Record_;
    TAheadUi ui(record);
    const TScriptHost& h = Main_.Host_;
    TScriptHost host{archive,  h.Stats, h.Combs, h.Stakes, ui, h.DataDir, h.FullSetPlace, settings,
                     view,     h.Random, {},     {},       h.SpeedUps, 0};
    TScriptRunState state;
    TScriptRunner runner(host, state, Main_.Log_);
    runner.Rec_ = &record;
    runner.Bits_->All = Main_.Bits_->All;
    runner.Bits_->Memory = Main_.Bits_->Memory;
    for (;;) {
      int pass = 0;
      {
        std::unique_lock lock(Mutex_);
        // Not more passes at once than the workers and one more.
        Changed_.wait(lock, [&] { return Cancel_ || NextPass_ >= Count_ || NextPass_ <= Current_ + Workers_; });
        if (Cancel_ || NextPass_ >= Count_) return;
        pass = NextPass_++;
      }
      archive.SetDrawsOffset(Count_ - pass);
      try {
        runner.FilterPassAhead(Lines_, [&](std::unique_ptr<TAheadVariant> v) {
          std::unique_lock lock(Mutex_);
          TPass& p = Passes_[static_cast<size_t>(pass)];
          // The pass the caller waits for is never held up by later ones.
          Changed_.wait(lock, [&] {
            return Cancel_ || (pass == Current_ ? p.Ready.size() : Buffered_) < AheadVariants;
          });
          if (Cancel_) return false;
          p.Ready.push_back(std::move(v));
          ++Buffered_;
          if (!Pool_.empty()) {
            runner.Bits_->List = std::move(Pool_.back());
            Pool_.pop_back();
          }
          Changed_.notify_all();
          return true;
        });
      } catch (...) {
        // What is missing the caller filters itself (and meets the error there).
      }
      {
        std::lock_guard lock(Mutex_);
        Passes_[static_cast<size_t>(pass)].Done = true;
      }
      Changed_.notify_all();
    }
  }

  TScriptRunner& Main_;
  const std::vector<std::string> Lines_;
  const int Count_;
  const int Workers_;
  std::atomic<bool> Cancel_{false};
  std::mutex Mutex_;
  std::condition_variable Changed_;
  std::vector<TPass> Passes_;
  int NextPass_ = 0;
  int Current_ = 0;
  size_t Buffered_ = 0;
  int Failed_ = 0;
  std::vector<TBitList> Pool_;
  const TDrawsArchive Archive_;
  const TMainWindowSettings Settings_;
  const TStatViewState View_;
  TAheadRecord Record_;
  std::vector<std::thread> Threads_;
};

// ---- The caller's side -------------------------------------------------------------

TScriptRunner::TScriptRunner(TScriptHost& host, TScriptRunState& state, TScriptLog& log)
    : Host_(host), State_(state), Log_(log), Bits_(std::make_unique<TBits>()) {}

TScriptRunner::~TScriptRunner() = default;

int TScriptRunner::AheadWorkers() const {
  if (Host_.AheadWorkers >= 0) return Host_.AheadWorkers;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return cores >= 2 ? std::min(cores, MostAheadWorkers) : 0;
}

// Every line starts from the full list (its variants depend on no earlier
// one) and reads as options; a test of at least two passes.
bool TScriptRunner::CanRunAhead(const std::vector<std::string>& lines, int n) const {
  if (Rec_ != nullptr || n < 2 || !UseBits() || AheadWorkers() <= 0) return false;
  bool any = false;
  for (const std::string& line : lines) {
    if (IsScriptSeparator(line)) continue;
    try {
      const TScriptOptions options = ParseScriptOptions(ScriptLineOptions(line));
      if (!CheckScriptOptions(options).empty()) return false;
      if (options.StartCombsType != sctFull && options.StartCombsType != sctExcl) return false;
    } catch (const std::exception&) {
      return false;
    }
    any = true;
  }
  return any;
}

std::unique_ptr<TAheadVariant> TScriptRunner::TakeAhead() {
  return Ahead_->Take(AheadPass_, AheadVariant_++);
}

void TScriptRunner::RecycleAhead(TBitList list) { Ahead_->Recycle(std::move(list)); }

void TScriptRunner::StartAhead(const std::vector<std::string>& lines, int n) {
  if (!CanRunAhead(lines, n)) return;
  try {
    Ahead_ = std::make_unique<TAhead>(*this, lines, n, AheadWorkers());
  } catch (const std::exception&) {
    // No threads or no memory for them: the passes one after another.
    Ahead_.reset();
  }
}

void TScriptRunner::StopAhead() { Ahead_.reset(); }

bool TScriptRunner::LogOn() const { return Rec_ != nullptr ? Rec_->LogOn : Log_.Active(); }

void TScriptRunner::LogLine(std::string text) { Output(TAheadOutput::Make(TAheadOutput::TKind::Log, std::move(text))); }

void TScriptRunner::Output(TAheadOutput output) {
  if (Rec_ == nullptr) {
    ApplyOutput(output);
    return;
  }
  if (output.Kind == TAheadOutput::TKind::Cdl) Rec_->Cdl = output.Flag ? output.Cdl : Rec_->SavedCdl;
  Rec_->Add(std::move(output));
}

void TScriptRunner::ApplyOutput(const TAheadOutput& o) {
  using K = TAheadOutput::TKind;
  switch (o.Kind) {
    case K::Log:
      if (LogOn()) Log_.Write(o.Text);
      break;
    case K::Status: ShowStatus(o.Text, false, o.Flag); break;
    case K::ClearList:
      Host_.Combs.ClearLog();
      Host_.Combs.DiscardUndo();
      break;
    case K::ListOp: Host_.Combs.LogOperation(o.Flag, o.Text, o.Params, o.Number); break;
    case K::Method: Host_.StatView.MethodIndex = o.Number; break;
    case K::Sort:
      Host_.StatView.SortColumn = o.Number;
      Host_.StatView.SortDescending = true;
      break;
    case K::DrawsLen: Host_.Settings.DrawsStatLen = o.Number; break;
    case K::Cdl: Host_.Stats.UseCdl(o.Flag, o.Cdl); break;
    case K::Progress: Host_.Ui.Progress(o.Progress); break;
    case K::Message: Host_.Ui.Message(static_cast<TMessageKind>(o.Number), o.Text, o.Params); break;
  }
}

void TScriptRunner::ApplyOutputs(const std::vector<TAheadOutput>& outputs) {
  for (const TAheadOutput& o : outputs) ApplyOutput(o);
}

// ---- A worker's side ---------------------------------------------------------------

// The lines as RunLine reads them, each variant as RunVariant filters it.
void TScriptRunner::FilterPassAhead(const std::vector<std::string>& lines,
                                    const std::function<bool(std::unique_ptr<TAheadVariant>)>& add) {
  DropExclBuffers();
  for (const std::string& line : lines) {
    if (Stopped()) return;
    if (IsScriptSeparator(line)) continue;
    TScriptOptions options;
    TFilterVariants variants;
    try {
      options = ParseScriptOptions(ScriptLineOptions(line));
      if (!CheckScriptOptions(options).empty()) return;
      std::vector<TFilterItem> items;
      for (int i = 1; i <= ScriptFilterCount; ++i) {
        const std::string text = ScriptLineFilter(line, i);
        if (!text.empty()) items.push_back(ParseFilterItem(text, Host_.Stats));
      }
      TVariantHooks hooks;
      hooks.Stopped = [this] { return Stopped(); };
      variants = BuildFilterVariants(items, hooks);
    } catch (const std::exception&) {
      // The caller meets the same error in this line.
      return;
    }
    for (int v = 1; v <= variants.Count(); ++v) {
      if (Stopped()) return;
      auto out = std::make_unique<TAheadVariant>();
      FilterVariantAhead(options, variants.Set(v - 1), *out);
      const bool failed = out->Failed;
      if (!add(std::move(out)) || failed) return;
    }
  }
}

void TScriptRunner::FilterVariantAhead(const TScriptOptions& options, const TFilterSet& set, TAheadVariant& out) {
  Rec_->Out = &out.Start;
  try {
    StartBits(options);
    Rec_->Out = &out.Filters;
    if (LogOn()) LogLine(Format(Tr(ScriptListCountFormat), {ListCount()}));
    ApplyParts(set);
  } catch (const std::exception& e) {
    out.Failed = true;
    out.Error = e.what();
  }
  Rec_->Out = nullptr;
  out.List = std::move(Bits_->List);
  Bits_->List = TBitList();
}

}  // namespace vexa
