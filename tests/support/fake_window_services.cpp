/*
 * Implements the fake's window calls by recording them in its public members, with progress
 * dialogs that write straight into the fake that created them.
 */
#include "support/fake_window_services.h"

namespace ql::test {

namespace {

class TFakeProgress : public IProgressDialog {
 public:
  // The dialog keeps a reference, so the fake must outlive every dialog it creates; each new
  // dialog clears CancelRequested, so a cancel from one run does not carry into the next.
  explicit TFakeProgress(TFakeWindowServices& owner) : owner_(owner) {
    ++owner_.DialogsCreated;
    ++owner_.DialogsAlive;
    owner_.CancelRequested = false;
  }
  ~TFakeProgress() override {
    --owner_.DialogsAlive;
    owner_.DialogVisible = false;
  }
  void Show() override { owner_.DialogVisible = true; }
  void Hide() override { owner_.DialogVisible = false; }
  void SetLabel2(const std::string& text) override { owner_.Labels.push_back(text); }
  void SetProgressBar1(int position) override { owner_.Positions.push_back(position); }
  void SetStep(int done, int total) override { owner_.Steps.emplace_back(done, total); }
  bool CancelRequested() const override { return owner_.CancelRequested; }

 private:
  TFakeWindowServices& owner_;
};

}  // namespace

int TFakeWindowServices::MessageBox(const std::string& text, const std::string& caption, int flags) {
  Messages.push_back({text, caption, flags});
  // Every box is recorded; only boxes whose flags include OK/Cancel take a scripted answer, and
  // those also return IDOK once the script is empty.
  if ((flags & MB_OKCANCEL) == 0 || Answers.empty()) return IDOK;
  const int answer = Answers.front();
  Answers.pop_front();
  return answer;
}

std::unique_ptr<IProgressDialog> TFakeWindowServices::CreateProgressDialog() {
  return std::make_unique<TFakeProgress>(*this);
}

void TFakeWindowServices::ProcessMessages() {
  ++ProcessMessagesCalls;
  // The hook runs after the count is raised and receives the fake itself, so it can set
  // CancelRequested or queue Answers while the code under test runs.
  if (OnProcessMessages) OnProcessMessages(*this);
}

void TFakeWindowServices::SetBusyCursor(bool busy) {
  Busy = busy;
  // Counted on every call, even one that leaves Busy unchanged.
  ++BusyChanges;
}

}  // namespace ql::test
