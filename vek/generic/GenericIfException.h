// What the generic interface raises. The text is mostly just the name of the attribute, argument or type.
#pragma once

#include <vek/core/Exception.h>

namespace Vek {

class VEK_EXPORT GenericIfException : public Exception {
 public:
   using Exception::Exception;
};

/// A wrapper holds something other than what was asked of it, or a wrapper that is needed is null.
class VEK_EXPORT TypeException : public GenericIfException {
 public:
   using GenericIfException::GenericIfException;
};

/// A change was asked of a const wrapper.
class VEK_EXPORT ConstException : public GenericIfException {
 public:
   using GenericIfException::GenericIfException;
};

/// An operation that takes no index was given one.
class VEK_EXPORT BadIndexAttrException : public GenericIfException {
 public:
   using GenericIfException::GenericIfException;
};

/// The attribute does not offer the operation.
class VEK_EXPORT OpNotSupportedException : public GenericIfException {
 public:
   OpNotSupportedException(String8 attribute, std::int32_t op, bool iterating) noexcept
         : GenericIfException(std::move(attribute)), op_(op), iterating_(iterating) {}

   /// A GenericIf::AttributeOp::OpId.
   std::int32_t op() const { return op_; }
   /// Whether it was an iterator that was asked for.
   bool iterating() const { return iterating_; }

 private:
   std::int32_t op_;
   bool iterating_;
};

/// An argument list is too long.
class VEK_EXPORT UnknownArgException : public GenericIfException {
 public:
   using GenericIfException::GenericIfException;
};

/// The type has no attribute of that name or id.
class VEK_EXPORT UnknownAttrException : public GenericIfException {
 public:
   using GenericIfException::GenericIfException;
};

} // namespace Vek
