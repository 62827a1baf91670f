#pragma once
// The render module, for the desktop and offscreen runners: an offscreen GL
// context, the renderer (3D, UI, inspector), offscreen framebuffers and PNG
// files, the pointer driver of widgets and the SDL sound backend. The game
// never includes this; headless runs never need it.
#include "engine/render/gpu_context.h"
#include "engine/render/inspector.h"
#include "engine/render/offscreen.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_audio.h"
#include "engine/ui/ui_pointer.h"
