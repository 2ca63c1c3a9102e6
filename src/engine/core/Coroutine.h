#pragma once

// C++20 coroutines. The browser build's standard library (libc++ 13) still
// keeps them under std::experimental; the names are brought to std there so
// that the rest of the code has one spelling.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
