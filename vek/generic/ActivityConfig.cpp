#include <vek/generic/ActivityConfig.h>

#include <vek/core/ScopeExit.h>
#include <vek/generic/ActivitySm.h>

namespace Vek {

void ActivityConfig::run() {
   Ptr<ActivityConfig> const alive = this;
   while (!queue_.empty())
      queue_.front()->serve();
}

void ActivitySm::activityIs(Ptr<ActivityConfig> const& activity) {
   if (activity == activity_)
      return;
   bool const wasQueued = queued();
   leaveQueue();
   activity_ = activity;
   if (wasQueued && !activity_)
      serve();
   else
      updateQueue();
}

void ActivitySm::updateQueue() noexcept {
   if (!defers() || !mayDeliver() || wrapper_.pendingAttrId() == GenericIf::Pending::none)
      leaveQueue();
   else if (!queued())
      activity_->queue_.splice(activity_->queue_.end(), parked_);
}

void ActivitySm::leaveQueue() noexcept {
   if (queued())
      parked_.splice(parked_.end(), activity_->queue_, node_);
}

void ActivitySm::serve() {
   using Pending = GenericIf::Pending;
   Ptr<GenericIf> const alive = &wrapper_;
   AttributeId const pending = wrapper_.pendingAttrId();
   bool finished = false;
   leaveQueue();
   beingServed_ = true;
   ScopeExit const done([&] {
      beingServed_ = false;
      // A delivery of many attributes that an exception cut short is owed again, or the later ones would go
      // unheard; unless the wrapper was switched off meanwhile, which forgets what was owed. A listener that
      // switches it off ends the delivery without an exception.
      if (!finished && mayDeliver() && (pending == Pending::several || pending == Pending::everything))
         wrapper_.pendingAttrIdIs(pending);
      updateQueue();
   });
   wrapper_.handleNotification(activity_.ptr());
   finished = true;
}

} // namespace Vek
