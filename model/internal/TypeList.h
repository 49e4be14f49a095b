// A compile-time list of types, and the few ways in which the mechanisms fold over one.
//
//    forEach(Description::Attributes(), [&]<class A>(A) { print(A::name); });
#pragma once

#include <concepts>
#include <cstddef>
#include <tuple>
#include <type_traits>

namespace Hardware::Mdio {

template <class... Items>
struct TypeList {
   static constexpr std::size_t size = sizeof...(Items);
   template <std::size_t index>
   using At = std::tuple_element_t<index, std::tuple<Items...>>;
};

template <class... Left, class... Right>
constexpr TypeList<Left..., Right...> operator+(TypeList<Left...>, TypeList<Right...>) {
   return {};
}

/// Calls `visit` with an instance of each item, in order.
template <class... Items, class Visitor>
constexpr void forEach(TypeList<Items...>, [[maybe_unused]] Visitor visit) {
   (visit(Items()), ...);
}

/// The same, but stops at the first item for which `visit` answers true, and says whether there was one.
template <class... Items, class Visitor>
constexpr bool anyOf(TypeList<Items...>, [[maybe_unused]] Visitor visit) {
   return (visit(Items()) || ...);
}

template <class Item, class... Items>
constexpr std::size_t indexOf(TypeList<Items...> list) {
   static_assert((std::same_as<Item, Items> || ...));
   std::size_t index = 0;
   anyOf(list, [&]<class Each>(Each) { return std::same_as<Each, Item> || (++index, false); });
   return index;
}

/// The items that derive from Kind.
template <class Kind, class... Items>
constexpr auto only(TypeList<Items...>) {
   return (TypeList<>() + ... +
           std::conditional_t<std::derived_from<Items, Kind>, TypeList<Items>, TypeList<>>());
}

template <class... Items>
constexpr auto reversed(TypeList<Items...> list) {
   return []<std::size_t... index>(std::index_sequence<index...>) {
      return TypeList<typename decltype(list)::template At<sizeof...(Items) - 1 - index>...>();
   }
   (std::index_sequence_for<Items...>());
}

template <template <class, class> class Layer, class Base, class List>
struct Layering {
   using type = Base;
};
template <template <class, class> class Layer, class Base, class First, class... Rest>
struct Layering<Layer, Base, TypeList<First, Rest...>>
      : Layering<Layer, Layer<First, Base>, TypeList<Rest...>> {};

/// Base with one class derived on top of it per item: Layer<Second, Layer<First, Base>>. This is how a class
/// comes by a named member for each attribute of a list.
template <template <class, class> class Layer, class Base, class List>
using Layered = typename Layering<Layer, Base, List>::type;

} // namespace Hardware::Mdio
