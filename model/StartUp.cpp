// What happens as the library loads: both models are entered in the type tree and registered.
#include <model/internal/StartUp.h>

#include <model/internal/EngineDescriptions.h>
#include <model/internal/Registration.h>

#include <map>

namespace Hardware::Mdio {
namespace {

/// Plain pointers: a type's attribute table holds its attributes until the process ends, and so does this.
auto& handles() {
   static auto* const table =
         new std::map<std::pair<Vek::VekType const*, std::string_view>, Vek::VekAttr const*>;
   return *table;
}

void takeHandle(Vek::VekType const* type, std::string_view attribute) {
   handles()[{type, attribute}] = type->type_Attr()->attr(attribute).ptr();
}

template <class Model>
void enterTypes() {
   forEach(Model(), []<class X>(std::type_identity<X>) {
      Vek::VekType const* const type = Vek::typeOf<X>();
      Vek::VekType::typeNodeIs(type, Vek::typeNameOf<X>);
      if constexpr (isEntityType<X>)
         forEach(AttributesOf<X>(), [&]<class A>(A) {
            if (A::id == Vek::AttrId::vekHasAttrLogInterface)
               takeHandle(type, "vekNboAttrLogSaForMsgChannel");
            takeHandle(type, A::name);
         });
   });
}

// The priorities put the topology model first: the engine model has members of one of its types.
[[gnu::constructor(1001)]] void startTopologyModel() {
   enterTypes<TopologyTypes>();
   vekInitQerlin();
}

[[gnu::constructor(1002)]] void startEngineModel() {
   enterTypes<EngineTypes>();
   vekInitQerlinAccel();
}

/// The types' names, each followed by a zero byte.
template <class... Types>
constexpr auto namesOf(ModelTypes<Types...>) {
   std::array<char, (... + (Vek::typeNameOf<Types>.size() + 1))> bytes{};
   char* end = bytes.data();
   ((end = std::ranges::copy(Vek::typeNameOf<Types>, end).out + 1), ...);
   return bytes;
}

// For tools that list a library's types without loading it. A label that begins with ".L" leaves no symbol, and
// the sanitizer must not pad the section.
[[gnu::section(".vek.type"), gnu::used, gnu::aligned(32)]]
#ifdef __clang__
[[clang::no_sanitize("address")]]
#endif
constinit auto typeNames asm(".Lvek_type") = namesOf(reversed(TopologyTypes()) + reversed(EngineTypes()));

} // namespace

void vekInitQerlin() {
   Registration::registerModel<TopologyTypes>();
}

void vekInitQerlinAccel() {
   Registration::registerModel<EngineTypes>();
}

Vek::VekAttr const* attributeHandle(Vek::VekType const* type, std::string_view attribute) {
   auto const found = handles().find({type, attribute});
   return found == handles().end() ? nullptr : found->second;
}

} // namespace Hardware::Mdio
