// A tool that is compiled without the model's headers. It makes a topology from the name of its type, fills it
// by the names of its attributes, reports the changes that it hears, and prints the tree.
#include <vek/generic/ActivityConfig.h>
#include <vek/generic/AttributeIterator.h>
#include <vek/generic/List.h>

#include <iostream>

namespace {

using Vek::GenericIf;
using Wrapper = Vek::Ptr<GenericIf>;
using Op = GenericIf::AttributeOp;
using Texts = std::vector<Vek::String8>;

Vek::VekType const& typeNamed(Vek::Name const& name) {
   Vek::VekType const* const type = Vek::VekType::typeNode(name);
   if (!type)
      Vek::throwRangeException("no such type: " + name);
   return *type;
}

/// Reads each text as the type that is named in the same place.
Wrapper argumentList(std::vector<Vek::Name> const& types, Texts const& texts) {
   GenericIf::List list;
   for (Vek::String8 const& text : texts)
      list.push_back(typeNamed(types.at(list.size())).genericIf(text, false));
   return Vek::wrap(list);
}

/// Finds or creates a member of an owning collection.
Wrapper add(Wrapper const& owner, Vek::Name const& collection, Texts const& arguments) {
   Vek::AttributeId const id = owner->attributeId(collection);
   Wrapper const list = argumentList(owner->type()->attribute(id)->memberArgTypeQ(), arguments);
   return owner->attributeOp({id, Op::set}, nullptr, list);
}

void set(Wrapper const& entity, Vek::Name const& attribute, Wrapper const& value) {
   entity->attributeOp({entity->attributeId(attribute), Op::set}, nullptr, value);
}

Vek::String8 textOf(Wrapper const& wrapper) {
   return wrapper ? wrapper->strRep() : "null";
}

void watch(Wrapper const& entity) {
   // The listener holds no count on its own wrapper: that would keep both alive for good.
   entity->listenerIs([&watched = *entity](Vek::AttributeId id, Vek::Ptr<GenericIf const> const& key) {
      std::cout << "heard " << watched.strRep() << ": " << watched.attributeString(id)
                << (key ? "[" + key->strRep() + "]" : "") << "\n";
   });
}

/// Prints what the entity stores, and below each member that it owns, the same again.
void print(Wrapper const& entity, std::string const& indent) {
   namespace Flag = Vek::AttrFlag;
   for (auto const& attr : entity->type()->attributeQ()) {
      if (!attr->flags().has(Flag::stored))
         continue;
      if (!attr->flags().has(Flag::keyed)) {
         std::cout << indent << attr->name() << " = " << textOf(entity->attributeOp({attr->id(), Op::get}))
                   << "\n";
         continue;
      }
      for (auto at = entity->attributeIteratorConst(attr->id()); at; ++at) {
         std::cout << indent << attr->name() << "[" << textOf(at.key()) << "]";
         if (attr->flags().has(Flag::owning)) {
            std::cout << ": " << at.obj()->type()->name() << "\n";
            print(at.obj(), indent + "   ");
         } else {
            std::cout << " = " << textOf(at.obj()) << "\n";
         }
      }
   }
}

} // namespace

int main() {
   Vek::VekType const& type = typeNamed("Hardware::Mdio::Topology");
   Wrapper const topology = type.genericIf(argumentList(type.constructorArgTypeQ(), {"system"}).ptr(), false);

   std::cout << "-- changes, as they happen\n";
   watch(topology);
   Wrapper const node = add(topology, "node", {"1"});
   watch(node);
   Wrapper const bus = add(node, "mdio", {"mdio0"});
   Wrapper const phy = add(node, "device", {"phy0", "3"});
   watch(phy);
   set(phy, "upstreamBus", bus);
   set(bus, "device", phy);

   std::cout << "-- changes, collected: one block, and two devices as one change\n";
   auto const activity = Vek::make<Vek::ActivityConfig>();
   node->activityIs(activity);
   add(node, "accelBlock", {"2", "0x4000"});
   add(node, "device", {"phy1", "4"});
   add(node, "device", {"phy2", "5"});
   activity->run();

   std::cout << "-- the tree\n";
   print(topology, "");

   std::cout << "-- the bus and the device hold each other, so one lets go\n";
   set(phy, "upstreamBus", nullptr);
}
