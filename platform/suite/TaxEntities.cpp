#include "platform/suite/TaxEntities.h"

#include "platform/suite/internal/FactorySlot.h"

namespace suite {
namespace {

FactorySlot<TaxEntityNoticeFactory> taxEntityNoticeSlot;

// What the suite's component does with the notice lies outside the programs; here it is taken
// and nothing more.
class StandInNotice : public TaxEntityNoticeComponent {
 public:
  void EntitiesChanged(bool& flag) override { (void)flag; }
};

}  // namespace

std::unique_ptr<TaxEntityNoticeComponent> CreateTaxEntityNotice() {
  if (const TaxEntityNoticeFactory factory = taxEntityNoticeSlot.Get()) return factory();
  return std::make_unique<StandInNotice>();
}

void SetTaxEntityNoticeFactory(TaxEntityNoticeFactory factory) { taxEntityNoticeSlot.Set(std::move(factory)); }

TaxEntityNoticeFactory CurrentTaxEntityNoticeFactory() { return taxEntityNoticeSlot.Get(); }

RecordingTaxEntityNotice::RecordingTaxEntityNotice()
    : calls_(std::make_shared<std::vector<bool>>()), previous_(CurrentTaxEntityNoticeFactory()) {
  class Recorder : public TaxEntityNoticeComponent {
   public:
    explicit Recorder(std::shared_ptr<std::vector<bool>> calls) : calls_(std::move(calls)) {}
    void EntitiesChanged(bool& flag) override { calls_->push_back(flag); }

   private:
    std::shared_ptr<std::vector<bool>> calls_;
  };
  SetTaxEntityNoticeFactory([calls = calls_] { return std::make_unique<Recorder>(calls); });
}

RecordingTaxEntityNotice::~RecordingTaxEntityNotice() { SetTaxEntityNoticeFactory(previous_); }

}  // namespace suite
