#pragma once
// Where the Lua values of a script's listener (its function and its self) are kept, so that a
// listener never keeps its own element alive.
//
// An element owns its listeners, and a listener's self often holds the element's handle (a panel
// item holds its root element): a registry reference from the listener to its values would close
// a cycle through C++ that the Lua collector cannot see. So the values are kept where the
// collector sees them, by what keeps the element alive:
// - an element in an open document is kept by the document, so its listeners' values are
//   referenced from the registry;
// - an element out of every open document is kept only by the handles the script holds of it or
//   of its ancestors, so each of those handles references the values (in its environment table).
// Moves made through the bindings (AppendChild, InsertBefore, RemoveChild, inner_rml, Close)
// re-anchor the moved subtree; an element taken out of an open document by other C++ code keeps
// its listeners' values until Shutdown.
#include <RmlUi/Core/Element.h>

struct lua_State;

namespace Rml::SolLua::ListenerAnchors {

// Takes the function at fn_index and the self at self_index (0 or nil: none) of the listener
// (an address that names it until Remove) on element.
void Add(lua_State* L, const void* listener, Element* element, int fn_index, int self_index);
// Pushes the function, then the self when there is one; the count pushed, 0 when nothing is kept.
int Push(lua_State* L, const void* listener);
// The listener's registration ended; element may be half destroyed.
void Remove(lua_State* L, const void* listener, const Element* element);

// Around a move of element's subtree made through the bindings, element still in its old place
// for the first call and in its new place for the second.
void BeforeMove(lua_State* L, Element* element);
void AfterMove(lua_State* L, Element* element);

// A handle was just made for element and is at index.
void OnNewHandle(lua_State* L, Element* element, int index);

// Drops every value kept; nothing is kept afterwards.
void ReleaseAll(lua_State* L);

} // namespace Rml::SolLua::ListenerAnchors
