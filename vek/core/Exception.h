// The framework's exceptions. what() is exactly the text that the throw operation was given.
#pragma once

#include <vek/core/String8.h>

#include <exception>

namespace Vek {

class VEK_EXPORT Exception : public std::exception {
 public:
   /// The groups of exceptions that a scope can announce with Vek::Expect.
   enum class Id { any = 0, nameInUse = 0x10, recordWrite = 0x30 };

   explicit Exception(String8 text) noexcept : text_(std::move(text)) {}
   char const* what() const noexcept override;

 private:
   String8 text_;
};

/// A value is outside what its type or its place allows.
class VEK_EXPORT RangeException : public Exception {
 public:
   using Exception::Exception;
};

/// A key is taken by a member that is not the one asked for.
class VEK_EXPORT NameInUseException : public Exception {
 public:
   using Exception::Exception;
};

/// An operation that the object's state does not allow.
class VEK_EXPORT InternalException : public Exception {
 public:
   using Exception::Exception;
};

[[noreturn]] VEK_EXPORT void throwRangeException(String8 const& text);
[[noreturn]] VEK_EXPORT void throwNameInUseException(String8 const& text);
[[noreturn]] VEK_EXPORT void throwInternalException(String8 const& text);

/// Marks a scope whose code handles a group of exceptions. It costs nothing: this framework logs no exceptions.
class Expect {
 public:
   explicit Expect(Exception::Id) noexcept {}
};

} // namespace Vek
