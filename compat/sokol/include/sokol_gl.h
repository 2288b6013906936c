#pragma once
// Immediate-mode layer: our own subset of the sokol_gl API, only its set-up, draw and shut-down.
// No recording calls exist here, so sgl_draw never has anything to replay and the layer holds
// no state; the calls keep the frame's order visible to the code that makes them.

struct sgl_desc {};

inline void sgl_setup(const sgl_desc* /*desc*/) {}
inline void sgl_draw() {}
inline void sgl_shutdown() {}
