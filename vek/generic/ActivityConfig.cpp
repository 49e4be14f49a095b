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

void ActivitySm::taken() {
   if (activity_)
      updateQueue();
   else
      serve();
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
   servedSince_ = wrapper_.switchOffs_;
   ScopeExit const done([&] {
      // A delivery of many attributes that an exception cut short is owed again, or the later ones would go
      // unheard; unless the wrapper has been switched off since it began, even if it is on again: what it had
      // left is from before, and forgotten. A listener that switches it off ends the delivery (redispatch)
      // without an exception.
      if (!finished && mayDeliver() && (pending == Pending::several || pending == Pending::everything))
         wrapper_.pendingAttrIdIs(pending);
      beingServed_ = false;
      updateQueue();
   });
   wrapper_.handleNotification(activity_.ptr());
   finished = true;
}

} // namespace Vek
