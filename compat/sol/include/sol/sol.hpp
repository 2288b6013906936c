#pragma once
// Our own Lua binding layer in namespace sol, on LuaJIT's C API (Lua 5.1 with LuaJIT's extras).
//
// Stands in for the subset of the sol2 interface that the engine uses: state / state_view
// (libraries, load, globals), table (fields, functions, read-only enumerations, usertypes),
// object, protected_function and its result, error, usertypes (constructor lists, member
// variables, properties, methods, overloads, base classes, no_construction), multiple results
// through std::tuple / std::pair, std::optional parameters, this_state.
//
// Behaviour scripts can observe, as sol2 shows it:
// - bound functions check their arguments by position: "stack index N, expected T, received U:
//   detail (bad argument into 'R(A...)')"; overloads and constructors that fit no candidate say
//   "sol: no matching function call takes this number of arguments and the specified types";
// - usertype objects compare by identity, have no string conversion, refuse writes to unknown
//   keys, and refuse iteration through __pairs; type tables refuse member reads without an object;
// - enumerations made with new_enum are read-only and iterate as empty;
// - protected calls append a stack traceback to the error message (default_traceback_error_handler).
//
// Where LuaJIT differs, this layer adds what sol2 would see on a Lua 5.2-compatible build: the
// global pairs honours __pairs, and bit32 is LuaJIT's bit library under a second name.
//
// Deliberate limits:
// - a C++ exception thrown by a bound function becomes a Lua error carrying what(); the panic
//   function throws error, and every call and table access of this layer is protected so that it
//   is not reached;
// - references are pinned to the main thread and must not outlive the state;
// - members of a base class are copied into a derived usertype when the derived one is
//   registered: members added to the base later are not seen through the derived type;
// - no unsafe (unprotected) function calls, no containers as usertypes, no smart-pointer
//   holders, no coroutine or thread wrappers, no variadic_args, no automatic operator binding
//   (meta functions are bound explicitly with sol::meta_function);
// - the C++ type names inside error messages are the demangled GCC names ("void(int, int)").
#include "sol/state.hpp"
