/*
 * Holds entities by name and keeps parents in step: entering an entity adopts it if it has no
 * parent, and removing it clears the parent only if that is this directory.
 */
#include <vek/core/Dir.h>

namespace Vek {

Dir::~Dir() {
   entries_.clear([this](Entry& entry) { disown(entry); });
}

Ptr<Dir> Dir::root() {
   // This first reference is never given back, so the root is not destroyed at exit.
   static Dir* const root = make<Dir>("").release();
   return root;
}

Ptr<Dir::Entry> Dir::entryIs(ValidPtr<Entity> const& entity) {
   for (Ptr<Entity> above = this; above; above = above->parent())
      if (above == entity)
         throwRangeException("a directory can't hold itself: " + entity->fullName());
   Name const name = entity->name();
   if (Ptr<Entry> existing = entry(name); existing && existing->entity() == entity)
      return existing;
   // Holds the replaced entity until the function returns, so this reference can't be the last to
   // go before the new entry is in.
   Ptr<Entity> const replaced = entryDel(name);
   auto added = make<Entry>(name, entity);
   entries_.insert(added);
   if (!entity->parent())
      entity->parentIs(this);
   return added;
}

Ptr<Entity> Dir::entryDel(Name const& name) {
   Ptr<Entry> const removed = entries_.remove(entries_.find(name));
   if (!removed)
      return nullptr;
   disown(*removed);
   return removed->entity();
}

void Dir::disown(Entry& entry) {
   if (entry.entity()->parent() == this)
      entry.entity()->parentIs(nullptr);
}

} // namespace Vek
