// A directory: an entity that holds entities by name, so that a path can find them.
//
//    Vek::Dir::root()->entryIs(Hardware::Mdio::topologyFactory("system"));   // now "/system"
//
// Used from one thread at a time.
#pragma once

#include <vek/core/Entity.h>
#include <vek/core/MapEntry.h>

namespace Vek {

class VEK_EXPORT Dir : public Entity {
 public:
   class Entry : public MapEntry<Entry, Name, Ptr<Entity>> {
    public:
      using MapEntry::MapEntry;
      Ptr<Entity> const& entity() const { return value(); }
      /// The mode that the entry was last given; 0 at first.
      unsigned mode() const { return mode_; }
      void modeIs(unsigned mode) { mode_ = mode; }

    private:
      unsigned mode_ = 0;
   };

   using Entity::Entity;
   ~Dir() override;

   /// The process's directory, where paths start.
   static Ptr<Dir> root();

   Ptr<Entry> entry(Name const& name) const { return entries_.find(name); }
   /// Enters an entity under its name, in place of any other, and becomes its parent if it has none. Raises the
   /// range exception for null and for a directory that this one lies in.
   Ptr<Entry> entryIs(ValidPtr<Entity> const& entity);
   /// Returns the entity that was entered under the name, or null.
   Ptr<Entity> entryDel(Name const& name);

 private:
   void disown(Entry& entry);

   HashMap<Entry, Name, Entity> entries_;
};

} // namespace Vek
