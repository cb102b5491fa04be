#pragma once
// The suite's tax entity notice: told, after the farm's name or GST number has been carried into
// the tax entity table, that the entities changed. Each use creates an instance, calls it once
// and releases it. The stand-in takes the call and does nothing; tests record the calls.
#include <functional>
#include <memory>
#include <vector>

namespace suite {

class TaxEntityNoticeComponent {
 public:
  virtual ~TaxEntityNoticeComponent() = default;
  // The entities of the farm changed; the flag is passed by reference, as the callers hold it.
  virtual void EntitiesChanged(bool& flag) = 0;
};

using TaxEntityNoticeFactory = std::function<std::unique_ptr<TaxEntityNoticeComponent>()>;
// Creates a new instance; nullptr when the component is not available.
std::unique_ptr<TaxEntityNoticeComponent> CreateTaxEntityNotice();
// Replaces the factory; an empty function restores the default.
void SetTaxEntityNoticeFactory(TaxEntityNoticeFactory factory);
TaxEntityNoticeFactory CurrentTaxEntityNoticeFactory();

// Test double: records the flag of each call, does nothing else, and puts the previous factory
// back when it goes.
class RecordingTaxEntityNotice {
 public:
  RecordingTaxEntityNotice();
  ~RecordingTaxEntityNotice();
  RecordingTaxEntityNotice(const RecordingTaxEntityNotice&) = delete;
  RecordingTaxEntityNotice& operator=(const RecordingTaxEntityNotice&) = delete;
  const std::vector<bool>& Calls() const { return *calls_; }

 private:
  std::shared_ptr<std::vector<bool>> calls_;
  TaxEntityNoticeFactory previous_;
};

}  // namespace suite
