#pragma once
// Our own subset of the UI library, namespace Rml: documents written in RML and styled with
// RCSS, laid out (box model, block flow, single-line flexbox, inline text with br and svg,
// vertical scrollbars) and drawn through the host's RenderInterface. The host implements
// RenderInterface, SystemInterface and FileInterface; the engine sees nothing else.
//
// Deliberately not here: a built-in style sheet, positioning, floats, transforms, animations,
// decorators, images, tables, forms, data bindings, horizontal scrollbars, text-align,
// margin collapsing, flex wrapping, borders or backgrounds on inline boxes (block boxes inside
// an inline box are flattened into its lines), and text directly inside a flex container.
// Input: the host feeds keys, text and the mouse through Context::Process*; events travel through
// capture, target and bubble phases to EventListeners, with the hover chain (:hover), :active,
// :focus, click and double click, dragging ("drag: drag"), wheel scrolling and the scrollbar's
// slider and track as default behaviour. Not done: drag-and-drop ("drag-drop", "clone"), tab
// navigation, keyboard scrolling, the scrollbar's arrow buttons, text widgets.
// Limits: elements nest at most 256 levels (the loader drops deeper content, AppendChild and
// InsertBefore refuse it); numbers in styles must be finite (nan and inf are declaration errors).
#include "Core/Box.h"
#include "Core/Context.h"
#include "Core/Core.h"
#include "Core/Element.h"
#include "Core/ElementDocument.h"
#include "Core/ElementText.h"
#include "Core/Event.h"
#include "Core/EventListener.h"
#include "Core/Factory.h"
#include "Core/FileInterface.h"
#include "Core/FontEngine.h"
#include "Core/Input.h"
#include "Core/Log.h"
#include "Core/Plugin.h"
#include "Core/Property.h"
#include "Core/RenderInterface.h"
#include "Core/SystemInterface.h"
#include "Core/Types.h"
#include "Core/Variant.h"
