// One template for every no-throw engine wrapper: it runs one engine call
// inside its own exception frame and, when the engine raises, prints one
// "YU_HANDLER" line and answers the neutral value of its kind.
#pragma once

#include <folvane/errors.h>
#include <folvane/types.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tessarin::pdf {

// The printed name, as a template argument.
template <std::size_t N> struct WrapperName {
  char text[N];
  constexpr WrapperName(const char (&s)[N]) { std::copy_n(s, N, text); }
};

namespace detail {
// Prints the diagnostic line for the raise just caught, with the engine's
// code of it; "Unknown error" when the engine has no text for the code.
void ReportRaise(const char* name);
// The engine's null object, obtained outside any frame.
DabObj NullObjectOutsideFrame();
DabObj NullObjectFromEngine();
} // namespace detail

// Kinds of result and what each answers when the engine raises.
namespace neutral {
// 0 when the call returned, -1 when it raised; the call's result is dropped.
struct Status {
  template <class R> using Result = int32_t;
};
// The engine's null object, taken before the frame is pushed.
struct NullObject {
  template <class R> using Result = R;
  template <class R, class... A> static R before(const A&...)
  {
    return std::bit_cast<R>(detail::NullObjectOutsideFrame());
  }
};
// The same for the null-object call itself, which asks the engine directly.
struct EngineNull {
  template <class R> using Result = R;
  template <class R, class... A> static R before(const A&...)
  {
    return std::bit_cast<R>(detail::NullObjectFromEngine());
  }
};
// 0, null or false.
struct Zero {
  template <class R> using Result = R;
  template <class R, class... A> static R before(const A&...) { return R{}; }
};
// -1: every bit set.
struct AllBits {
  template <class R> using Result = R;
  template <class R, class... A> static R before(const A&...) { return static_cast<R>(-1); }
};
template <int V> struct Constant {
  template <class R> using Result = R;
  template <class R, class... A> static R before(const A&...) { return static_cast<R>(V); }
};
// The caller's own second argument.
struct SecondArg {
  template <class R> using Result = R;
  template <class R, class A0, class A1, class... A>
  static R before(const A0&, const A1& second, const A&...)
  {
    return static_cast<R>(second);
  }
};
} // namespace neutral

template <auto Fn, WrapperName Name, class Kind, class Sig = decltype(Fn)> struct NoThrow;

template <auto Fn, WrapperName Name, class Kind, class R, class... A>
struct NoThrow<Fn, Name, Kind, R (*)(A...)> {
  using Result = typename Kind::template Result<R>;

  static Result call(A... args)
  {
    if constexpr (std::is_same_v<Kind, neutral::Status>) {
      DCExceptionFrame frame;
      DCPushExceptionFrame(&frame, RestorePlugInFrame);
      try {
        Fn(args...);
      } catch (const folvane::EngineError&) {
        DCPopExceptionFrame();
        detail::ReportRaise(Name.text);
        return -1;
      }
      DCPopExceptionFrame();
      return 0;
    } else {
      const R fallback = Kind::template before<R>(args...);
      R result{};
      DCExceptionFrame frame;
      DCPushExceptionFrame(&frame, RestorePlugInFrame);
      try {
        result = Fn(args...);
      } catch (const folvane::EngineError&) {
        DCPopExceptionFrame();
        detail::ReportRaise(Name.text);
        return fallback;
      }
      DCPopExceptionFrame();
      return result;
    }
  }
};

} // namespace tessarin::pdf
